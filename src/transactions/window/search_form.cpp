#include "transactions/window/search_form.h"

#include <QGridLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "config/category_chooser.h"
#include "config/category_desc.h"
#include "core/calendar.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "transactions/window/client_list.h"
#include "transactions/window/search_procedures.h"

namespace kelvora::transactions {

namespace {

const ui::NumberMask& clientMask() {
    static const ui::NumberMask mask = *ui::NumberMask::parse(QStringLiteral("999999"));
    return mask;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);  // Enter belongs to the white boxes
    return b;
}

ui::TextBox* box(const char* name, int maxLength, bool upper, QWidget* parent) {
    auto* b = new ui::TextBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaxLength(maxLength);
    b->setUpperCase(upper);
    return b;
}

QString listCaption(const std::string& table) {
    if (table == "MERCH") return QStringLiteral("List all vendor items");
    if (table == "PAWN") return QStringLiteral("List Pawns");
    if (table == "LAYAWAY") return QStringLiteral("List Customer LayAways");
    return QStringLiteral("List all transactions");
}

int whole(const ui::MaskedNumberEdit* box) {
    return static_cast<int>(box->decimalValue().toInteger().value_or(0));
}

}  // namespace

SearchForm::SearchForm(core::RunState& rs, QWidget* parent)
    : ui::Form(parent),
      rs_(rs),
      table_(rs.db().selected() != nullptr ? core::upperAscii(rs.db().selected()->alias())
                                           : std::string()),
      itemNo_(box("mitem_no", 7, true, this)),
      trxNo_(box("mtrx_no", 6, true, this)),
      serNo_(box("SerNo", 30, false, this)),
      custNo_(new ui::MaskedNumberEdit(clientMask(), this)),
      vendNo_(new ui::MaskedNumberEdit(clientMask(), this)),
      listTran_(new QCheckBox(listCaption(table_), this)),
      searchPBnum_(new ui::OptionGroup(Qt::Vertical, this)),
      lblPBtrx_(new QLabel(this)),
      pawnBuyNo_(box("PawnBuy_no", 7, false, this)),
      description_(button(QStringLiteral("&Description"), "Description", this)),
      serialCategory_(
          button(QStringLiteral("&Select category for Serial No"), "SerCategory", this)),
      trxDate_(button(QStringLiteral("&TrxDate"), "TrxDate", this)),
      dueDate_(button(QStringLiteral("D&ueDate"), "DueDate", this)),
      selectCust_(button(QStringLiteral("Select &Cust"), "SelectCust", this)),
      selectVend_(button(QStringLiteral("Select &Vend"), "SelectVend", this)),
      exit_(button(QStringLiteral("Exit"), "Exit", this)) {
    setObjectName(QStringLiteral("search"));
    setWindowTitle(QStringLiteral("Search By:"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndFreeEscAndF2ToF9);
    setHelpTopic(QStringLiteral("search.htm#search"));
    custNo_->setObjectName(QStringLiteral("mcustno"));
    vendNo_->setObjectName(QStringLiteral("mvendno"));
    custNo_->setDecimalValue(dbf::Decimal(0));
    vendNo_->setDecimalValue(dbf::Decimal(0));
    listTran_->setObjectName(QStringLiteral("ListTran"));
    searchPBnum_->setObjectName(QStringLiteral("SearchPBnum"));
    lblPBtrx_->setObjectName(QStringLiteral("lblPBtrx"));
    pawnBuyNo_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,7}")), this));
    searchPBnum_->addOption(QStringLiteral("PawnBuy# to TrxNo"));
    searchPBnum_->addOption(QStringLiteral("TrxNo to PawnBuy#"));

    const bool history = table_ == "HISTORY";
    const bool pawn = table_ == "PAWN";
    const bool layaway = table_ == "LAYAWAY";

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Item No:"), this), row, 0);
    grid->addWidget(itemNo_, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Category:"), this), row, 0);
    grid->addWidget(description_, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Serial No Search:"), this), row++, 0, 1, 3);
    grid->addWidget(serialCategory_, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Serial No:"), this), row, 0);
    grid->addWidget(serNo_, row++, 1, 1, 2);
    if (history || layaway) {
        grid->addWidget(new QLabel(QStringLiteral("Cust No:"), this), row, 0);
        grid->addWidget(custNo_, row, 1);
        grid->addWidget(selectCust_, row++, 2);
        if (history)
            grid->addWidget(new QLabel(QStringLiteral("(SaleLayawRefundRedeem)"), this), row++, 1,
                            1, 2);
    }
    if (!layaway) {
        grid->addWidget(new QLabel(QStringLiteral("Vend No:"), this), row, 0);
        grid->addWidget(vendNo_, row, 1);
        grid->addWidget(selectVend_, row++, 2);
        if (history)
            grid->addWidget(new QLabel(QStringLiteral("(PawnPaymtBuy)"), this), row++, 1, 1, 2);
    }
    if (table_ != "MERCH") {
        grid->addWidget(new QLabel(QStringLiteral("Trx No:"), this), row, 0);
        grid->addWidget(trxNo_, row, 1);
        grid->addWidget(trxDate_, row++, 2);
    }
    if (pawn || layaway) grid->addWidget(dueDate_, row++, 2);
    grid->addWidget(listTran_, row++, 0, 1, 3);
    const bool translation = (history || pawn) && hasPawnBuyNumbers(rs_);
    if (translation) {
        grid->addWidget(searchPBnum_, row, 0, 1, 2);
        grid->addWidget(lblPBtrx_, row, 2);
        grid->addWidget(pawnBuyNo_, ++row, 2);
        ++row;
    }
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("(Hit Enter key in white boxes to search)"), this));
    layout->addWidget(exit_);
    layout->addWidget(new QLabel(QStringLiteral("(Esc)"), this));

    custNo_->setVisible(history || layaway);
    selectCust_->setVisible(history || layaway);
    vendNo_->setVisible(!layaway);
    selectVend_->setVisible(!layaway);
    trxNo_->setVisible(table_ != "MERCH");
    trxDate_->setVisible(table_ != "MERCH");
    dueDate_->setVisible(pawn || layaway);
    searchPBnum_->setVisible(translation);
    lblPBtrx_->setVisible(false);
    pawnBuyNo_->setVisible(false);

    setEscapeButton(exit_);
    setBypassesValidation(exit_);
    connect(exit_, &QPushButton::clicked, this, [this] { pressExit(); });
    connect(itemNo_, &QLineEdit::returnPressed, this, [this] { enterItem(); });
    connect(trxNo_, &QLineEdit::returnPressed, this, [this] { enterTrx(); });
    connect(serNo_, &QLineEdit::returnPressed, this, [this] { enterSerial(); });
    connect(custNo_, &QLineEdit::returnPressed, this, [this] { enterCust(); });
    connect(vendNo_, &QLineEdit::returnPressed, this, [this] { enterVend(); });
    connect(pawnBuyNo_, &QLineEdit::returnPressed, this, [this] { enterPawnBuy(); });
    connect(trxDate_, &QPushButton::clicked, this, [this] { pressTrxDate(); });
    connect(dueDate_, &QPushButton::clicked, this, [this] { pressDueDate(); });
    connect(description_, &QPushButton::clicked, this, [this] { pressCategory(); });
    connect(serialCategory_, &QPushButton::clicked, this, [this] { pressSerialCategory(); });
    connect(selectCust_, &QPushButton::clicked, this, [this] { pressSelectCust(); });
    connect(selectVend_, &QPushButton::clicked, this, [this] { pressSelectVend(); });
    connect(listTran_, &QCheckBox::clicked, this, [this](bool ticked) { clickListTran(ticked); });
    connect(searchPBnum_, &ui::OptionGroup::choiceChanged, this,
            [this](int choice) { choosePawnBuy(choice); });
}

void SearchForm::finish(bool found, QWidget* from) {
    if (found) {
        done(1);
        return;
    }
    focused_ = from;
    from->setFocus();
}

void SearchForm::enterItem() {
    finish(ITEMNOV(rs_, itemNo_->text().toStdString()), itemNo_);
}

void SearchForm::enterTrx() {
    finish(TRXNOV(rs_, trxNo_->text().toStdString()), trxNo_);
}

void SearchForm::enterSerial() {
    finish(SERNOV(rs_, serNo_->text().toLatin1().toStdString(), sercategory_), serNo_);
}

void SearchForm::pressTrxDate() {
    finish(TRXDATEV(rs_, core::cal(rs_)), trxDate_);
}

void SearchForm::pressDueDate() {
    finish(DUEDATEV(rs_, core::cal(rs_)), dueDate_);
}

std::string SearchForm::chooseCategory() {
    // The chooser zeroes m.cost_ea and sets tempdesc0; an open Sale's entry keeps its own.
    const dbf::Record vars = rs_.vars;
    const std::string tempdesc0 = rs_.trx.tempdesc0;
    std::string code = config::category(rs_, false);
    rs_.vars = vars;
    rs_.trx.tempdesc0 = tempdesc0;
    return code;
}

void SearchForm::pressCategory() {
    const std::string code = chooseCategory();
    finish(CategoryV(rs_, code), description_);
}

void SearchForm::pressSerialCategory() {
    const std::string code = chooseCategory();
    if (code.empty()) {
        sercategory_.clear();
        return;
    }
    serialCategory_->setText(QString::fromLatin1(config::des0(rs_, code)));
    sercategory_ = CRtrim(code, '\0');
    if (serNo_->text().trimmed().isEmpty()) {
        focused_ = serNo_;
        serNo_->setFocus();
        return;
    }
    enterSerial();
}

void SearchForm::enterClient(bool customer) {
    ui::MaskedNumberEdit* box = customer ? custNo_ : vendNo_;
    dbf::WorkArea* table = rs_.db().selected();
    if (table == nullptr) return;
    const uint32_t remembered = table->recno();
    const int number = whole(box);
    const bool either = table_ == "HISTORY" && listTran_->isChecked();
    if (!CusVenNoV(rs_, number, customer ? "Cust_no" : "Vend_no", either)) {
        finish(false, box);
        return;
    }
    if (!listTran_->isChecked()) {
        done(1);
        return;
    }
    double client = number;
    if (client == 0) client = core::numberOrZero(*table, customer ? "CUST_NO" : "VEND_NO");
    hide();
    const uint32_t picked = listcustvendtrx(rs_, client, client);
    const uint32_t back = picked != 0 ? picked : remembered;
    auto count = table->recordCount();
    if (count && back >= 1 && back <= *count) core::check(table->goTo(back));
    done(1);
}

void SearchForm::selectClient(bool customer) {
    const int chosen = CVSelect(rs_);
    if (chosen == 0) return;
    (customer ? custNo_ : vendNo_)->setDecimalValue(dbf::Decimal(chosen));
    enterClient(customer);
}

void SearchForm::clickListTran(bool ticked) {
    if (!ticked) return;
    if (custNo_->isVisibleTo(this) && whole(custNo_) != 0)
        enterCust();
    else if (vendNo_->isVisibleTo(this) && whole(vendNo_) != 0)
        enterVend();
}

void SearchForm::choosePawnBuy(int choice) {
    if (choice == 1) {
        lblPBtrx_->setText(QStringLiteral("PawnBuy#"));
        pawnBuyNo_->clear();
    } else if (choice == 2) {
        lblPBtrx_->setText(QStringLiteral("TrxNo"));
        dbf::WorkArea* table = rs_.db().selected();
        pawnBuyNo_->setText(table != nullptr && !table->eof()
                                ? QString::fromStdString(core::textOrEmpty(*table, "TRX_NO"))
                                : QString());
    } else {
        return;
    }
    lblPBtrx_->setVisible(true);
    pawnBuyNo_->setVisible(true);
    pawnBuyNo_->setFocus();
}

void SearchForm::enterPawnBuy() {
    const int choice = searchPBnum_->choice();
    if (choice == 0) return;
    const Translation t =
        choice == 1 ? pawnBuyToTrx(rs_, pawnBuyNo_->text()) : trxToPawnBuy(rs_, pawnBuyNo_->text());
    if (t == Translation::Close) done(1);
}

void search(core::RunState& rs) {
    SearchForm form(rs);
    (void)rs.ui().runModal(form);
}

}  // namespace kelvora::transactions
