#pragma once
// The base form several dialogs are built on: modal, centred, without close box, maximise or
// minimise buttons, captioned "Form1" until its owner says otherwise.

#include "platform/ui/form.h"

namespace kelvora::core {

class DefaultForm : public ui::Form {
    Q_OBJECT
  public:
    explicit DefaultForm(QWidget* parent = nullptr);
};

}  // namespace kelvora::core
