#include "transactions/goods_in/invget_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/code_lists.h"
#include "core/messages.h"
#include "core/photo_store.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/workarea_stack.h"
#include "platform/dbf/record_vars.h"
#include "transactions/lines/save_local.h"

namespace kelvora::transactions {

namespace {

using core::varDecimal;
using core::varRawText;
using dbf::Decimal;
using dbf::Value;

QLineEdit* box(QWidget* parent, int maxLength, bool upper = false) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    if (upper)
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [edit](const QString& t) { edit->setText(t.toUpper()); });
    return edit;
}

QString money(const Decimal& d) {
    return QString::fromStdString(d.text(2));
}

}  // namespace

InvgetForm::InvgetForm(GoodsInEntry& entry) : entry_(entry) {
    setObjectName(QStringLiteral("invget"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    setWindowTitle(entry.caption());

    auto* grid = new QGridLayout(this);
    int row = 0;
    categoryText = new QLabel(this);
    getButton = new QPushButton(QStringLiteral("Get"), this);
    grid->addWidget(new QLabel(QStringLiteral("Category"), this), row, 0);
    grid->addWidget(categoryText, row, 1, 1, 3);
    grid->addWidget(getButton, row++, 4);
    auto labelled = [&](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(w, row++, 1, 1, 2);
    };
    quantity = box(this, 7);
    manufacturer = box(this, 30, true);
    model = box(this, 30, true);
    serial = box(this, 30, true);
    labelled(QStringLiteral("Quantity"), quantity);
    labelled(QStringLiteral("Manufact."), manufacturer);
    labelled(QStringLiteral("Model #"), model);
    labelled(QStringLiteral("Ser#"), serial);
    grid->addWidget(new QLabel(QStringLiteral("Each                 Total"), this), row++, 1, 1, 2);
    costEach = box(this, 8);
    cost = box(this, 8);
    retailEach = box(this, 8);
    retail = box(this, 8);
    minimumEach = box(this, 8);
    minimum = box(this, 8);
    const std::pair<const char*, std::pair<QLineEdit*, QLineEdit*>> priceRows[] = {
        {"Buy", {costEach, cost}},
        {"Retail", {retailEach, retail}},
        {"Minimum", {minimumEach, minimum}}};
    for (const auto& [caption, pair] : priceRows) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        grid->addWidget(pair.first, row, 1);
        grid->addWidget(pair.second, row++, 2);
    }
    unit = box(this, 4);
    location = box(this, 10);
    labelled(QStringLiteral("Unit"), unit);
    labelled(QStringLiteral("Location"), location);
    price = box(this, 8);
    labelled(QStringLiteral("Price"), price);
    taxable = new QCheckBox(QStringLiteral("Taxable"), this);
    grid->addWidget(taxable, row++, 1);

    customerNo = box(this, 9);
    customerText = new QLabel(this);
    custpawns = new QLabel(this);
    grid->addWidget(new QLabel(QStringLiteral("Customer/Vendor"), this), row++, 0);
    labelled(QStringLiteral("No."), customerNo);
    grid->addWidget(customerText, row++, 0, 1, 4);
    grid->addWidget(custpawns, row++, 0, 1, 4);
    detailsButton = new QPushButton(QStringLiteral("Details"), this);
    selectButton = new QPushButton(QStringLiteral("Select"), this);
    newButton = new QPushButton(QStringLiteral("New"), this);
    grid->addWidget(detailsButton, row, 0);
    grid->addWidget(selectButton, row, 1);
    grid->addWidget(newButton, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("M o r e  d e t a i l s:"), this), row++, 0, 1, 4);
    memo = new QPlainTextEdit(this);
    grid->addWidget(memo, row++, 0, 1, 5);
    takeButton = new QPushButton(QStringLiteral("Take"), this);
    viewButton = new QPushButton(QStringLiteral("View"), this);
    eraseButton = new QPushButton(QStringLiteral("Erase"), this);
    grid->addWidget(new QLabel(QStringLiteral("Item Photo:"), this), row, 0);
    grid->addWidget(takeButton, row, 1);
    grid->addWidget(viewButton, row, 2);
    grid->addWidget(eraseButton, row++, 3);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(okButton, row, 3);
    grid->addWidget(cancelButton, row, 4);
    setEscapeButton(cancelButton);

    // "Select", "New" and "Details" show when the program has the customer register; "Take" and
    // "View" join with the camera.
    for (QPushButton* later : {selectButton, newButton, detailsButton, takeButton, viewButton})
        later->hide();
    connect(selectButton, &QPushButton::clicked, this, [this] { selectCustomer(); });
    connect(newButton, &QPushButton::clicked, this, [this] { newCustomer(); });
    connect(detailsButton, &QPushButton::clicked, this, [this] { customerDetails(); });

    connect(getButton, &QPushButton::clicked, this, [this] { get(); });
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(eraseButton, &QPushButton::clicked, this, [this] { erasePhoto(); });
    for (QLineEdit* b : {quantity, manufacturer, model, serial, costEach, cost, retailEach, retail,
                         minimumEach, minimum, unit, location, price, customerNo})
        connect(b, &QLineEdit::editingFinished, this, [this, b] {
            if (!showing_) (void)leaveBox(b);
        });
    // The memo section boxes change the memo only when their text was changed.
    for (QLineEdit* b : {manufacturer, model, serial})
        connect(b, &QLineEdit::textEdited, this, [this, b] { edited_.insert(b); });
    // Stored as it changes, so a re-draw from the record variables keeps what was ticked.
    connect(taxable, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_) entry_.rs().vars.set(core::var::kTaxable, Value::logical(on));
    });
    connect(memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_)
            entry_.rs().vars.set(core::var::kMemo,
                                 Value::character(memo->toPlainText().toStdString()));
    });
    show();
}

void InvgetForm::onOpen() {
    setWindowTitle(entry_.caption());
    const GoodsInKind kind = entry_.kind();
    if (static_cast<int>(kind) >= 3) {
        PriceBoxes b = entry_.prices();
        // An item back from stock or history shows its totals too; a loan's boxes stay hidden.
        const bool loan = kind == GoodsInKind::Payment || kind == GoodsInKind::Redeem;
        const bool filled = !loan && totalsOfEach(b);
        if (costv(b, entry_.markups()) || filled) entry_.setPrices(b);
    }
    if (kind == GoodsInKind::Buy || kind == GoodsInKind::NewPawn || entry_.specialRefund())
        entry_.catselv();
    show();
    if (kind == GoodsInKind::Payment || kind == GoodsInKind::Redeem)
        focusOn(okButton);
    else
        focusOn(quantity);
}

QString InvgetForm::shown(QLineEdit* b) const {
    const core::RunState& rs = entry_.rs();
    auto m = [&](std::string_view name) { return money(varDecimal(rs, name)); };
    if (b == quantity) return QString::fromStdString(varDecimal(rs, core::var::kQty).text(0));
    if (b == costEach) return m(core::var::kCostEa);
    if (b == cost) return m(core::var::kCost);
    if (b == retailEach) return m(core::var::kRetailEa);
    if (b == retail) return m(core::var::kRetail);
    if (b == minimumEach) return m(core::var::kMinimumEa);
    if (b == minimum) return m(core::var::kMinimum);
    if (b == price) return m(core::var::kPrice);
    if (b == unit) return QString::fromLatin1(varRawText(rs, core::var::kUnit)).trimmed();
    if (b == location) return QString::fromLatin1(varRawText(rs, core::var::kLocation)).trimmed();
    if (b == customerNo)
        return QString::fromStdString(varDecimal(rs, core::var::kCusvenNo).text(0));
    return b->text();
}

void InvgetForm::show() {
    showing_ = true;
    core::RunState& rs = entry_.rs();
    const std::string category = varRawText(rs, core::var::kCategory);
    categoryText->setText(QString::fromStdString(core::string2hex(category)) + QLatin1Char(' ') +
                          QString::fromLatin1(varRawText(rs, core::var::kDesc0)).trimmed());
    for (QLineEdit* b : {quantity, costEach, cost, retailEach, retail, minimumEach, minimum, price,
                         unit, location, customerNo})
        b->setText(shown(b));
    memo->setPlainText(QString::fromLatin1(varRawText(rs, core::var::kMemo)));
    const Value* tax = rs.vars.find(core::var::kTaxable);
    taxable->setChecked(tax == nullptr || tax->type() != dbf::ValueType::Logical || tax->logical());
    customerText->setText(QString::fromLatin1(varRawText(rs, entry_.kind() == GoodsInKind::Refund
                                                                 ? core::var::kCustName
                                                                 : core::var::kVendorName))
                              .trimmed());
    custpawns->setText(QString::fromLatin1(rs.trx.custpawns));
    eraseButton->setVisible(core::photoExists(entry_.photoFile()));
    applyEnterable();
    showing_ = false;
}

void InvgetForm::applyEnterable() {
    const Enterable e = entry_.enterable();
    getButton->setVisible(e.get);
    quantity->setEnabled(e.quantity);
    manufacturer->setVisible(e.manufacturerShown);
    manufacturer->setEnabled(e.manufacturer);
    model->setEnabled(e.model);
    serial->setEnabled(e.serial);
    unit->setEnabled(e.unit);
    location->setEnabled(e.location);
    costEach->setEnabled(e.costEach);
    cost->setEnabled(e.costTotal);
    retailEach->setEnabled(e.retailEach);
    retail->setEnabled(e.retailTotal);
    minimumEach->setEnabled(e.minimumEach);
    minimum->setEnabled(e.minimumTotal);
    price->setVisible(e.priceShown);
    price->setEnabled(e.price);
    taxable->setVisible(e.taxableShown);
    taxable->setEnabled(e.taxable);
    customerNo->setEnabled(e.customer);
    const GoodsInServices& services = entry_.services();
    const bool chosen = varDecimal(entry_.rs(), core::var::kCusvenNo).sign() != 0;
    selectButton->setVisible(e.select && static_cast<bool>(services.selectCustomer));
    newButton->setVisible(e.select && static_cast<bool>(services.newCustomer));
    detailsButton->setVisible(e.details && chosen && static_cast<bool>(services.editCustomer));
}

void InvgetForm::takeCustomer(const std::function<int()>& choose) {
    core::RunState& rs = entry_.rs();
    const Value* vendor = rs.vars.find(core::var::kVendNo);
    const Value keptVendor = vendor ? *vendor : Value::number(0);
    const int number = choose();
    rs.vars.set(core::var::kVendNo, keptVendor);
    // Nothing chosen (or the entry left without saving): the customer chosen before stays.
    if (number != 0) (void)entry_.customerTyped(number);
    show();
    focusOn(okButton);
}

void InvgetForm::selectCustomer() {
    if (!entry_.services().selectCustomer) return;
    takeCustomer([this] { return entry_.services().selectCustomer(entry_.rs()); });
}

void InvgetForm::newCustomer() {
    if (!entry_.services().newCustomer) return;
    takeCustomer([this] { return entry_.services().newCustomer(entry_.rs()); });
}

void InvgetForm::customerDetails() {
    core::RunState& rs = entry_.rs();
    if (!entry_.services().editCustomer) return;
    const dbf::Decimal chosen = varDecimal(rs, core::var::kCusvenNo);
    const int number = static_cast<int>(chosen.toInteger().value_or(0));
    if (number == 0) return;
    const Value* vendor = rs.vars.find(core::var::kVendNo);
    const Value keptVendor = vendor ? *vendor : Value::number(0);
    bool found = false;
    {
        core::UseFile(rs, "VENDORS", "vend_no");
        auto hit = rs.db().selected()->seek(Value::number(number));
        found = hit.ok() && *hit;
        if (found) entry_.services().editCustomer(rs);
        core::EndFile(rs, "VENDORS");
    }
    rs.vars.set(core::var::kVendNo, keptVendor);
    if (!found) {
        core::MBox(rs.ui(), QStringLiteral("ERROR: Customer/Vendor not in Database"));
        return;
    }
    (void)entry_.customerTyped(number);  // what the entry form saved shows
    show();
}

void InvgetForm::focusOn(QWidget* widget) {
    focusTarget_ = widget;
    widget->setFocus();
}

bool InvgetForm::typeInto(QLineEdit* b, const QString& text) {
    if (!b->isEnabled()) return false;
    b->setText(text);
    edited_.insert(b);
    return leaveBox(b);
}

void InvgetForm::typeMemo(const QString& text) {
    memo->setPlainText(text);
}

bool InvgetForm::leaveBox(QLineEdit* b) {
    core::RunState& rs = entry_.rs();
    const std::string typed = b->text().toLatin1().toStdString();
    auto amount = [&]() { return Decimal::parse(typed.empty() ? "0" : typed); };
    using PB = GoodsInEntry::PriceBox;
    bool accepted = true;
    if (b == quantity) {
        const auto q = amount();
        accepted = q && entry_.quantityLeft(*q);
        if (!q) rs.ui().beep();
    } else if (b == manufacturer || b == model || b == serial) {
        if (!edited_.remove(b)) return true;
        const MemoSection section = b == manufacturer ? MemoSection::Manufacturer
                                    : b == model      ? MemoSection::Model
                                                      : MemoSection::Serial;
        entry_.memoBoxLeft(section, typed);
    } else if (b == unit || b == location) {
        rs.vars.set(b == unit ? core::var::kUnit : core::var::kLocation, Value::character(typed));
    } else if (b == customerNo) {
        const auto n = amount();
        const auto whole = n ? n->toInteger() : std::nullopt;
        if (!whole || *whole <= 0) {
            rs.ui().beep();
            accepted = false;
        } else {
            accepted = entry_.customerTyped(static_cast<int>(*whole));
        }
        show();
        if (accepted) focusOn(okButton);
        return accepted;
    } else {
        const PB which = b == costEach      ? PB::CostEach
                         : b == cost        ? PB::Cost
                         : b == retailEach  ? PB::RetailEach
                         : b == retail      ? PB::Retail
                         : b == minimumEach ? PB::MinimumEach
                         : b == minimum     ? PB::Minimum
                                            : PB::Price;
        const auto a = amount();
        accepted = a && entry_.priceLeft(which, *a);
        if (!a) rs.ui().beep();
    }
    show();
    if (!accepted) focusOn(b);
    return accepted;
}

void InvgetForm::get() {
    entry_.catselv();
    show();
    focusOn(quantity);
}

void InvgetForm::ok() {
    switch (entry_.okCheck()) {
        case OkRefusal::None:
            done(1);
            return;
        case OkRefusal::NoCategory:
            show();
            return;
        case OkRefusal::ZeroQuantity:
        case OkRefusal::SerialQty:
            focusOn(quantity);
            return;
        case OkRefusal::NoCustomer:
            focusOn(customerNo);
            return;
        case OkRefusal::NoCost:
            focusOn(cost);
            return;
        case OkRefusal::NoPrice:
            focusOn(price);
            return;
    }
}

void InvgetForm::cancel() {
    done(2);
}

void InvgetForm::takePhoto(const QString& fromFile) {
    // The old photo stays until the new one is whole.
    if (const dbf::Status s = core::storePhoto(fromFile, entry_.photoFile()); !s)
        (void)core::MBox(entry_.rs().ui(), core::photoFailureText(s),
                         QString::fromStdString(entry_.rs().mtitle));
    show();
}

void InvgetForm::erasePhoto() {
    if (const dbf::Status s = core::erasePhoto(entry_.photoFile()); !s)
        (void)core::MBox(entry_.rs().ui(), core::photoFailureText(s),
                         QString::fromStdString(entry_.rs().mtitle));
    show();
}

}  // namespace kelvora::transactions
