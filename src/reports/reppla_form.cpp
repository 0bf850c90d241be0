#include "reports/reppla_form.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/library_tables.h"
#include "core/messages.h"
#include "core/pcdone.h"
#include "core/record_fields.h"
#include "core/small_services.h"
#include "platform/os/code_page.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/table_grid_model.h"
#include "platform/ui/table_grid_view.h"
#include "reports/overdue_letters.h"
#include "reports/overdue_marks.h"
#include "reports/overdue_output.h"
#include "reports/overdue_transfer.h"

namespace kelvora::reports {

namespace {

const char* const kColumnHeading =
    "DefDate  ItemNo  Description              Location  Cust/Vendor         Phone No";
const QString kCollecting = QStringLiteral("Collecting data... Please Wait....");

// The orders offered, in the options' order.
const char* const kOrderTags[] = {"cDueDate", "cItem_no", "cDesc", "VenCusName", "cTrx_no"};
const char* const kOrderCaptions[] = {"DefDate", "ItemNo", "Description", "Cust/Vendor Name",
                                      "TrxNo"};

std::string rowText(const ui::GridRow& row, const char* field) {
    return core::valueRawText(row.field(field));
}

bool rowHeading(const ui::GridRow& row) {
    return core::valueNumber(row.field("REC_NO")) == 0;
}

QPushButton* button(QWidget* parent, const char* caption, const char* hint = nullptr) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    if (hint) b->setToolTip(QString::fromLatin1(hint));
    return b;
}

}  // namespace

RepPlaForm::RepPlaForm(core::RunState& rs, core::PrintServices& print, OverdueLists& lists)
    : rs_(rs), print_(print), lists_(lists) {
    setObjectName(QStringLiteral("RepPLA"));
    setWindowTitle(QStringLiteral("Overdue Pawns and Layaways"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    // The hot keys were saved and cleared for the list.
    setHotKeyPolicy(ui::HotKeyPolicy::Untouched);
    dbf::WorkArea& lines = lists_.lines();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("Click to mark\nor unmark"), this);
    layout->addWidget(hint);

    std::vector<ui::GridColumn> columns{
        ui::GridColumn::computedColumn(QStringLiteral("X"),
                                       [](const ui::GridRow& row) -> QVariant {
                                           if (rowHeading(row)) return QString();
                                           const dbf::Value* mark = row.field("MARK");
                                           return mark && mark->type() == dbf::ValueType::Logical &&
                                                          mark->logical()
                                                      ? QStringLiteral("X")
                                                      : QString();
                                       }),
        ui::GridColumn::bound(QString::fromLatin1(kColumnHeading), "XLINE"),
        ui::GridColumn::computedColumn(
            QStringLiteral("Principal"),
            [this](const ui::GridRow& row) -> QVariant {
                if (rowHeading(row)) return QString();
                return QString::fromStdString(
                    lists_.totalPrincipal(rowText(row, "TRX_NO")).text(2));
            }),
        ui::GridColumn::computedColumn(QStringLiteral("Now Due"),
                                       [this](const ui::GridRow& row) -> QVariant {
                                           if (rowHeading(row)) return QString();
                                           return QString::fromStdString(
                                               lists_.totalNowDue(rowText(row, "TRX_NO")).text(2));
                                       }),
    };
    auto* model = new ui::TableGridModel(rs.db(), lines, std::move(columns));
    grid_ = new ui::TableGridView(model, this);
    model->setParent(grid_);
    grid_->setObjectName(QStringLiteral("Lines"));
    grid_->setFont(fixed);
    grid_->horizontalHeader()->setFont(fixed);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    grid_->verticalHeader()->setVisible(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    const QFontMetrics metrics(fixed);
    grid_->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("XXX")));
    grid_->setColumnWidth(1, metrics.horizontalAdvance(QString(90, QLatin1Char('W'))));
    grid_->setMinimumHeight(metrics.height() * 20);
    connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0) clickTick(index.row());
    });
    layout->addWidget(grid_);

    auto* daysRow = new QHBoxLayout;
    auto* show = button(this, "Show overdues for");
    days_ = new QSpinBox(this);
    days_->setObjectName(QStringLiteral("Days"));
    days_->setRange(kFirstWindow, kLastWindow);
    days_->setValue(0);
    daysRow->addWidget(show);
    daysRow->addWidget(days_);
    daysRow->addWidget(new QLabel(QStringLiteral("days ahead"), this));
    group_ = new QCheckBox(QStringLiteral("Group same Trx"), this);
    group_->setChecked(true);
    markAll_ = new QCheckBox(QStringLiteral("Mark All"), this);
    daysRow->addWidget(group_);
    daysRow->addWidget(markAll_);
    daysRow->addStretch();
    layout->addLayout(daysRow);
    // The button only takes the focus off the days box, which then shows its window.
    connect(days_, &QSpinBox::editingFinished, this, [this] { showDays(days_->value()); });
    connect(markAll_, &QCheckBox::clicked, this, [this](bool on) { setMarkAll(on); });

    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(new QLabel(QStringLiteral("Order by:"), this));
    orders_ = new ui::OptionGroup(Qt::Horizontal, this);
    for (const char* caption : kOrderCaptions) {
        QRadioButton* option = orders_->addOption(QString::fromLatin1(caption));
        connect(option, &QRadioButton::clicked, this,
                [this, n = orders_->count()] { chooseOrder(n); });
    }
    orders_->setChoice(0);
    orderRow->addWidget(orders_);
    orderRow->addStretch();
    layout->addLayout(orderRow);

    auto* buttons = new QHBoxLayout;
    auto* details = button(this, "Get line &Details");
    auto* letters = button(this, "Print &Letters", "(non-checked trx)");
    auto* printList = button(this, "Send To &Printer");
    auto* file = button(this, "Send To &File");
    auto* transfer = button(this, "&Transfer\nTo Merch", "Transfers to Merch inventory.");
    auto* exitButton = button(this, "Exit");
    auto* help = button(this, "?", "Help");
    for (QPushButton* b : {details, letters, printList, file, transfer, exitButton, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(details, &QPushButton::clicked, this, &RepPlaForm::pressDetails);
    connect(letters, &QPushButton::clicked, this, &RepPlaForm::pressLetters);
    connect(printList, &QPushButton::clicked, this, &RepPlaForm::pressPrint);
    connect(file, &QPushButton::clicked, this, &RepPlaForm::pressFile);
    connect(transfer, &QPushButton::clicked, this, &RepPlaForm::pressTransfer);
    connect(exitButton, &QPushButton::clicked, this, &RepPlaForm::pressExit);
    connect(help, &QPushButton::clicked, this, &RepPlaForm::pressHelp);
    setEscapeButton(exitButton);

    showWindow(lines, 0);
    refreshGrid();
    grid_->setFocus();
}

int RepPlaForm::window() const {
    return days_->value();
}

int RepPlaForm::lineCount() const {
    auto* model = grid_->model();
    while (model->canFetchMore({}))
        model->fetchMore({});
    return model->rowCount();
}

QString RepPlaForm::cellAt(int row, int column) const {
    return grid_->model()->data(grid_->model()->index(row, column)).toString();
}

void RepPlaForm::refreshGrid() {
    grid_->gridModel()->reload();
    grid_->followPointer();
}

template <typename Action>
void RepPlaForm::keepingLine(Action action) {
    dbf::WorkArea& lines = lists_.lines();
    const uint32_t stood = lines.eof() ? 0 : lines.recno();
    action();
    if (stood != 0) core::check(lines.goTo(stood));
    if (lines.eof()) core::check(lines.goTop());
    refreshGrid();
}

void RepPlaForm::showDays(int days) {
    if (days < kFirstWindow || days > kLastWindow) return;
    if (!lists_.loaded(days)) {
        (void)core::pcdone(rs_, true, 0, kCollecting);
        struct Close {
            core::RunState& rs;
            ~Close() { (void)core::pcdone(rs); }
        } close{rs_};
        lists_.load(days);
    }
    days_->setValue(days);
    showWindow(lists_.lines(), days);
    refreshGrid();
}

void RepPlaForm::clickTick(int row) {
    const auto recno = grid_->gridModel()->recnoAt(row);
    if (!recno) return;
    keepingLine([&] { clickMark(lists_.lines(), *recno, group_->isChecked()); });
}

void RepPlaForm::setMarkAll(bool on) {
    markAll_->setChecked(on);
    keepingLine([&] { markAll(lists_.lines(), on, window()); });
}

void RepPlaForm::chooseOrder(int order) {
    if (order < 1 || order > 5) return;
    orders_->setChoice(order);
    keepingLine([&] { core::check(lists_.lines().setOrder(kOrderTags[order - 1])); });
}

void RepPlaForm::pressDetails() {
    dbf::WorkArea& lines = lists_.lines();
    if (lines.eof() || headingLine(lines)) return;
    const auto recno = static_cast<uint32_t>(core::numberOf(lines, "REC_NO"));
    const bool pawn = core::rawTextOf(lines, "TRXTYPE") == kPawnKind;
    keepingLine([&] {
        const auto& view = pawn ? rs_.hooks.pawnDet : rs_.hooks.laDet;
        if (view) view(rs_, recno);
    });
}

void RepPlaForm::pressLetters() {
    keepingLine([&] { (void)printLetters(rs_, print_, lists_, window()); });
}

void RepPlaForm::pressPrint() {
    keepingLine([&] {
        if (printOverdueList(rs_, print_, window())) printed_ = true;
    });
}

void RepPlaForm::pressFile() {
    keepingLine([&] {
        if (saveOverdueList(rs_, window())) printed_ = true;
    });
}

void RepPlaForm::pressTransfer() {
    const int ticked = tickedCount(lists_.lines(), window());
    if (ticked > 0 && !printed_ &&
        !core::CHECKBOX(rs_.ui(), transferQuestion(ticked), QStringLiteral("YN"), 2))
        return;
    // The form closes however the transfer ends, a failure's error shown.
    struct Close {
        RepPlaForm& form;
        ~Close() { form.done(1); }
    } close{*this};
    if (ticked > 0) (void)transferTicked(rs_, lists_, window());
}

void RepPlaForm::pressHelp() {
    rs_.ui().showHelp(QStringLiteral("overdues.htm"));
}

void RepPLA(core::RunState& rs, core::PrintServices& print) {
    core::hidemain(rs);
    ui::HotKeys& keys = rs.ui().hotKeys();
    keys.push();
    keys.clearAll();
    // However the list ends, the next transaction starts clean.
    struct Restore {
        core::RunState& rs;
        ui::HotKeys& keys;
        ~Restore() {
            if (dbf::WorkArea* trx = rs.db().area("TRX")) (void)trx->zap();
            rs.trx.loancharge = dbf::Decimal();
            (void)core::SaveLC(rs, dbf::Decimal());
            rs.trx.feetotal = dbf::Decimal();
            rs.trx.feed = "TTTTTTTTTF";
            rs.trx.mprioramt = dbf::Decimal();
            keys.pop();
            core::showmain(rs);
        }
    } restore{rs, keys};
    OverdueLists lists(rs);
    {
        (void)core::pcdone(rs, true, 0, kCollecting);
        struct Close {
            core::RunState& rs;
            ~Close() { (void)core::pcdone(rs); }
        } close{rs};
        lists.load(0, true);
        (void)core::pcdone(rs, true, 100, kCollecting);
    }
    RepPlaForm form(rs, print, lists);
    (void)rs.ui().runModal(form);
}

}  // namespace kelvora::reports
