#include "transactions/goods_in/principal_split.h"

#include <algorithm>

namespace kelvora::transactions {

namespace {

using dbf::Decimal;

const Decimal kOne(1);

Decimal sum(const std::vector<Decimal>& values) {
    Decimal total;
    for (const Decimal& v : values)
        total += v;
    return total;
}

// The most an item may pay and still keep one unit: a whole amount, never below 0.
Decimal capacityOf(const Decimal& principal) {
    const Decimal room = (principal - kOne).truncated(0);
    return room.sign() < 0 ? Decimal() : room;
}

// The rounded shares, the last item taking the difference; then every item that would keep less
// than one unit pays its capacity and the rest goes to the item keeping the most (the later one on
// a tie), until each keeps one. False when the amount cannot be placed so.
bool spread(const std::vector<Decimal>& principals, const Decimal& totalBefore,
            const Decimal& totalPaid, std::vector<Decimal>& payments) {
    const size_t n = principals.size();
    payments.assign(n, Decimal());
    Decimal capacity;
    for (const Decimal& p : principals)
        capacity += capacityOf(p);
    if (capacity < totalPaid) return false;
    for (size_t i = 0; i < n; ++i)
        payments[i] = (principals[i] * totalPaid).dividedBy(totalBefore, 18).rounded(0);
    payments.back() += totalPaid - sum(payments);
    // Each pass caps one item for good, so n passes place everything.
    for (size_t pass = 0; pass <= n; ++pass) {
        Decimal excess;
        for (size_t i = 0; i < n; ++i) {
            if (principals[i] - payments[i] >= kOne) continue;
            const Decimal cap = capacityOf(principals[i]);
            excess += payments[i] - cap;
            payments[i] = cap;
        }
        if (excess.isZero()) return true;
        size_t most = 0;
        for (size_t i = 1; i < n; ++i)
            if (principals[i] - payments[i] >= principals[most] - payments[most]) most = i;
        payments[most] += excess;
    }
    return false;
}

}  // namespace

bool keepsOneUnitEach(const std::vector<Decimal>& principals,
                      const std::vector<Decimal>& payments) {
    for (size_t i = 0; i < principals.size() && i < payments.size(); ++i)
        if (payments[i].sign() > 0 && principals[i] - payments[i] < kOne) return false;
    return sum(principals) - sum(payments) >= Decimal(static_cast<int64_t>(principals.size()));
}

PrincipalSplit splitPrincipalPayment(const std::vector<Decimal>& principals,
                                     const std::vector<int64_t>& typed, int64_t totalTyped) {
    PrincipalSplit split;
    split.totalBefore = sum(principals);
    const size_t n = principals.size();
    const bool anyNegative =
        totalTyped < 0 || std::any_of(typed.begin(), typed.end(), [](int64_t a) { return a < 0; });
    if (n == 0 || typed.size() != n || anyNegative) {
        split.refusal = PrincipalRefusal::Insufficient;
        return split;
    }
    const bool perItem = n > 1 && totalTyped == 0;
    if (perItem) {
        for (size_t i = 0; i < n; ++i) {
            split.payments.emplace_back(typed[i]);
            if (principals[i] - split.payments[i] < kOne) {
                split.refusal = PrincipalRefusal::KeepOneUnit;
                return split;
            }
        }
    }
    split.totalPaid = totalTyped > 0 ? Decimal(totalTyped) : Decimal(n == 1 ? typed.front() : 0);
    if (perItem) split.totalPaid = sum(split.payments);
    if (split.totalPaid < kOne) {
        split.refusal = PrincipalRefusal::Insufficient;
        return split;
    }
    if (split.totalBefore - split.totalPaid < Decimal(static_cast<int64_t>(n))) {
        split.refusal = PrincipalRefusal::KeepOneUnit;
        return split;
    }
    if (!perItem && !spread(principals, split.totalBefore, split.totalPaid, split.payments))
        split.refusal = PrincipalRefusal::KeepOneUnit;
    return split;
}

}  // namespace kelvora::transactions
