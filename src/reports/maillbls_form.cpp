#include "reports/maillbls_form.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/seek_exact.h"
#include "platform/os/code_page.h"
#include "platform/ui/grid_refresher.h"
#include "platform/ui/table_grid_model.h"
#include "platform/ui/table_grid_view.h"
#include "platform/ui/text_controls.h"
#include "records/customer_register.h"
#include "reports/mail_labels.h"

namespace kelvora::reports {

namespace {

constexpr const char* kLastTrxOrder = "LASTTRX";

std::string upper(const QString& text) {
    return os::encodeText(text.trimmed().toUpper());
}

const char* tagOf(CustomerOrder order) {
    switch (order) {
        case CustomerOrder::LastName:
            return "lname";
        case CustomerOrder::CustNo:
            return "vend_no";
        case CustomerOrder::Phone:
            return "phone_no1";
        case CustomerOrder::LastTrx:
            return kLastTrxOrder;
    }
    return "lname";
}

}  // namespace

MaillblsForm::MaillblsForm(core::RunState& state, dbf::WorkArea& vendors, CustomerListMode mode,
                           core::PrintServices* print, QWidget* parent)
    : ui::Form(parent),
      state_(state),
      vendors_(vendors),
      mode_(mode),
      print_(print),
      dates_(ui::DateFormat::fromLocale()) {
    const bool labels = mode_ == CustomerListMode::Labels;
    setObjectName(QStringLiteral("maillbls"));
    setWindowTitle(labels ? QStringLiteral("Mail Label Printout Selection Screen")
                          : QStringLiteral("Customer/Vendor Activity"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(labels ? ui::HotKeyPolicy::SaveAndFreeEsc : ui::HotKeyPolicy::SaveAndClearAll);
    if (!labels) setHelpTopic(QStringLiteral("CVActivity.htm"));

    auto* layout = new QVBoxLayout(this);
    auto* searches = new QGridLayout;
    layout->addLayout(searches);
    searches->addWidget(new QLabel(QStringLiteral("Search by:"), this), 0, 0);
    const auto searchBox = [&](const char* caption, int column, int width) {
        auto* box = new ui::TextBox(this);
        box->setMaxLength(width);
        box->setUpperCase(true);
        box->setTrimOnLeave(true);
        searches->addWidget(new QLabel(QLatin1String(caption), this), 0, column);
        searches->addWidget(box, 1, column);
        return box;
    };
    lastName_ = searchBox("LastName", 1, 30);
    number_ = searchBox("CustNo", 2, 6);
    phone_ = searchBox("PhoneNo", 3, 17);
    addField(lastName_, {.valid = [this] {
                 lastNameLeft();
                 return true;
             }});
    addField(number_, {.valid = [this] {
                 numberLeft();
                 return true;
             }});
    addField(phone_, {.valid = [this] {
                 phoneLeft();
                 return true;
             }});
    searches->addWidget(new QLabel(QStringLiteral("Sort by:"), this), 0, 4);
    sort_ = new QComboBox(this);
    sort_->addItems({QStringLiteral("Last Name"), QStringLiteral("Cust No"),
                     QStringLiteral("Phone"), QStringLiteral("LastTrx")});
    searches->addWidget(sort_, 1, 4);
    connect(sort_, &QComboBox::activated, this,
            [this](int index) { sortChosen(static_cast<CustomerOrder>(index)); });

    std::vector<ui::GridColumn> columns;
    columns.push_back(ui::GridColumn::computedColumn(
        QString::fromStdString(customerListHeading(labels)), [this](const ui::GridRow& row) {
            const std::string line =
                customerLine([&row](std::string_view name) { return row.field(name); },
                             markText(row.recno), dates_);
            return QVariant(os::decodeText(line));
        }));
    model_ = new ui::TableGridModel(state.db(), vendors, std::move(columns),
                                    os::CodePage::Windows1252, this);
    view_ = new ui::TableGridView(model_, this);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    view_->setFont(fixed);
    view_->horizontalHeader()->setFont(fixed);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setStretchLastSection(true);
    if (labels) connect(view_, &QAbstractItemView::doubleClicked, this, &MaillblsForm::toggleMark);
    layout->addWidget(view_);
    refresher_ = new ui::GridRefresher(this);
    refresher_->add(model_, view_);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const auto button = [&](const QString& caption, void (MaillblsForm::*press)()) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, press);
        return b;
    };
    if (labels) {
        buttons->addWidget(new QLabel(QStringLiteral("Double Click for Individual Mark"), this));
        button(QStringLiteral("Mark All"), &MaillblsForm::markAll);
        button(QStringLiteral("Unmark All"), &MaillblsForm::unmarkAll);
        button(QStringLiteral("View Details"), &MaillblsForm::pressViewDetails);
        button(QStringLiteral("Print Labels"), &MaillblsForm::pressPrintLabels);
    } else {
        button(QStringLiteral("Print"), &MaillblsForm::pressPrint);
        auto* help = new QPushButton(QStringLiteral("?"), this);
        help->setAutoDefault(false);
        buttons->addWidget(help);
        connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
    }
    QPushButton* exit = button(QStringLiteral("E&XIT"), &MaillblsForm::pressExit);
    setEscapeButton(exit);

    core::check(vendors_.goTop());
    view_->followPointer();
}

void MaillblsForm::onOpen() {
    view_->setFocus();
    refresher_->start();
}

void MaillblsForm::onClose() {
    refresher_->stop();
}

QString MaillblsForm::heading() const {
    return QString::fromStdString(customerListHeading(mode_ == CustomerListMode::Labels));
}

int MaillblsForm::lineCount() const {
    return model_->rowCount();
}

QString MaillblsForm::lineAt(int row) const {
    return model_->data(model_->index(row, 0), Qt::DisplayRole).toString();
}

bool MaillblsForm::marked(uint32_t recno) const {
    if (recno == 0) return false;
    if (recno > marks_.size())
        marks_.resize(recno, mode_ == CustomerListMode::Labels ? char{1} : char{0});
    return marks_[recno - 1] != 0;
}

std::string MaillblsForm::markText(uint32_t recno) const {
    if (mode_ == CustomerListMode::Activity) return {};
    return marked(recno) ? "x " : "  ";
}

void MaillblsForm::redraw() {
    model_->reload();
    view_->followPointer();
    view_->setFocus();
}

void MaillblsForm::showOrder(CustomerOrder order) {
    order_ = order;
    sort_->setCurrentIndex(static_cast<int>(order));
}

void MaillblsForm::setOrder(CustomerOrder order) {
    if (order == CustomerOrder::LastTrx && !lastTrxBuilt_) {
        core::check(vendors_.addTemporaryOrder({kLastTrxOrder, "last_date", "", false, false}));
        lastTrxBuilt_ = true;
    }
    core::check(vendors_.setOrder(tagOf(order)));
    showOrder(order);
}

void MaillblsForm::sortChosen(CustomerOrder order) {
    const uint32_t current = vendors_.eof() ? 0 : vendors_.recno();
    setOrder(order);
    if (current != 0) core::check(vendors_.goTo(current));
    redraw();
}

// Found: the list shows the row in its new order. Not found: the message, and the order and row
// the list had.
void MaillblsForm::searched(bool found, const QString& notFound, CustomerOrder before,
                            uint32_t recno) {
    if (!found) {
        (void)core::MBox(state_.ui(), notFound);
        setOrder(before);
        if (recno != 0) {
            core::check(vendors_.goTo(recno));
        } else {
            core::check(vendors_.goBottom());
            core::check(vendors_.skip(1));
        }
    }
    redraw();
}

void MaillblsForm::lastNameLeft() {
    const std::string text = upper(lastName_->text());
    lastName_->clear();
    if (text.empty()) return;
    const CustomerOrder before = order_;
    const uint32_t recno = vendors_.eof() ? 0 : vendors_.recno();
    setOrder(CustomerOrder::LastName);
    // Typed text is compared literally, as the beginning of the last name.
    const bool found =
        core::seekExact(state_.db().settings(), vendors_, dbf::Value::character(text), false);
    searched(found, QStringLiteral("Not found"), before, recno);
}

void MaillblsForm::numberLeft() {
    bool whole = false;
    const int number = number_->text().trimmed().toInt(&whole);
    number_->clear();
    if (!whole || number == 0) return;
    const CustomerOrder before = order_;
    const uint32_t recno = vendors_.eof() ? 0 : vendors_.recno();
    setOrder(CustomerOrder::CustNo);
    const bool found =
        core::seekExact(state_.db().settings(), vendors_, dbf::Value::number(number), true) &&
        core::numberOf(vendors_, "VEND_NO") > 99;
    searched(found, QStringLiteral("Not Found!"), before, recno);
}

void MaillblsForm::phoneLeft() {
    const std::string text = upper(phone_->text());
    phone_->clear();
    if (text.empty()) return;
    const CustomerOrder before = order_;
    const uint32_t recno = vendors_.eof() ? 0 : vendors_.recno();
    setOrder(CustomerOrder::Phone);
    const bool found =
        core::seekExact(state_.db().settings(), vendors_, dbf::Value::character(text), false);
    searched(found, QStringLiteral("Not found"), before, recno);
}

void MaillblsForm::toggleMark() {
    if (mode_ != CustomerListMode::Labels || vendors_.eof()) return;
    const uint32_t recno = vendors_.recno();
    (void)marked(recno);  // the store reaches this row
    marks_[recno - 1] = marks_[recno - 1] != 0 ? char{0} : char{1};
    redraw();  // the lines on screen are computed once read
}

void MaillblsForm::setEveryMark(bool on) {
    auto count = vendors_.recordCount();
    core::check(count.status());
    marks_.assign(*count, on ? char{1} : char{0});
    redraw();
}

void MaillblsForm::markAll() {
    setEveryMark(true);
}

void MaillblsForm::unmarkAll() {
    setEveryMark(false);
}

void MaillblsForm::pressViewDetails() {
    if (vendors_.eof()) {
        (void)core::MBox(state_.ui(), QStringLiteral("Select a line first"));
        return;
    }
    const uint32_t recno = vendors_.recno();
    (void)records::VndrShow(state_, static_cast<int>(core::numberOf(vendors_, "VEND_NO")));
    core::check(vendors_.goTo(recno));
    redraw();
}

void MaillblsForm::pressPrintLabels() {
    if (print_ == nullptr) return;
    (void)printAddressLabels(state_, *print_, [this](uint32_t recno) { return marked(recno); });
    redraw();
}

void MaillblsForm::pressPrint() {
    if (print_ == nullptr) return;
    std::vector<std::string> lines;
    const uint32_t recno = vendors_.eof() ? 0 : vendors_.recno();
    core::check(vendors_.goTop());
    while (!vendors_.eof()) {
        lines.push_back(sfield(vendors_, "", dates_));
        core::check(vendors_.skip(1));
    }
    if (recno != 0) core::check(vendors_.goTo(recno));
    (void)printActivityList(state_, *print_, lines, order_);
    done(0);
}

}  // namespace kelvora::reports
