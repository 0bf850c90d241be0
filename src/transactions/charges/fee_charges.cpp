#include "transactions/charges/fee_charges.h"

#include <QString>
#include <algorithm>
#include <vector>

#include "config/fee_tables.h"
#include "core/library_tables.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/os/program_error.h"
#include "transactions/charges/cust_calc.h"
#include "transactions/charges/fee_schedule.h"
#include "transactions/charges/loan_dates.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

// A count that cannot be read fails the charge: computed from no lines it would be wrong.
uint32_t countOf(const dbf::Result<uint32_t>& count) {
    core::check(count.status());
    return *count;
}

using dbf::Date;
using dbf::Decimal;

// Places the markup is kept at while it is summed; the bill rounds it.
constexpr int kWorkPlaces = 10;
const QString kNotice = QStringLiteral("Notice!");

// A monthly other fee stops when fewer days than this are left.
constexpr int kMonthlyFeeLastDays = 4;

Decimal percentOf(const Decimal& amount, const Decimal& rate) {
    return amount.percent(rate, kWorkPlaces);
}

// An entry whose period did not carry the date forward (a negative period) would repeat for ever:
// the set is faulty and nothing is charged from it.
[[noreturn]] void periodFault(const FeeEntry& e) {
    const QString entry = e.type == 1
                              ? QStringLiteral("Time Period #%1").arg(e.number)
                              : QStringLiteral("Other Fee #%1 part %2").arg(e.number).arg(e.part);
    const QString unit =
        e.timeUnit == config::kUnitMonths ? QStringLiteral("months") : QStringLiteral("days");
    throw os::ProgramError(QStringLiteral("Fee set %1, %2: a period of %3 %4 does not move the "
                                          "date forward.")
                               .arg(e.set)
                               .arg(entry)
                               .arg(e.period)
                               .arg(unit));
}

class ChargeRun {
  public:
    ChargeRun(core::RunState& rs, const ChargeSpan& span) : rs_(rs), span_(span) {}

    void run();

  private:
    [[nodiscard]] bool serves(const FeeEntry& e) const;
    [[nodiscard]] bool firstPeriod() const { return span_.per0 == 0; }
    [[nodiscard]] bool redemption() const;

    void Interest(Decimal startCharge);
    [[nodiscard]] Decimal PawnMarkup(const FeeEntry& e, Date& cur, bool last);
    [[nodiscard]] Decimal bandAmount(const FeeEntry& e) const;
    // ProAmt: `amount` prorated over the current period, the date moved on one period. For a
    // one-time entry `done` says whether its computation ends here.
    [[nodiscard]] Decimal ProAmt(const FeeEntry& e, const Decimal& amount, Date& cur, bool& done);
    [[nodiscard]] Decimal ProMinMax(const FeeEntry& e, const Decimal& amount, Date cur);
    // The proration factor of the current period (CEILING(counted / prorate) × prorate / period);
    // nullopt for a unit that is neither days nor months (after its message).
    [[nodiscard]] std::optional<Decimal> prorationFactor(const FeeEntry& e, Date cur);
    [[nodiscard]] int periodDays(const FeeEntry& e, Date cur) const;
    [[nodiscard]] Date periodEnd(const FeeEntry& e, Date cur) const;

    void OtherFees();
    [[nodiscard]] Decimal feeCharge(const std::vector<const FeeEntry*>& parts);
    [[nodiscard]] int categoryFactor(const FeeEntry& fee) const;

    core::RunState& rs_;
    ChargeSpan span_;
    std::vector<FeeEntry> entries_;
};

bool ChargeRun::redemption() const {
    return trxTypeFromName(span_.trxtp) == TrxType::Redeem;
}

bool ChargeRun::serves(const FeeEntry& e) const {
    const bool periodOk =
        firstPeriod()
            ? (e.after == config::kFollowsPawnOnly || e.after == config::kFollowsEither)
            : (e.after == config::kFollowsRenewalOnly || e.after == config::kFollowsEither);
    const int kind = redemption() ? config::kPaidOnRedemption : config::kPaidOnRenewal;
    const bool whenOk = e.when == kind || e.when == config::kPaidEither ||
                        (e.type == 2 && e.when == config::kPaidConditional);
    return periodOk && whenOk;
}

void ChargeRun::run() {
    if (span_.end == span_.start) span_.end = addDays(span_.start, 1);
    core::TransactionState& trx = rs_.trx;
    trx.loancharge = Decimal();
    core::check(core::SaveLC(rs_, trx.loancharge));
    trx.feedata = {};
    trx.feetotal = Decimal();
    entries_ = loadFeeSet(rs_, span_.set);
    if (entries_.empty()) {
        missingSetNotice(rs_, span_.set);
        return;
    }
    const CustCalcAnswer custom = CustCalc(rs_, span_, entries_);
    if (custom.dointerest) {
        Interest(custom.loancharge);
    } else {
        trx.loancharge = custom.loancharge.rounded(5);
        core::check(core::SaveLC(rs_, trx.loancharge));
    }
    if (custom.dootherfees) OtherFees();
}

void ChargeRun::Interest(Decimal startCharge) {
    std::vector<const FeeEntry*> serving;
    for (const FeeEntry& e : entries_)
        if (e.type == 1 && serves(e)) serving.push_back(&e);
    // A renewal: the periods earlier payments used up are passed over (the last one and No-Skip
    // ones excepted).
    std::vector<const FeeEntry*> active;
    if (span_.start > span_.acqdate) {
        Date running = span_.acqdate;
        for (size_t i = 0; i < serving.size(); ++i) {
            const FeeEntry* e = serving[i];
            const bool last = i + 1 == serving.size();
            if (running <= span_.start) {
                running = periodEnd(*e, running);
                if (running <= span_.start && !last && !e->noSkip) continue;
            }
            active.push_back(e);
        }
    } else {
        active = serving;
    }
    Decimal charge = startCharge;
    Date cur = span_.start;
    // Each turn either moves to the next entry or, on the last one, moves the date forward.
    for (size_t i = 0; !active.empty() && cur < span_.end;) {
        const bool last = i + 1 == active.size();
        const Date before = cur;
        charge += PawnMarkup(*active[i], cur, last);
        if (cur < before || (last && cur == before)) periodFault(*active[i]);
        if (!last) ++i;
    }
    rs_.trx.loancharge = charge.rounded(5);
    core::check(core::SaveLC(rs_, rs_.trx.loancharge));
}

Decimal ChargeRun::bandAmount(const FeeEntry& e) const {
    const Decimal& loan = span_.loan;
    if (!e.cumulative) {
        for (int b = 0; b < 3; ++b)
            if (e.amt[b].isZero() || loan <= e.amt[b]) return percentOf(loan, e.perc[b]);
        return percentOf(loan, e.perc[3]);
    }
    // Each band's percent on the part of the loan inside it; a limit of 0 (or the fourth band)
    // takes the rest.
    Decimal sum;
    Decimal lower;
    for (int b = 0; b < 4; ++b) {
        const bool open = b == 3 || e.amt[b].isZero();
        const Decimal upper = open ? loan : std::min(loan, e.amt[b]);
        if (upper > lower) sum += percentOf(upper - lower, e.perc[b]);
        if (open || loan <= e.amt[b]) break;
        lower = e.amt[b];
    }
    return sum;
}

Decimal ChargeRun::PawnMarkup(const FeeEntry& e, Date& cur, bool last) {
    if (e.perc[0].isZero()) {
        core::MBox(rs_.ui(), QStringLiteral("Error - Perc1 in table is 0!"), kNotice);
        if (e.period == 0) {
            if (last) cur = span_.end;
        } else {
            cur = periodEnd(e, cur);
        }
        return Decimal();
    }
    if (e.period > 0 && !prorationFactor(e, cur)) {
        cur = span_.end;  // an unknown unit charges nothing and ends the markup
        return Decimal();
    }
    Decimal least = e.minAmt;
    if (e.minAmt > Decimal() && e.prorMin) least = ProMinMax(e, e.minAmt, cur);
    Decimal most = e.maxAmt;
    if (e.maxAmt > Decimal() && e.prorMax) most = ProMinMax(e, e.maxAmt, cur);
    bool done = false;
    Decimal charge = ProAmt(e, bandAmount(e), cur, done);
    if (e.period == 0 && last) cur = span_.end;  // a last one-time entry ends the markup
    if (charge < least) charge = least;
    if (e.maxAmt > Decimal() && charge > most) charge = most;
    return charge;
}

int ChargeRun::periodDays(const FeeEntry& e, Date cur) const {
    return daysBetween(cur, periodEnd(e, cur));
}

Date ChargeRun::periodEnd(const FeeEntry& e, Date cur) const {
    return e.timeUnit == config::kUnitMonths ? addMonths(cur, e.period) : addDays(cur, e.period);
}

std::optional<Decimal> ChargeRun::prorationFactor(const FeeEntry& e, Date cur) {
    if (e.timeUnit != config::kUnitDays && e.timeUnit != config::kUnitMonths) {
        core::MBox(rs_.ui(),
                   QStringLiteral("Kelvora setup error: Time unit not specified for a ") +
                       (e.type == 1 ? QStringLiteral("Markup TimePeriod!")
                                    : QStringLiteral("Other FeeNumber!")),
                   kNotice);
        return std::nullopt;
    }
    const int left = daysBetween(cur, span_.end);
    int counted = e.period;
    if (periodDays(e, cur) >= left)
        counted = e.timeUnit == config::kUnitDays ? left : MonthDiff(cur, span_.end);
    // A proration unit of 0 would divide by zero: every started period is charged whole.
    const int unit = e.prorate > 0 ? e.prorate : e.period;
    const int steps = (counted + unit - 1) / unit;
    return Decimal(static_cast<int64_t>(steps) * unit).dividedBy(Decimal(e.period), kWorkPlaces);
}

Decimal ChargeRun::ProAmt(const FeeEntry& e, const Decimal& amount, Date& cur, bool& done) {
    done = false;
    if (e.period == 0) {
        done = true;
        return amount;
    }
    Decimal prorated = amount;
    Decimal whole;
    if (e.prorAfter < amount) {
        prorated = amount - e.prorAfter;
        whole = e.prorAfter;
    }
    const std::optional<Decimal> factor = prorationFactor(e, cur);
    if (!factor) {
        // An entry of unknown unit charges nothing and ends its own computation.
        cur = span_.end;
        done = true;
        return Decimal();
    }
    cur = periodEnd(e, cur);
    return (prorated * *factor).rounded(kWorkPlaces) + whole;
}

Decimal ChargeRun::ProMinMax(const FeeEntry& e, const Decimal& amount, Date cur) {
    if (e.period == 0) return amount;  // a one-time entry's minimum or maximum is whole
    const std::optional<Decimal> factor = prorationFactor(e, cur);
    return factor ? (amount * *factor).rounded(kWorkPlaces) : amount;
}

int ChargeRun::categoryFactor(const FeeEntry& fee) const {
    if (!fee.catSpcfc) return 1;
    const std::string prefix = Rtrim0(fee.itemCat);
    int matching = 0;
    if (dbf::WorkArea* trx = rs_.db().area("TRX")) {
        const uint32_t count = countOf(trx->recordCount());
        const uint32_t keep = trx->recno();
        for (uint32_t r = 1; r <= count; ++r) {
            core::check(trx->goTo(r));
            if (trx->deleted()) continue;  // struck out
            const std::string code = core::fieldOf(*trx, "CATEGORY").bytes();
            if (code.compare(0, prefix.size(), prefix) == 0) ++matching;
        }
        if (keep >= 1 && keep <= count) (void)trx->goTo(keep);
    }
    return fee.perUnit ? matching : (matching > 0 ? 1 : 0);
}

Decimal ChargeRun::feeCharge(const std::vector<const FeeEntry*>& parts) {
    const auto amountOf = [&](const FeeEntry& e) {
        return std::max(e.minAmt, percentOf(span_.loan, e.perc[0]));
    };
    if (parts.front()->period == 0) return amountOf(*parts.front()).rounded(2);
    Decimal total;
    Date cur = span_.start;
    for (size_t i = 0; cur < span_.end;) {
        const FeeEntry& e = *parts[i];
        bool done = false;
        const Date before = cur;
        total += ProAmt(e, amountOf(e), cur, done).rounded(2);
        if (done) break;
        if (cur <= before) periodFault(e);
        if (e.timeUnit == config::kUnitMonths && daysBetween(cur, span_.end) < kMonthlyFeeLastDays)
            break;
        if (i + 1 < parts.size()) ++i;
    }
    return total;
}

void ChargeRun::OtherFees() {
    core::TransactionState& trx = rs_.trx;
    trx.feedata = {};
    trx.feetotal = Decimal();
    const bool choices = trx.feed.size() >= 10 && trx.feed[9] == 'T';
    trx.feed.resize(10, 'T');
    for (int n = 1; n <= 9; ++n) {
        std::vector<const FeeEntry*> parts;
        const FeeEntry* unserved = nullptr;
        for (const FeeEntry& e : entries_) {
            if (e.type != 2 || e.number != n) continue;
            if (serves(e))
                parts.push_back(&e);
            else if (!unserved)
                unserved = &e;
        }
        if (parts.empty()) {
            // A fee this span cannot offer was never shown to the clerk: until the choices are
            // reviewed it keeps its default, so that the later periods it serves charge it.
            if (unserved && !choices)
                trx.feed[n - 1] = unserved->when == config::kPaidConditional ? 'T' : 'F';
            continue;
        }
        const FeeEntry& fee = *parts.front();
        const bool excluded =
            choices ? trx.feed[n - 1] != 'F' : fee.when == config::kPaidConditional;
        const Decimal amount = (feeCharge(parts) * Decimal(categoryFactor(fee))).rounded(2);
        trx.feedata[n - 1] = {n, excluded, amount, fee.name};
        trx.feed[n - 1] = excluded ? 'T' : 'F';
        if (!excluded) trx.feetotal += amount;
    }
    trx.feed[9] = 'T';
}

}  // namespace

void FeeCharg(core::RunState& rs, const ChargeSpan& span) {
    ChargeRun(rs, span).run();
}

}  // namespace kelvora::transactions
