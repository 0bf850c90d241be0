/*
 * Turns the forms' box requests into a title and a numeric buttons code for ui.box, and its answer
 * into a number or a yes/no.
 */
#include "messages.h"

namespace kelvora::core {

int MBox(ui::Ui& ui, const QString& text, const std::optional<QString>& title,
         std::optional<int> buttons) {
    const QString shownTitle = title ? *title : QStringLiteral("Notice:");
    // Buttons count only together with a title; a code passed without one still gives a plain OK
    // box.
    const int code = title && buttons ? *buttons : ui::box::kOk;
    return static_cast<int>(ui.box(text, shownTitle, code));
}

bool CHECKBOX(ui::Ui& ui, const QString& text, const QString& kind, int defaultButton) {
    const bool yesNo = kind.compare(QStringLiteral("YN"), Qt::CaseInsensitive) == 0;
    int code = yesNo ? ui::box::kYesNo : ui::box::kOkCancel;
    if (defaultButton == 2) code += ui::box::kDefaultSecond;
    if (defaultButton == 3) code += ui::box::kDefaultThird;
    const ui::Button chosen = ui.box(text, QStringLiteral("Notice:"), code);
    return chosen == ui::Button::Ok || chosen == ui::Button::Yes;
}

}  // namespace kelvora::core
