#include "records/faentry_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/os/code_page.h"
#include "platform/ui/date_format.h"
#include "records/falog_table.h"
#include "records/firearm_values.h"

namespace kelvora::records {

namespace {

// A record variable as its box shows it: text trimmed, a date in the short format, a number
// without decimals (0 as blank).
QString display(const dbf::Record& row, const std::string& name) {
    const dbf::Value* v = row.find(name);
    if (!v) return {};
    switch (v->type()) {
        case dbf::ValueType::Character:
            return os::decodeText(v->bytes()).trimmed();
        case dbf::ValueType::Date:
            return v->date().empty()
                       ? QString()
                       : ui::DateFormat::fromLocale().text(QDate::fromJulianDay(v->date().jd));
        case dbf::ValueType::Numeric:
            return v->number() == 0 ? QString() : QString::number(v->number(), 'f', 0);
        default:
            return {};
    }
}

// Absent or non-logical variables count as false.
bool logicalVar(const dbf::Record& row, const char* name) {
    const dbf::Value* v = row.find(name);
    return v && v->type() == dbf::ValueType::Logical && v->logical();
}

}  // namespace

FaEntryForm::FaEntryForm(core::RunState& state, bool disposition, bool showCancel,
                         const FirearmPostingValues& values, const dbf::Record& row)
    : state_(state), row_(row), disposition_(disposition) {
    setObjectName(QStringLiteral("faentry"));
    setWindowTitle(QStringLiteral("Firearm Acquisition and Disposition Record"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);

    // The firearm beside its acquisition and disposition: the form fits the smallest screen.
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    QVBoxLayout* column = left;
    const auto group = [&](const char* title,
                           std::initializer_list<std::pair<const char*, const char*>> rows) {
        auto* box = new QGroupBox(QLatin1String(title), this);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const auto& [caption, field] : rows) {
            if (*caption) grid->addWidget(new QLabel(QLatin1String(caption), box), row, 0);
            grid->addWidget(readOnly(field), row, 1);
            ++row;
        }
        column->addWidget(box);
        return grid;
    };
    group(" Firearm Details: ", {{"", "ITEM_NO"},
                                 {"Manufact", "MANUFACT"},
                                 {"Model", "MODEL"},
                                 {"Serial_no", "SERIAL"},
                                 {"Type_actn", "TYPE_ACTN"},
                                 {"Calibre_ga", "CALIBRE"},
                                 {"Importer", "IMPORTER"}});
    left->addStretch();
    column = right;
    QGridLayout* acquisition = group(
        " Acquisition: ",
        {{"Date", "DATE_A"}, {"TrxNo.", "TRXNO_A"}, {"Vend_no", "VEND_NO"}, {"Vendor", "NAME_A"}});
    fflA_ = numberBox(core::varRawText(row, "FFL_A"), !disposition);
    acquisition->addWidget(new QLabel(QStringLiteral("FFL#:"), this), 4, 0);
    acquisition->addWidget(fflA_, 4, 1);
    acquisition->addWidget(new QLabel(QStringLiteral("(or leave blank)"), this), 4, 2);

    QGridLayout* disposal = group(" Disposition: ", {{"Date", "DATE_D"},
                                                     {"TrxNo.", "TRXNO_D"},
                                                     {"Cust_no", "CUST_NO"},
                                                     {"Customer", "NAME_D"}});
    // A disposition proposes the posting's numbers; an acquisition that completes a row without
    // acquisition shows that row's stored number in its box.
    std::string serial = values.m4473;
    std::string dealer = values.mffl_d;
    if (!disposition) {
        const std::string stored = core::varRawText(row, "FFL_4473");
        const bool isFfl = logicalVar(row, "FFL_TYPE");
        serial = isFfl ? std::string() : stored;
        dealer = isFfl ? stored : std::string();
    }
    m4473_ = numberBox(serial, disposition);
    fflD_ = numberBox(dealer, disposition);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("4473 Ser#"), this));
    numbers->addWidget(m4473_);
    numbers->addWidget(new QLabel(QStringLiteral("or"), this));
    numbers->addWidget(new QLabel(QStringLiteral("FFL#"), this));
    numbers->addWidget(fflD_);
    numbers->addWidget(new QLabel(QStringLiteral("(Not both)"), this));
    disposal->addLayout(numbers, 4, 0, 1, 3);

    for (const char* line : {"This is a permanent record.", "Check entries for accuracy and",
                             "make any required corrections."})
        layout->addWidget(new QLabel(QLatin1String(line), this));

    auto* buttons = new QHBoxLayout;
    auto* doneButton = new QPushButton(QStringLiteral("&Done"), this);  // Alt+D
    buttons->addWidget(doneButton);
    connect(doneButton, &QPushButton::clicked, this, &FaEntryForm::pressDone);
    if (showCancel) {
        cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
        buttons->addWidget(cancel_);
        setEscapeButton(cancel_);
        connect(cancel_, &QPushButton::clicked, this, &FaEntryForm::pressCancel);
    }
    layout->addLayout(buttons);
    putCursor(disposition ? static_cast<QWidget*>(m4473_) : fflA_);
}

// Refuses the focus, so the Tab key passes over these boxes. Each one is registered under its
// field name, which is how shown() finds it.
QLineEdit* FaEntryForm::readOnly(const std::string& field) {
    auto* box = new QLineEdit(display(row_, field), this);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    shown_[field] = box;
    return box;
}

// The length limit is the width of the log's number columns, so a typed number fits FFL_A or
// FFL_4473 whole. The same box serves serials and FFL numbers.
ui::TextBox* FaEntryForm::numberBox(const std::string& value, bool enabled) {
    auto* box = new ui::TextBox(this);
    box->setUpperCase(true);
    box->setTrimOnLeave(true);
    box->setMaxLength(kFirearmFflWidth);
    box->setText(os::decodeText(value).trimmed());
    box->setEnabled(enabled);
    return box;
}

// A field that has no box gives an empty string, the same as a box that is blank.
QString FaEntryForm::shown(const std::string& field) const {
    const auto it = shown_.find(field);
    return it == shown_.end() ? QString() : it->second->text();
}

bool FaEntryForm::cancelShown() const {
    return cancel_ != nullptr;
}

// Raises the text to upper case here too, so the result does not depend on the box setting, and
// encodes it back to the bytes that numberBox had decoded.
std::string FaEntryForm::typed(const ui::TextBox* box) {
    return os::encodeText(box->value().toUpper());
}

// Records the box beside moving the focus, so cursorBox() can answer even when the window is not
// active.
void FaEntryForm::putCursor(QWidget* box) {
    box->setFocus();
    cursor_ = box;
}

// A disposition needs at least one of its two numbers; with neither, the form stays open and the
// cursor returns to the 4473 box. An acquisition may close with its FFL box empty.
void FaEntryForm::pressDone() {
    if (disposition_ && form4473().empty() && dispositionFfl().empty()) {
        state_.ui().box(QStringLiteral("Cannot have both 4473# and FFL# empty!"),
                        QStringLiteral("Notice!"), ui::box::kOk);
        putCursor(m4473_);
        return;
    }
    done(kDone);
}

}  // namespace kelvora::records
