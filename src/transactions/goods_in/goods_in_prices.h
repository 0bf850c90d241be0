#pragma once
// The price boxes of the goods-in entry kept consistent: cost, retail and minimum each and in
// total, derived from one another with the shop's markups (PARAMS.retail_pc, min_pc). Every
// amount stays exact; a derivation whose result would not fit the stored N(8,2) fields is refused
// as a whole, so the caller can put the typed value back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dbf/decimal.h"

namespace kelvora::transactions {

struct PriceBoxes {
    int64_t qty = 1;
    dbf::Decimal costEa{}, cost{}, retailEa{}, retail{}, minimumEa{}, minimum{};
    friend bool operator==(const PriceBoxes&, const PriceBoxes&) = default;
};

struct Markups {
    dbf::Decimal retailPc;  // 0: the boxes are independent, no box derives another
    dbf::Decimal minPc;
};

// An amount the line can store: at least 0 and fitting N(8,2) once rounded to cents.
[[nodiscard]] bool moneyFits(const dbf::Decimal& amount);
// A quantity as typed: whole, at least 0 and fitting N(7); nullopt otherwise.
[[nodiscard]] std::optional<int64_t> wholeQuantity(const dbf::Decimal& typed);

// Every rule below derives nothing while the retail markup is 0 (it then only checks the boxes).
// After cost each changed: retail and minimum each from it, and the cost total with its retail
// and minimum totals when the total is 0 or is neither cost each x qty nor split by it. False
// (boxes unchanged) when a result does not fit.
[[nodiscard]] bool cost_eav(PriceBoxes& boxes, const Markups& markups);
// After the cost total changed: retail and minimum totals from it; the total stands as typed.
// When cost each is 0 or is not the total / qty in cents, it becomes that, and retail and minimum
// each come from the exact share.
[[nodiscard]] bool costv(PriceBoxes& boxes, const Markups& markups);
// An item coming back brings per-unit prices only (its inventory row keeps no totals): each total
// still 0 becomes its each x qty, whatever the markups. False (boxes unchanged) when one does not
// fit.
[[nodiscard]] bool totalsOfEach(PriceBoxes& boxes);
// Retail and minimum, each or total, typed: the other one of the pair follows (above 0 only).
[[nodiscard]] bool retailEaChanged(PriceBoxes& boxes, const Markups& markups);
[[nodiscard]] bool retailChanged(PriceBoxes& boxes, const Markups& markups);
[[nodiscard]] bool minimumEaChanged(PriceBoxes& boxes, const Markups& markups);
[[nodiscard]] bool minimumChanged(PriceBoxes& boxes, const Markups& markups);

// The memo sections the entry writes.
enum class MemoSection { Manufacturer, Model, Serial, Engraving };
[[nodiscard]] std::string_view memoSectionStart(MemoSection section);
// The memo after a box of that section was left with `typed` (changed since it got the focus):
// the section set to the trimmed text, or removed when it is empty; the memo as it was when the
// typed text already appears in it.
[[nodiscard]] std::string memoWithSection(std::string_view memo, MemoSection section,
                                          std::string_view typed);
// Whether the memo holds a "Ser#" section.
[[nodiscard]] bool memoHasSerial(std::string_view memo);

}  // namespace kelvora::transactions
