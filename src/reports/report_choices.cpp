#include "reports/report_choices.h"

#include <QRadioButton>

namespace kelvora::reports {

ui::OptionGroup* datePresets(QWidget* parent, std::function<void(int)> chosen) {
    auto* presets = new ui::OptionGroup(Qt::Vertical, parent);
    for (const char* caption : {"Today", "Yesterday", "All"}) {
        QRadioButton* option = presets->addOption(QString::fromLatin1(caption));
        QObject::connect(option, &QRadioButton::clicked, presets,
                         [chosen, n = presets->count()] { chosen(n); });
    }
    presets->setChoice(1);
    return presets;
}

ui::OptionGroup* customerChoice(QWidget* parent) {
    auto* customers = new ui::OptionGroup(Qt::Vertical, parent);
    customers->addOption(QStringLiteral("All Customers/Vendors"));
    customers->addOption(QStringLiteral("One Customer/Vendor"));
    customers->setChoice(1);
    return customers;
}

}  // namespace kelvora::reports
