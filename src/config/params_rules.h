#pragma once
// The small rules of the shop parameters form, apart from its controls.

#include <QString>

#include "platform/dbf/decimal.h"

namespace kelvora::config {

inline constexpr int kLabelsPerSheet = 30;

// The "Next Label" spinner against LOCAL.last_label (the labels already used on the sheet): 30
// stands for a fresh sheet.
[[nodiscard]] inline int nextLabelOf(int lastLabel) {
    return lastLabel >= kLabelsPerSheet || lastLabel < 0 ? 1 : lastLabel + 1;
}
[[nodiscard]] inline int lastLabelOf(int nextLabel) {
    return nextLabel <= 1 ? kLabelsPerSheet : nextLabel - 1;
}

// A rate that was set and is now changed mixes old tax charges with the new rate.
[[nodiscard]] inline bool taxChangeNoticeDue(const dbf::Decimal& atFocus, const dbf::Decimal& now) {
    return atFocus > dbf::Decimal() && now != atFocus;
}

inline constexpr const char* kTaxChangeNotice =
    "Sales Tax changes should be done only first time on setup. Otherwise old tax charges will get "
    "mixed with changed rates.";

// The address block without tabs, cut at its fourth line break (four lines at most).
[[nodiscard]] QString addressBlockOf(QString text);

}  // namespace kelvora::config
