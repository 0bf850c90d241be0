#pragma once
// The message and confirmation boxes every form uses.

#include <QString>
#include <optional>

#include "platform/ui/ui.h"

namespace kelvora::core {

// An OK box titled "Notice:" (text alone), an OK box with the title given, or a box with the given
// buttons code; the result is the number of the button chosen.
int MBox(ui::Ui& ui, const QString& text, const std::optional<QString>& title = std::nullopt,
         std::optional<int> buttons = std::nullopt);

// A "Notice:" box with Yes and No when kind is "YN" in any case, else OK and Cancel; defaultButton
// 1, 2 or 3 has the focus first. True when OK or Yes is chosen.
bool CHECKBOX(ui::Ui& ui, const QString& text, const QString& kind, int defaultButton = 1);

}  // namespace kelvora::core
