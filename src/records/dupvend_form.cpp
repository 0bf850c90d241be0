/*
 * Builds the dialog that sets a new entry beside a suspected earlier record and lets the user pick
 * one. The new entry comes from the record variables, the earlier one from the VENDORS row;
 * duplicateLineOf formats both, so the two lines compare part by part. The caller reads the choice
 * from the modal result, where DUPVend takes nonzero as the previous record.
 */
#include "records/dupvend_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/os/code_page.h"
#include "records/customer_entry.h"

namespace kelvora::records {

// VENDORS must already stand on the suspect: its number and text are taken once, here, and moving
// the pointer later does not change what is shown.
DupVendForm::DupVendForm(core::RunState& state, const dbf::WorkArea& vendors)
    : previous_(static_cast<int>(core::numberOf(vendors, "VEND_NO"))) {
    setObjectName(QStringLiteral("DUPVend"));
    setWindowTitle(QStringLiteral("Possible Duplicate Warning"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);

    auto* layout = new QVBoxLayout(this);
    const QString note = QStringLiteral("(Name - address - phone - id1)");
    layout->addWidget(new QLabel(QStringLiteral("Your new entry:"), this));
    newLine_ = new QLabel(os::decodeText(duplicateLineOf(state.vars)), this);
    layout->addWidget(newLine_);
    layout->addWidget(new QLabel(note, this));
    layout->addWidget(new QLabel(QStringLiteral("A previous record:"), this));
    previousLine_ = new QLabel(os::decodeText(duplicateLineOf(vendors)), this);
    layout->addWidget(previousLine_);
    layout->addWidget(new QLabel(note, this));

    auto* buttons = new QHBoxLayout;
    auto* useNew = new QPushButton(QStringLiteral("Use &New Entry"), this);
    auto* usePrevious = new QPushButton(QStringLiteral("Use &Previous Record"), this);
    buttons->addWidget(useNew);
    buttons->addWidget(usePrevious);
    layout->addLayout(buttons);
    connect(useNew, &QPushButton::clicked, this, &DupVendForm::pressUseNew);
    connect(usePrevious, &QPushButton::clicked, this, &DupVendForm::pressUsePrevious);
    setCloseBoxHandler([] {});  // only the two buttons close it
}

// Read back from the label, so it returns the decoded text as displayed, not the table's bytes.
QString DupVendForm::newEntryLine() const {
    return newLine_->text();
}
QString DupVendForm::previousLine() const {
    return previousLine_->text();
}

}  // namespace kelvora::records
