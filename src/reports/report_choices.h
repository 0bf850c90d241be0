#pragma once
// The choices the report forms share: the date presets and all customers or one.

#include <QWidget>
#include <functional>

#include "platform/ui/choice_controls.h"

namespace kelvora::reports {

// "Today", "Yesterday" and "All", the first chosen; a click hands `chosen` its number, 1 to 3.
[[nodiscard]] ui::OptionGroup* datePresets(QWidget* parent, std::function<void(int)> chosen);

// "All Customers/Vendors" or "One Customer/Vendor", the first chosen.
[[nodiscard]] ui::OptionGroup* customerChoice(QWidget* parent);

}  // namespace kelvora::reports
