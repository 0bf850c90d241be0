#pragma once
// A small form for the field-rule tests: a quantity that refuses more than 5, a price that can be
// entered only while the quantity is 1, an OK button and a Cancel button that bypasses validation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

namespace kelvora::ui::test {

class RuleForm final : public Form {
  public:
    RuleForm() {
        auto* layout = new QHBoxLayout(this);
        qty = new TextBox(this);
        price = new TextBox(this);
        ok = new QPushButton(QStringLiteral("OK"), this);
        cancel = new QPushButton(QStringLiteral("Cancel"), this);
        for (QWidget* w : {static_cast<QWidget*>(qty), static_cast<QWidget*>(price),
                           static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)}) {
            layout->addWidget(w);
        }
        qty->setText(QStringLiteral("1"));
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancelClicks; });
        addField(qty, FieldRule{
                          .gotFocus = [this] { ++qtyEntered; },
                          .valid =
                              [this] {
                                  ++qtyChecks;
                                  return qty->value().toInt() <= 5;
                              },
                          .when = {},
                      });
        addField(price, FieldRule{.gotFocus = {}, .valid = {}, .when = [this] {
                                      return qty->value().toInt() == 1;
                                  }});
        setEscapeButton(cancel);
    }

    // Shows the form and puts the focus in the quantity.
    void open() {
        show();
        activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
        qty->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), qty);
    }

    TextBox* qty;
    TextBox* price;
    QPushButton* ok;
    QPushButton* cancel;
    int okClicks = 0;
    int cancelClicks = 0;
    int qtyChecks = 0;
    int qtyEntered = 0;
};

// Waits for the queued re-focus of a refused leave.
inline void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

}  // namespace kelvora::ui::test
