#pragma once
// The amounts of a principal payment: the whole units typed per item or once on the totals row,
// checked against the one-unit-per-item rule and, for one amount, spread over the items in
// proportion to their principals so that every item keeps at least one unit.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dbf/decimal.h"

namespace kelvora::transactions {

enum class PrincipalRefusal {
    KeepOneUnit,   // an item would keep less than one unit of principal
    Insufficient,  // nothing (or less than one unit, or a negative amount) is paid
};

struct PrincipalSplit {
    std::vector<dbf::Decimal> payments;  // per item, in the items' order
    dbf::Decimal totalPaid;
    dbf::Decimal totalBefore;
    std::optional<PrincipalRefusal> refusal;
};

// `principals` and `typed` per item (same order); `totalTyped` is the totals row's amount (0 when
// the ticket has one item). With several items and nothing on the totals row the typed amounts
// are paid as they are; otherwise the one amount is spread.
[[nodiscard]] PrincipalSplit splitPrincipalPayment(const std::vector<dbf::Decimal>& principals,
                                                   const std::vector<int64_t>& typed,
                                                   int64_t totalTyped);

// Whether paying `payments` on `principals` still leaves one unit on every item and in total; the
// rule checked again on the principals re-read under the locks.
[[nodiscard]] bool keepsOneUnitEach(const std::vector<dbf::Decimal>& principals,
                                    const std::vector<dbf::Decimal>& payments);

}  // namespace kelvora::transactions
