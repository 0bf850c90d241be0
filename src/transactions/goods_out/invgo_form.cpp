#include "transactions/goods_out/invgo_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/code_lists.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/workarea_stack.h"
#include "platform/os/code_page.h"
#include "platform/ui/hot_keys.h"
#include "transactions/goods_out/goods_out_entry.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;

QString money(const Decimal& d) {
    return QString::fromStdString(d.text(2));
}

QString textVar(const core::RunState& rs, std::string_view name) {
    return os::decodeText(core::varRawText(rs, name)).trimmed();
}

// XXX-XXX-XXXX from the digits of a stored phone number.
QString phoneText(const QString& stored) {
    QString digits;
    for (QChar c : stored)
        if (c.isDigit()) digits += c;
    if (digits.size() != 10) return stored;
    return digits.left(3) + QLatin1Char('-') + digits.mid(3, 3) + QLatin1Char('-') + digits.mid(6);
}

// A typed amount: non-negative, to the cent; nullopt for text that is no amount.
std::optional<Decimal> typedMoney(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Decimal();
    auto d = Decimal::parse(t.toStdString());
    if (!d || d->sign() < 0) return std::nullopt;
    return d->rounded(2);
}

}  // namespace

InvgoForm::InvgoForm(GoodsOutEntry& entry, QWidget* parent)
    : ui::Form(parent),
      entry_(entry),
      qty_(new ui::TextBox(this)),
      priceEa_(moneyBox()),
      price_(moneyBox()),
      deposit_(moneyBox()),
      payment_(moneyBox()),
      dueDate_(new ui::DateBox(ui::DateFormat::fromLocale(), this)),
      taxable_(new QCheckBox(QStringLiteral("Taxable"), this)),
      location_(new ui::TextBox(this)),
      memo_(new ui::MemoEdit(this)),
      custNo_(new ui::TextBox(this)),
      select_(new QPushButton(QStringLiteral("Select"), this)),
      new_(new QPushButton(QStringLiteral("New"), this)),
      details_(new QPushButton(QStringLiteral("Details"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    const GoodsOutLine& line = entry_.line();
    const GoodsOutKind kind = line.amounts.kind;
    const bool layaway = kind != GoodsOutKind::Sale;
    setObjectName(QStringLiteral("invgo"));
    setWindowTitle(goodsOutTitle(kind) + QStringLiteral(" - Item ") +
                   QString::number(entry_.rs().trx.items));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);

    qty_->setMaxLength(8);
    qty_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,7}(\\.[0-9]*)?")), qty_));
    price_->setSelectOnEntry(true);
    location_->setUpperCase(true);
    location_->setTrimOnLeave(true);
    location_->setMaxLength(10);
    custNo_->setMaxLength(9);
    custNo_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), custNo_));

    // The goods on the left, the customer beside them: the form fits the smallest screen.
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);
    auto* goodsColumn = new QVBoxLayout;
    auto* customerColumn = new QVBoxLayout;
    columns->addLayout(goodsColumn);
    columns->addLayout(customerColumn);
    auto* goods = new QGridLayout;
    goodsColumn->addWidget(new QLabel(QStringLiteral(" GOODS "), this));
    goodsColumn->addLayout(goods);
    goodsColumn->addStretch();
    int row = 0;
    auto pair = [&](const QString& label, QWidget* box) {
        goods->addWidget(new QLabel(label, this), row, 0);
        goods->addWidget(box, row, 1);
        ++row;
    };
    for (const QString& label :
         {QStringLiteral("Item No"), QStringLiteral("Category"), QStringLiteral("Description"),
          QStringLiteral("Unit"), QStringLiteral("Date")})
        pair(label, readOnly(label, this));
    goods->addWidget(new QLabel(QStringLiteral("Each             Total"), this), row++, 1);
    for (const QString& label :
         {QStringLiteral("Buy"), QStringLiteral("Retail"), QStringLiteral("Minimum")}) {
        auto* both = new QWidget(this);
        auto* h = new QHBoxLayout(both);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(readOnly(label + QStringLiteral(" each"), both));
        h->addWidget(readOnly(label + QStringLiteral(" total"), both));
        pair(label, both);
    }
    pair(QStringLiteral("Quantity"), qty_);
    auto* prices = new QWidget(this);
    auto* ph = new QHBoxLayout(prices);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->addWidget(priceEa_);
    ph->addWidget(price_);
    pair(QStringLiteral("Price"), prices);
    auto* heading = new QLabel(QStringLiteral("LayAway"), this);
    goods->addWidget(heading, row++, 1);
    heading->setVisible(layaway);
    const QString depositLabel =
        kind == GoodsOutKind::LaPmt ? QStringLiteral("Paid") : QStringLiteral("Deposit");
    auto* depositCaption = new QLabel(depositLabel, this);
    goods->addWidget(depositCaption, row, 0);
    goods->addWidget(deposit_, row++, 1);
    depositCaption->setVisible(layaway);
    deposit_->setVisible(layaway);
    auto* paymentCaption = new QLabel(QStringLiteral("Payment"), this);
    goods->addWidget(paymentCaption, row, 0);
    goods->addWidget(payment_, row++, 1);
    paymentCaption->setVisible(kind == GoodsOutKind::LaPmt);
    payment_->setVisible(kind == GoodsOutKind::LaPmt);
    // A part payment pays on the whole layaway.
    qty_->setReadOnly(kind == GoodsOutKind::LaPmt);
    auto* dueCaption = new QLabel(QStringLiteral("DueDate"), this);
    goods->addWidget(dueCaption, row, 0);
    goods->addWidget(dueDate_, row++, 1);
    dueCaption->setVisible(layaway);
    dueDate_->setVisible(layaway);
    const QString balanceLabel =
        kind == GoodsOutKind::LaSale ? QStringLiteral("Amount") : QStringLiteral("Balance");
    auto* balanceCaption = new QLabel(balanceLabel, this);
    QLabel* balance = readOnly(QStringLiteral("Balance"), this);
    goods->addWidget(balanceCaption, row, 0);
    goods->addWidget(balance, row++, 1);
    balanceCaption->setVisible(layaway);
    balance->setVisible(layaway);
    goods->addWidget(taxable_, row++, 1);
    taxable_->setVisible(kind == GoodsOutKind::Sale || kind == GoodsOutKind::LaSale);
    pair(QStringLiteral("Location"), location_);
    pair(QStringLiteral("Memo"), memo_);

    auto* customer = new QGridLayout;
    customerColumn->addWidget(new QLabel(QStringLiteral("Customer:"), this));
    customerColumn->addLayout(customer);
    int crow = 0;
    for (const QString& label :
         {QStringLiteral("Last Name"), QStringLiteral("First name"), QStringLiteral("MI"),
          QStringLiteral("Employer"), QStringLiteral("Phone"), QStringLiteral("Notes")}) {
        customer->addWidget(
            new QLabel(label == QStringLiteral("Employer") ? QStringLiteral("Employer\nor Company")
                                                           : label,
                       this),
            crow, 0);
        customer->addWidget(readOnly(label, this), crow++, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("No."), this));
    buttons->addWidget(custNo_);
    buttons->addWidget(select_);
    buttons->addWidget(new_);
    buttons->addWidget(details_);
    customerColumn->addLayout(buttons);
    customerColumn->addStretch();
    auto* closing = new QHBoxLayout;
    closing->addWidget(ok_);
    closing->addWidget(cancel_);
    layout->addLayout(closing);

    // The customer is chosen on the first line of a sale or new layaway, with the customer
    // register's picker and entry form when the program has them.
    const bool choose = line.firstLine && !line.quick &&
                        (kind == GoodsOutKind::Sale || kind == GoodsOutKind::LayAway);
    custNo_->setEnabled(choose);
    select_->setVisible(choose);
    select_->setEnabled(static_cast<bool>(entry.steps().selectCustomer));
    new_->setVisible(choose);
    new_->setEnabled(static_cast<bool>(entry.steps().newCustomer));
    connect(select_, &QPushButton::clicked, this, [this] { pressSelect(); });
    connect(new_, &QPushButton::clicked, this, [this] { pressNew(); });

    setEscapeButton(cancel_);
    setBypassesValidation(cancel_);
    connect(cancel_, &QPushButton::clicked, this, [this] { pressCancel(); });
    connect(ok_, &QPushButton::clicked, this, [this] { pressOk(); });
    connect(details_, &QPushButton::clicked, this, [this] { pressDetails(); });
    for (QWidget* box : std::initializer_list<QWidget*>{qty_, price_, deposit_, payment_, custNo_})
        addField(box, {.gotFocus = {}, .valid = [this, box] { return leave(box); }, .when = {}});
    addField(priceEa_, {.gotFocus = {},
                        .valid = [this] { return leave(priceEa_); },
                        .when = [this] { return entry_.line().amounts.qty > 1; }});
    setTabOrder(qty_, priceEa_);
    setTabOrder(priceEa_, price_);
    setTabOrder(price_, deposit_);
    setTabOrder(deposit_, payment_);
    setTabOrder(payment_, dueDate_);
    setTabOrder(dueDate_, taxable_);
    setTabOrder(taxable_, location_);
    setTabOrder(location_, memo_);
    setTabOrder(memo_, custNo_);
    setTabOrder(custNo_, ok_);
    setTabOrder(ok_, cancel_);

    readOnly_[QStringLiteral("Item No")]->setText(textVar(entry_.rs(), core::var::kItemNo));
    {
        const dbf::Value* cat = entry_.rs().vars.find(core::var::kCategory);
        const std::string bytes =
            cat != nullptr && cat->type() == dbf::ValueType::Character ? cat->bytes() : "";
        readOnly_[QStringLiteral("Category")]->setText(
            QString::fromStdString(core::string2hex(bytes, 8)));
    }
    readOnly_[QStringLiteral("Description")]->setText(textVar(entry_.rs(), core::var::kDesc0));
    readOnly_[QStringLiteral("Unit")]->setText(textVar(entry_.rs(), core::var::kUnit));
    readOnly_[QStringLiteral("Date")]->setText(
        ui::DateFormat::fromLocale().text(entry_.rs().clock().today()));
    taxable_->setChecked(line.amounts.taxable);
    dueDate_->setDate(line.dueDate);
    location_->setText(line.location);
    memo_->setStoredText(line.memo);
    showLine();
}

ui::TextBox* InvgoForm::moneyBox() {
    auto* box = new ui::TextBox(this);
    box->setMaxLength(9);
    // No sign: an amount here is never negative, so a sign is refused as a letter is.
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,5}(\\.[0-9]{0,2})?")), box));
    return box;
}

QLabel* InvgoForm::readOnly(const QString& label, QWidget* parent) {
    auto* shown = new QLabel(parent);
    readOnly_[label] = shown;
    return shown;
}

QString InvgoForm::shown(const QString& label) const {
    auto it = readOnly_.find(label);
    return it == readOnly_.end() ? QString() : it->second->text();
}

void InvgoForm::place(QWidget* box) {
    focus_ = box;
    if (box != nullptr && isVisible()) box->setFocus();
}

void InvgoForm::showLine() {
    const GoodsOutLine& line = entry_.line();
    const GoodsOutAmounts& a = line.amounts;
    auto set = [this](ui::TextBox* box, const QString& text) {
        box->setText(text);
        shownText_[box] = text;
    };
    set(qty_, QString::number(a.qty));
    set(priceEa_, money(a.priceEa));
    set(price_, money(a.price));
    set(deposit_, money(a.deposit));
    set(payment_, money(a.amount));
    set(custNo_, QString::number(line.custNo));
    readOnly_[QStringLiteral("Buy each")]->setText(money(a.costEa));
    readOnly_[QStringLiteral("Buy total")]->setText(money(a.cost));
    readOnly_[QStringLiteral("Retail each")]->setText(money(a.retailEa));
    readOnly_[QStringLiteral("Retail total")]->setText(money(a.retail));
    readOnly_[QStringLiteral("Minimum each")]->setText(money(a.minimumEa));
    readOnly_[QStringLiteral("Minimum total")]->setText(money(a.minimum));
    readOnly_[QStringLiteral("Balance")]->setText(money(a.amtdue));
    core::RunState& rs = entry_.rs();
    readOnly_[QStringLiteral("Last Name")]->setText(textVar(rs, core::var::kLname));
    readOnly_[QStringLiteral("First name")]->setText(textVar(rs, core::var::kFname));
    readOnly_[QStringLiteral("MI")]->setText(textVar(rs, core::var::kMi));
    readOnly_[QStringLiteral("Employer")]->setText(textVar(rs, core::var::kCompany));
    readOnly_[QStringLiteral("Phone")]->setText(phoneText(textVar(rs, core::var::kPhoneNo1)));
    readOnly_[QStringLiteral("Notes")]->setText(textVar(rs, core::var::kVendNotes));
    details_->setVisible(line.custNo != 0);
    refreshWhen();
}

bool InvgoForm::apply(QWidget* box, const RuleResult& result) {
    core::RunState& rs = entry_.rs();
    if (result.beep) rs.ui().beep();
    if (!result.message.isEmpty()) (void)rs.ui().box(result.message, result.title);
    showLine();
    if (!result.accepted) place(box);
    return result.accepted;
}

bool InvgoForm::leaveQuantity() {
    GoodsOutAmounts& a = entry_.line().amounts;
    const auto typed = Decimal::parse(qty_->text().trimmed().toStdString());
    int64_t qty = 0;  // not a whole number: refused as 0
    if (typed && *typed == typed->truncated(0)) qty = typed->toInteger().value_or(0);
    const bool accepted = apply(qty_, changeQuantity(a, qty));
    if (accepted) entry_.saveLocal();
    return accepted;
}

bool InvgoForm::leaveMoney(ui::TextBox* box) {
    GoodsOutAmounts& a = entry_.line().amounts;
    const auto typed = typedMoney(box->text());
    if (!typed) return apply(box, RuleResult{.accepted = false, .beep = true});
    if (box == priceEa_) return apply(box, changePriceEach(a, *typed));
    if (box == price_) return apply(box, changePriceTotal(a, *typed));
    if (box == deposit_) return apply(box, changeDeposit(a, *typed));
    return apply(box, changePayment(a, *typed));
}

bool InvgoForm::leaveCustomer() {
    bool ok = false;
    const qlonglong number = custNo_->text().trimmed().toLongLong(&ok);
    (void)entry_.chooseCustomer(ok ? number : 0);
    showLine();
    return true;  // the previous number is back when the typed one names nobody
}

bool InvgoForm::leave(QWidget* box) {
    auto it = shownText_.find(box);
    auto* line = qobject_cast<ui::TextBox*>(box);
    if (line == nullptr || it == shownText_.end() || it->second == line->text()) return true;
    if (box == qty_) return leaveQuantity();
    if (box == custNo_) return leaveCustomer();
    return leaveMoney(line);
}

void InvgoForm::takeEdits() {
    GoodsOutLine& line = entry_.line();
    line.amounts.taxable = taxable_->isChecked();
    line.dueDate = dueDate_->date();
    line.location = location_->text().trimmed().toUpper();
    line.memo = memo_->storedText().trimmed();
}

void InvgoForm::pressOk() {
    // A box still being typed in is left first, as a click on OK would leave it.
    for (QWidget* box :
         std::initializer_list<QWidget*>{qty_, priceEa_, price_, deposit_, payment_, custNo_})
        if (!leave(box)) return;
    takeEdits();
    GoodsOutLine& line = entry_.line();
    const OkResult result = okChecks(line.amounts, line.custNo, line.auth);
    if (result.focus == OkFocus::None) {
        done(kOk);
        return;
    }
    core::RunState& rs = entry_.rs();
    rs.ui().beep();
    if (!result.message.isEmpty()) (void)rs.ui().box(result.message, result.title);
    showLine();
    switch (result.focus) {
        case OkFocus::Quantity:
            place(qty_);
            break;
        case OkFocus::Select:
            place(select_->isVisible() ? static_cast<QWidget*>(custNo_) : ok_);
            break;
        case OkFocus::Payment:
            place(payment_);
            break;
        case OkFocus::Price:
            place(price_);
            break;
        case OkFocus::Deposit:
            place(deposit_);
            break;
        case OkFocus::None:
            break;
    }
}

void InvgoForm::pressDetails() {
    core::RunState& rs = entry_.rs();
    const int64_t number = entry_.line().custNo;
    bool found = false;
    const dbf::Value* vendor = rs.vars.find(core::var::kVendNo);
    const dbf::Value keptVendor = vendor ? *vendor : dbf::Value::number(0);
    {
        core::UseFile(rs, "VENDORS", "vend_no");
        auto hit = rs.db().selected()->seek(dbf::Value::number(static_cast<double>(number)));
        found = hit.ok() && *hit;
        // Found: the customer's entry form in edit mode, on that row.
        if (found && entry_.steps().editCustomer) entry_.steps().editCustomer(rs);
        core::EndFile(rs, "VENDORS");
    }
    if (!found) {
        (void)rs.ui().box(QStringLiteral("ERROR: Customer not in Database"),
                          QStringLiteral("Notice:"));
        return;
    }
    if (!entry_.steps().editCustomer) return;
    rs.vars.set(core::var::kVendNo, keptVendor);
    (void)entry_.chooseCustomer(number);  // what the form saved shows
    showLine();
}

void InvgoForm::takeCustomer(const std::function<int64_t()>& choose) {
    core::RunState& rs = entry_.rs();
    const dbf::Value* vendor = rs.vars.find(core::var::kVendNo);
    const dbf::Value keptVendor = vendor ? *vendor : dbf::Value::number(0);
    const int64_t number = choose();
    rs.vars.set(core::var::kVendNo, keptVendor);
    (void)entry_.chooseCustomer(number);
    showLine();
}

void InvgoForm::pressSelect() {
    if (!entry_.steps().selectCustomer) return;
    takeCustomer([this] { return entry_.steps().selectCustomer(entry_.rs()); });
}

void InvgoForm::pressNew() {
    if (!entry_.steps().newCustomer) return;
    takeCustomer([this] { return entry_.steps().newCustomer(entry_.rs()); });
}

void InvgoForm::onOpen() {
    core::RunState& rs = entry_.rs();
    if (rs.maccess < 3)
        rs.ui().hotKeys().bind(
            QKeyCombination(Qt::ControlModifier, Qt::Key_O), [this] { entry_.runOverride(); },
            QStringLiteral("Ovride"));
    const GoodsOutLine& line = entry_.line();
    switch (line.amounts.kind) {
        case GoodsOutKind::Sale:
        case GoodsOutKind::LayAway:
            place(line.amounts.qty0 == 1 ? price_ : qty_);
            break;
        case GoodsOutKind::LaSale:
            place(ok_);
            break;
        case GoodsOutKind::LaPmt:
            place(payment_);
            break;
    }
}

int runInvgoForm(GoodsOutEntry& entry) {
    InvgoForm form(entry);
    return entry.rs().ui().runModal(form);
}

}  // namespace kelvora::transactions
