/*
 * Sets modality, decoration and caption in the constructor, so a derived form's own settings come
 * later and win.
 */
#include "core/default_form.h"

namespace kelvora::core {

DefaultForm::DefaultForm(QWidget* parent) : ui::Form(parent) {
    setModal(true);
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setWindowTitle(QStringLiteral("Form1"));
}

}  // namespace kelvora::core
