#include "transactions/window/main_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/messages.h"
#include "core/not_available.h"
#include "core/record_fields.h"
#include "core/small_services.h"
#include "platform/os/code_page.h"
#include "platform/ui/busy_guard.h"
#include "platform/ui/hot_keys.h"
#include "transactions/lines/trx_cancel.h"

namespace kelvora::transactions {

namespace {

QKeyCombination fkey(int n) {
    return QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + n - 1));
}

QString keyName(const char* program, int n) {
    return QString::fromLatin1(program) + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
}

const QString kCannotSort = QStringLiteral("Cannot sort on this column!");
const QString kPressAnyKey = QStringLiteral("Press any key/mouse to continue...");

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

MainBrow::MainBrow(core::RunState& rs, MainWindowSteps& steps, core::ErrorHandling* errors,
                   QWidget* parent)
    : QWidget(parent), rs_(rs), steps_(steps), errors_(errors) {
    setObjectName(QStringLiteral("MainBrow"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    buildControls();
    buildPanel();
    connect(qApp, &QApplication::focusChanged, this, &MainBrow::focusChanged);
}

MainBrow::~MainBrow() = default;

// ---- layout ----

void MainBrow::buildControls() {
    auto* caption = label(QStringLiteral("caption"), {}, this);
    caption->setGeometry(6, 2, 400, 18);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    connect(this, &QWidget::windowTitleChanged, caption, &QLabel::setText);

    sortNote_ = label(QStringLiteral("sortNote"),
                      QStringLiteral("(To sort, click on column header)"), this);
    sortNote_->setGeometry(kWidth - 250, 2, 240, 18);
    sortNote_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pages"));
    tabs_->setGeometry(4, 20, kWidth - 8, 226);
    for (int p = 1; p <= kPageCount; ++p) {
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("page%1").arg(p));
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        tabs_->addTab(holder, pageSpec(p).tab);
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (switching_) return;
        // The click decides nothing by itself: the rules below show the page or put it back.
        const int clicked = index + 1;
        {
            const QSignalBlocker block(tabs_);
            tabs_->setCurrentIndex(shownPage_ > 0 ? shownPage_ - 1 : index);
        }
        tabClicked(clicked);
    });

    ctrlMRow_ = new QWidget(this);
    ctrlMRow_->setObjectName(QStringLiteral("CtrlM"));
    ctrlMRow_->setGeometry(4, 250, 520, 28);
    for (int n = 1; n <= 4; ++n) {
        QPushButton* b = button(QStringLiteral("CtrlM_Command%1").arg(n), {}, ctrlMRow_);
        b->setGeometry((n - 1) * 128, 0, 122, 26);
        connect(b, &QPushButton::clicked, this, [this, n] { actionButton(n); });
        ctrlM_[static_cast<size_t>(n - 1)] = b;
    }
    transfer_ = new QCheckBox(QStringLiteral("StoreTransfer"), this);
    transfer_->setObjectName(QStringLiteral("Transfer"));
    transfer_->setGeometry(540, 254, 130, 20);
    connect(transfer_, &QCheckBox::toggled, this, &MainBrow::transferToggled);
    help_ = button(QStringLiteral("help"), QStringLiteral("?"), this);
    help_->setGeometry(kWidth - 34, 252, 26, 24);
    help_->setToolTip(QStringLiteral("Help"));
    connect(help_, &QPushButton::clicked, this, [this] {
        const QString anchor = pageSpec(shownPage_ > 0 ? shownPage_ : 1).helpAnchor;
        const qsizetype hash = anchor.indexOf(QLatin1Char('#'));
        rs_.ui().showHelp(anchor.left(hash), anchor.mid(hash + 1));
    });

    ctrlM2Row_ = new QWidget(this);
    ctrlM2Row_->setObjectName(QStringLiteral("CtrlM2"));
    ctrlM2Row_->setGeometry(4, 282, 520, 28);
    const QString lower[4] = {QStringLiteral("On Hand"), QStringLiteral("Details"),
                              QStringLiteral("Search"), QStringLiteral("ResetSort")};
    for (int n = 1; n <= 4; ++n) {
        QPushButton* b =
            button(QStringLiteral("CtrlM2_Command%1").arg(n), lower[n - 1], ctrlM2Row_);
        b->setGeometry((n - 1) * 128, 0, 122, 26);
        connect(b, &QPushButton::clicked, this, [this, n] { lowerButton(n + 5); });
        ctrlM2_[static_cast<size_t>(n - 1)] = b;
    }

    // The keys of the buttons above them: F2..F5 for the action row, F6..F9 for the lower row.
    keyLine_ = label(QStringLiteral("keyLine"), {}, this);
    keyLine_->setGeometry(4, 312, 520, 30);
    QFont small = keyLine_->font();
    small.setPointSize(std::max(6, small.pointSize() - 1));
    for (int k = 2; k <= 9; ++k) {
        QLabel* key =
            label(QStringLiteral("keyF%1").arg(k), QStringLiteral("F%1").arg(k), keyLine_);
        const int column = (k - 2) % 4;
        key->setGeometry(column * 128, k <= 5 ? 0 : 14, 122, 14);
        key->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        key->setFont(small);
    }
}

void MainBrow::buildPanel() {
    trxWin_ = new QGroupBox(this);
    trxWin_->setObjectName(QStringLiteral("TrxWin"));
    trxWin_->setGeometry(4, 342, 620, 126);
    QFont fixed(QStringLiteral("Courier New"), 9);
    fixed.setStyleHint(QFont::TypeWriter);
    header_ = new QLineEdit(trxWin_);
    header_->setObjectName(QStringLiteral("TrxHeader"));
    header_->setReadOnly(true);
    header_->setFont(fixed);
    header_->setFrame(false);
    header_->setGeometry(6, 16, 440, 16);
    trxVar_ = new QListWidget(trxWin_);
    trxVar_->setObjectName(QStringLiteral("TrxVar"));
    trxVar_->setFont(fixed);
    trxVar_->setGeometry(6, 32, 440, 54);
    trxVar_->installEventFilter(this);
    strikeNote_ = label(QStringLiteral("strikeNote"),
                        QStringLiteral("Click line to Delete/Undelete"), trxWin_);
    strikeNote_->setGeometry(6, 88, 220, 16);
    // A line of its own across the panel: the sums are padded to fixed widths and must show whole.
    totals_ = label(QStringLiteral("TrxTotals"), {}, trxWin_);
    totals_->setGeometry(6, 106, 608, 16);
    totals_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    totals_->setFont(fixed);
    setNoDown_ = button(QStringLiteral("SetNoDown"), QStringLiteral("<"), trxWin_);
    setNoDown_->setGeometry(230, 87, 20, 18);
    setNo_ = new QLineEdit(trxWin_);
    setNo_->setObjectName(QStringLiteral("SetNo"));
    setNo_->setReadOnly(true);
    setNo_->setGeometry(252, 87, 22, 18);
    setNoUp_ = button(QStringLiteral("SetNoUp"), QStringLiteral(">"), trxWin_);
    setNoUp_->setGeometry(276, 87, 20, 18);
    setNoLabel_ = label(QStringLiteral("SetNoLabel"), QStringLiteral("Rate/Fee Set #"), trxWin_);
    setNoLabel_->setGeometry(300, 87, 100, 18);
    connect(setNoDown_, &QPushButton::clicked, this, &MainBrow::setNoDown);
    connect(setNoUp_, &QPushButton::clicked, this, &MainBrow::setNoUp);
    calcFees_ = button(QStringLiteral("CalcFees"), QStringLiteral("Charges/Fees"), trxWin_);
    calcFees_->setGeometry(476, 78, 120, 24);
    connect(calcFees_, &QPushButton::clicked, this, &MainBrow::calcFees);

    trxPrint_ = button(QStringLiteral("TrxPrint"), QStringLiteral("TrxPrint"), this);
    trxPrint_->setGeometry(640, 356, 90, 28);
    f11Label_ = label(QStringLiteral("F11"), QStringLiteral("F11"), this);
    f11Label_->setGeometry(736, 362, 40, 16);
    cancel_ = button(QStringLiteral("Cancel"), QStringLiteral("Cancel"), this);
    cancel_->setGeometry(640, 396, 90, 28);
    escLabel_ = label(QStringLiteral("Esc"), QStringLiteral("Esc"), this);
    escLabel_->setGeometry(736, 402, 40, 16);
    connect(trxPrint_, &QPushButton::clicked, this, [this] {
        ui::BusyGuard busy;
        if (steps_.FinTrxV) steps_.FinTrxV(1);
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        ui::BusyGuard busy;
        if (steps_.FinTrxV) steps_.FinTrxV(2);
    });
    for (QWidget* w :
         std::initializer_list<QWidget*>{calcFees_, setNoDown_, setNoUp_, setNo_, setNoLabel_,
                                         trxPrint_, cancel_, f11Label_, escLabel_})
        w->hide();
}

// ---- pages ----

dbf::WorkArea* MainBrow::pageArea(int page) const {
    return rs_.db().area(pageSpec(page).table);
}

ui::TableGridView* MainBrow::grid(int page) const {
    if (page < 1 || page > kPageCount) return nullptr;
    return pages_[static_cast<size_t>(page - 1)].view;
}

ui::TableGridModel* MainBrow::model(int page) const {
    if (page < 1 || page > kPageCount) return nullptr;
    return pages_[static_cast<size_t>(page - 1)].model.get();
}

void MainBrow::rearmErrors() {
    if (errors_ != nullptr) errors_->arm();
}

void MainBrow::ensurePage(int page) {
    PageView& pv = pages_[static_cast<size_t>(page - 1)];
    dbf::WorkArea* area = pageArea(page);
    if (pv.model || area == nullptr) return;
    PageContext context{rs_, {}};
    if (errors_ != nullptr) {
        context.rearmErrors = [this] {
            if (!core::errorHandlerArmed()) return;
            rearmErrors();
        };
    }
    pv.model = std::make_unique<ui::TableGridModel>(rs_.db(), *area, pageColumns(context, page));
    if (ui::ColourRow colours = pageColours(page)) pv.model->setRowColours(std::move(colours));
    if (page == static_cast<int>(Page::Pawn) || page == static_cast<int>(Page::LayAway))
        pv.model->setRowSource([this, area] { return ticketRows(rs_, *area); });
    pv.view = new ui::TableGridView(pv.model.get());
    pv.view->setObjectName(QStringLiteral("grid%1").arg(page));
    pv.view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pv.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pv.view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pv.view->verticalHeader()->setDefaultSectionSize(18);
    pv.view->verticalHeader()->hide();
    pv.view->horizontalHeader()->setStretchLastSection(true);
    const std::vector<int> widths = columnWidths(page);
    for (size_t c = 0; c < widths.size(); ++c)
        pv.view->setColumnWidth(static_cast<int>(c), widths[c]);
    tabs_->widget(page - 1)->layout()->addWidget(pv.view);
    connect(pv.model.get(), &ui::TableGridModel::sortRefused, this, [this](int, const QString&) {
        rs_.ui().waitKey(kCannotSort + QStringLiteral("\n") + kPressAnyKey);
    });
    refresher_.add(pv.model.get(), pv.view);
}

bool MainBrow::pageHasRow(int page) {
    dbf::WorkArea* area = pageArea(page);
    if (area == nullptr) return false;
    ui::TableGridModel* m = model(page);
    if (m != nullptr && m->rowCount() > 0) return true;
    // The walked rows may not have been read yet: the first shown row in the order decides.
    const uint32_t keep = area->eof() ? 0 : area->recno();
    const bool has = area->goTop() && !area->eof();
    if (keep != 0) (void)area->goTo(keep);
    return has;
}

int MainBrow::localDbrno() const {
    const dbf::WorkArea* local = rs_.db().area("LOCAL");
    if (local == nullptr || local->eof()) return 0;
    return static_cast<int>(core::numberOf(*local, "DBRNO"));
}

void MainBrow::setLocalDbrno(int page) {
    dbf::WorkArea* local = rs_.db().area("LOCAL");
    if (local == nullptr || local->eof()) return;
    if (localDbrno() == page) return;
    core::store(*local, "DBRNO", dbf::Value::number(page));
}

bool MainBrow::bit8() const {
    const dbf::WorkArea* params = rs_.db().area("PARAMS");
    if (params == nullptr || params->eof()) return false;
    auto flags = params->field("FLAGS");
    return flags && flags->type() == dbf::ValueType::Character && core::CBit(8, flags->bytes());
}

void MainBrow::selbrowse(int page) {
    const int dbrno = localDbrno();
    if (page > 0 && page == dbrno && shownPage_ == page) return;
    if (page == 0) page = dbrno;
    if (page < 1 || page > kPageCount) page = 1;  // a station record that names no page
    // The page being left remembers its row.
    if (!alias_.empty() && rs_.brno >= 1 && rs_.brno <= kPageCount) {
        if (dbf::WorkArea* left = pageArea(rs_.brno))
            rs_.brrec[static_cast<size_t>(rs_.brno)] = left->eof() ? 0 : left->recno();
    }
    const PageSpec& spec = pageSpec(page);
    ctrlMRow_->setVisible(true);
    ctrlM2Row_->setVisible(true);
    ensurePage(page);
    dbf::WorkArea* area = pageArea(page);
    if (area != nullptr) {
        core::check(rs_.db().select(spec.table));
        if (area->filterText() != spec.filter) core::check(area->setFilter(spec.filter));
    }
    alias_ = spec.table;
    setWindowTitle(spec.caption);
    for (size_t i = 0; i < 4; ++i) {
        ctrlM_[i]->setText(spec.buttons[i]);
        bool shown = !spec.buttons[i].isEmpty();
        if (page == static_cast<int>(Page::Pawn) && i == 3) shown = bit8();
        ctrlM_[i]->setVisible(shown);
    }
    ctrlmcount_ = spec.ctrlmcount;
    // With no transaction open the page's own keys work: a page with fewer buttons, left after a
    // transaction, has not taken them (F2 bound, so the focus rule binds none). A ticked
    // store-transfer box keeps the Merch page to "Buy".
    const bool transferOnly = page == static_cast<int>(Page::Merch) && rs_.storeTransfer;
    if (rs_.trx.items == 0 && transferOnly) {
        ctrlabel(1);
        ctrlM_[1]->setVisible(true);  // "Sell" by its button only, as the box left it
    } else if (rs_.trx.items == 0) {
        for (int n = 1; n <= ctrlmcount_; ++n)
            bindAction(n);
    }
    transfer_->setVisible(page == static_cast<int>(Page::Merch));
    if (page == static_cast<int>(Page::History) || page == static_cast<int>(Page::LayAway)) {
        if (!pageHasRow(page)) {
            ctrlMRow_->setVisible(false);
            ctrlM2Row_->setVisible(false);
        }
    } else if (page == static_cast<int>(Page::Pawn) && !pageHasRow(page)) {
        ctrlM2Row_->setVisible(false);  // "Pawn" stays for a first pawn
    }
    {
        switching_ = true;
        tabs_->setCurrentIndex(page - 1);
        switching_ = false;
    }
    setLocalDbrno(page);
    rs_.brno = page;
    shownPage_ = page;
    core::GoBrRec(rs_);
    // The page's rows afresh (its filter may have changed); the view follows the pointer.
    if (ui::TableGridModel* m = model(page)) m->reload();
    showPointer();
}

void MainBrow::showPointer() {
    ui::TableGridView* v = grid(shownPage_);
    if (v == nullptr) return;
    v->followPointer();
    if (v->isVisible()) v->setFocus();
    const QModelIndex current = v->currentIndex();
    if (current.isValid() && current.column() != 0)
        v->setCurrentIndex(v->model()->index(current.row(), 0));
}

void MainBrow::browrefresh() {
    if (shownPage_ < 1) return;
    if (pageArea(shownPage_) != nullptr) (void)rs_.db().select(pageSpec(shownPage_).table);
    ui::TableGridModel* m = model(shownPage_);
    ui::TableGridView* v = grid(shownPage_);
    if (m == nullptr || v == nullptr) return;
    // The view follows the record pointer; when that read the rows around it anew (code moved
    // the pointer far), they are not read once more.
    const uint64_t before = m->rowsReadAnew();
    v->followPointer();
    if (m->rowsReadAnew() == before) m->refreshRows();
    if (v->isVisible()) v->setFocus();
    const QModelIndex current = v->currentIndex();
    if (current.isValid() && current.column() != 0) v->setCurrentIndex(m->index(current.row(), 0));
}

void MainBrow::MBrefresh() {
    if (isVisible()) browrefresh();
    showTrxList();
}

void MainBrow::settag(int column) {
    ui::TableGridModel* m = model(shownPage_);
    ui::TableGridView* v = grid(shownPage_);
    if (m == nullptr || v == nullptr) return;
    dbf::WorkArea& area = m->area();
    const bool atEnd = area.eof() || area.bof();
    if (dbf::Status s = m->sortByColumn(column); !s) {
        rs_.ui().waitKey(kCannotSort + QStringLiteral("\n") + kPressAnyKey);
        return;
    }
    if (atEnd) (void)area.goTop();
    v->followPointer();
}

void MainBrow::tabClicked(int page) {
    if (page == shownPage_ || page < 1 || page > kPageCount) return;
    if (rs_.trx.items == 0) {
        selbrowse(page);
        return;
    }
    // During a pawn, new pawns and re-pawns of one customer share one ticket.
    const bool pawn = rs_.trx.trxtypeno == *trxTypeNumber(TrxType::Pawn);
    const int history = static_cast<int>(Page::History);
    const int pawnPage = static_cast<int>(Page::Pawn);
    if (pawn && shownPage_ == pawnPage && page == history) {
        selbrowse(history);
        ctrlabel(2);
    } else if (pawn && shownPage_ == history && page == pawnPage) {
        selbrowse(pawnPage);
        ctrlabel(1);
    }
    // Any other click leaves the page in front (the tab was put back already).
}

// ---- buttons and keys ----

void MainBrow::unbindKey(int key) {
    rs_.ui().hotKeys().unbind(fkey(key));
}

void MainBrow::bindAction(int n) {
    rs_.ui().hotKeys().bind(
        fkey(n + 1),
        [this, n] {
            ui::BusyGuard busy;
            if (steps_.transx) steps_.transx(n);
        },
        keyName("transx", n));
}

void MainBrow::bindStat(int request) {
    rs_.ui().hotKeys().bind(
        fkey(request), [this, request] { stat(request); }, keyName("stat", request));
}

void MainBrow::ctrlabel(int n) {
    if (n >= 1 && n <= 4) {
        for (int i = 1; i <= 4; ++i) {
            ctrlM_[static_cast<size_t>(i - 1)]->setVisible(i == n);
            if (i != n) unbindKey(i + 1);
        }
        bindAction(n);
    } else if (n <= -1 && n >= -4) {
        ctrlM_[static_cast<size_t>(-n - 1)]->setVisible(false);
        unbindKey(-n + 1);
    }
}

void MainBrow::ctrlabel() {
    const bool pawnPage = shownPage_ == static_cast<int>(Page::Pawn);
    for (int i = 1; i <= 4; ++i) {
        bool shown = i <= ctrlmcount_;
        if (pawnPage && i == 4) shown = bit8();
        ctrlM_[static_cast<size_t>(i - 1)]->setVisible(shown);
    }
    // F5 is bound on the Pawn page whatever bit 8 says; the dispatcher ignores it there.
    for (int i = 1; i <= ctrlmcount_; ++i)
        bindAction(i);
    for (int request = 6; request <= 9; ++request)
        bindStat(request);
}

void MainBrow::stat(int request) {
    if (rs_.maccess < 1) return;
    // A lower command whose part is not built in says so, whatever page is shown.
    const bool wired = (request == 6 && steps_.onhand) || (request == 7 && steps_.details) ||
                       (request == 8 && steps_.search) || request == 9;
    if (!wired) {
        static const QString names[] = {QStringLiteral("On Hand"), QStringLiteral("Details"),
                                        QStringLiteral("Search")};
        if (request >= 6 && request <= 8)
            (void)core::MBox(rs_.ui(), core::notAvailableText(names[request - 6]));
        return;
    }
    ui::BusyGuard busy;  // the forms it opens run while the refresh waits
    dbf::WorkArea* area = rs_.db().selected();
    if (area == nullptr) return;
    auto count = area->recordCount();
    if (!count || *count == 0) return;
    switch (request) {
        case 6:
            if (steps_.onhand) steps_.onhand();
            break;
        case 7:
            if (steps_.details) steps_.details(area->alias());
            break;
        case 8:
        case 9: {
            if (request == 8) {
                steps_.search();
            } else {
                const std::string order = defaultOrderOf(area->alias());
                if (order.empty()) break;
                core::check(area->setOrder(order));
            }
            // The rows in the new order (refreshRows keeps the old one); the view follows.
            for (int p = 1; p <= kPageCount; ++p)
                if (pageArea(p) == area && model(p) != nullptr) {
                    model(p)->reload();
                    grid(p)->followPointer();
                }
            break;
        }
        default:
            break;
    }
}

void MainBrow::actionButton(int n) {
    ui::BusyGuard busy;
    if (steps_.transx) steps_.transx(n);
    // A store transfer-in: one click takes in every line of the file; the last line posts and
    // closes it.
    if (n != 1 || shownPage_ != static_cast<int>(Page::Merch) || !transfer_->isChecked()) return;
    while (steps_.transx) {
        dbf::WorkArea* file = rs_.db().area("Transfer");
        if (file == nullptr || file->eof()) break;
        const uint32_t before = file->recno();
        steps_.transx(1);
        file = rs_.db().area("Transfer");
        if (file != nullptr && !file->eof() && file->recno() == before) break;  // no progress
    }
}

void MainBrow::lowerButton(int request) {
    if (rs_.maccess < 1) return;
    ui::BusyGuard busy;
    if (shownPage_ >= 1 && pageArea(shownPage_) != nullptr)
        core::check(rs_.db().select(pageSpec(shownPage_).table));
    stat(request);
    browrefresh();
}

void MainBrow::gotFocus() {
    ui::HotKeys& keys = rs_.ui().hotKeys();
    if (rs_.trx.items == 0 && !keys.isBound(fkey(2))) {
        for (int n = 1; n <= 4; ++n)
            keys.bind(
                fkey(n + 1), [this, n] { actionButton(n); }, keyName("transx", n));
    }
    if (rs_.trx.items == 0 && !keys.isBound(fkey(6))) {
        for (int request = 6; request <= 9; ++request)
            keys.bind(
                fkey(request), [this, request] { lowerButton(request); }, keyName("stat", request));
    }
    rearmErrors();
}

void MainBrow::focusChanged(QWidget* old, QWidget* now) {
    const bool wasInside = old != nullptr && (old == this || isAncestorOf(old));
    const bool isInside = now != nullptr && (now == this || isAncestorOf(now));
    if (isInside && !wasInside) gotFocus();
}

void MainBrow::transferToggled(bool on) {
    rs_.storeTransfer = on;
    if (on) {
        ctrlabel(1);
        ctrlM_[1]->setVisible(true);  // "Sell" by its button only
    } else {
        ctrlabel();
    }
}

void MainBrow::setTransferEnabled(bool enabled) {
    transfer_->setEnabled(enabled);
}

// ---- the transaction panel ----

bool MainBrow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == trxVar_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            toggleLine(trxVar_->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int MainBrow::firstVisibleAction() const {
    for (int n = 1; n <= 4; ++n)
        if (ctrlM_[static_cast<size_t>(n - 1)]->isVisibleTo(ctrlMRow_)) return n;
    return 0;
}

void MainBrow::toggleLine(int line) {
    if (!trxWin_->isEnabled() || line < 0 || line >= trxVar_->count()) return;
    QListWidgetItem* item = trxVar_->item(line);
    QString text = item->text();
    if (text.isEmpty()) text = QStringLiteral(" ");
    const auto recno = static_cast<uint32_t>(line + 1);
    const bool struck = text.startsWith(QLatin1Char('-'));
    core::check(struck ? restoreLine(rs_, recno) : strikeLine(rs_, recno));
    text[0] = struck ? QLatin1Char(' ') : QLatin1Char('-');
    item->setText(text);
    auto& lines = rs_.trx.trxarray;
    if (static_cast<size_t>(line) < lines.size() && !lines[static_cast<size_t>(line)].empty())
        lines[static_cast<size_t>(line)][0] = struck ? ' ' : '-';
    if (steps_.TrxTotals) steps_.TrxTotals(shownPage_, firstVisibleAction());
    trxVar_->clearSelection();
}

void MainBrow::showTrxList() {
    const int current = trxVar_->currentRow();
    trxVar_->clear();
    if (rs_.trx.items == 0) return;
    for (const std::string& line : rs_.trx.trxarray)
        if (!line.empty()) trxVar_->addItem(os::decodeText(line));
    if (current >= 0 && current < trxVar_->count()) {
        trxVar_->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    }
}

void MainBrow::setFeeSet(int set) {
    rs_.trx.msetno = set;
    if (dbf::WorkArea* trx = rs_.db().area("TRX")) {
        auto changed = trx->replaceFor({{"SET_NO", dbf::Value::number(set)}});
        core::check(changed.status());
    }
    setNo_->setText(QString::number(set));
}

void MainBrow::setNoDown() {
    setFeeSet(std::max(1, rs_.trx.msetno - 1));
}

void MainBrow::setNoUp() {
    setFeeSet(std::min(rs_.trx.msetnomax, rs_.trx.msetno + 1));
}

namespace {

// Free rows of the ticket in PAWN, through its trx_no tag (no pointer moves).
int freeTicketRows(core::RunState& rs, const std::string& ticket) {
    dbf::WorkArea* pawn = rs.db().area("PAWN");
    if (pawn == nullptr) return 0;
    dbf::Order* order = pawn->store().findOrder("trx_no");
    const int trxstn = dbf::findColumn(pawn->columns(), "TRXSTN");
    const int trxNo = dbf::findColumn(pawn->columns(), "TRX_NO");
    int count = 0;
    dbf::Row row;
    auto isFree = [&](uint32_t recno) {
        if (!pawn->store().read(recno, row) || row.deleted) return false;
        const dbf::Value& stn = row.values[static_cast<size_t>(trxstn)];
        const dbf::Value& no = row.values[static_cast<size_t>(trxNo)];
        return no.bytes() == ticket && stn.number() == 0;
    };
    if (trxstn < 0 || trxNo < 0) return 0;
    if (order == nullptr) {
        auto total = pawn->recordCount();
        for (uint32_t r = 1; total && r <= *total; ++r)
            if (isFree(r)) ++count;
        return count;
    }
    auto key = order->encodeSearch(dbf::Value::character(ticket), true);
    if (!key) return 0;
    for (auto entry = order->lowerBound(*key); entry && *entry && (*entry)->key == *key;
         entry = order->after(**entry))
        if (isFree((*entry)->recno)) ++count;
    return count;
}

}  // namespace

void MainBrow::calcFees() {
    ui::BusyGuard busy;
    core::WaitWindowScope wait(rs_, QStringLiteral("Getting Fees..."));
    dbf::WorkArea* trx = rs_.db().area("TRX");
    dbf::Decimal subtotal;
    std::optional<TrxType> type;
    auto total = trx != nullptr ? trx->recordCount() : dbf::Result<uint32_t>(0u);
    const uint32_t keep = trx != nullptr && !trx->eof() ? trx->recno() : 0;
    for (uint32_t r = 1; trx != nullptr && total && r <= *total; ++r) {
        core::check(trx->goTo(r));
        if (trx->deleted()) continue;
        subtotal += core::decimalOf(*trx, "TRXVAL");
        if (!type) type = trxTypeFromName(core::textOf(*trx, "TRX_TYPE"));
    }
    if (keep != 0) (void)trx->goTo(keep);
    if (!type) return;  // every line struck out
    const int still = freeTicketRows(rs_, rs_.trx.platrx);
    if (still > 0 &&
        !core::CHECKBOX(rs_.ui(),
                        QStringLiteral("There are still ") + QString::number(still) +
                            QStringLiteral(" items in inventory list for this transaction. Do you "
                                           "want to exclude those and calculate fees now??"),
                        QStringLiteral("YN"), 2))
        return;
    if (steps_.chargeFees) steps_.chargeFees(*type, subtotal);
    core::waitwin(rs_);  // computed: the wait gives way to the fee list
    if (steps_.feelist) steps_.feelist(*type);
    // Frozen: the list no longer changes; only TrxPrint and Cancel remain.
    trxWin_->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{calcFees_, setNoDown_, setNoUp_, setNo_, setNoLabel_})
        w->hide();
    if (*type == TrxType::Pawn) ctrlabel(-1);
    if (*type == TrxType::Paymt) ctrlabel(-2);
    if (*type == TrxType::Redeem) ctrlabel(-3);
}

void MainBrow::prepareTrxPanel(const TrxPanel& panel) {
    trxWin_->setEnabled(true);
    trxWin_->setTitle(QString::fromStdString(panel.title));
    header_->setText(os::decodeText(rs_.trx.trxheader));
    trxVar_->clear();
    ctrlM2Row_->setVisible(panel.secondButtonRow);
    if (!panel.functionKeysF6toF9)
        for (int request = 6; request <= 9; ++request)
            unbindKey(request);
    if (panel.enlargeMain) setFixedHeight(kTrxHeight);
    calcFees_->setVisible(panel.chargesFees);
    for (QWidget* w : std::initializer_list<QWidget*>{setNoDown_, setNoUp_, setNo_, setNoLabel_})
        w->setVisible(panel.feeSetArrows);
    setNo_->setText(QString::number(rs_.trx.msetno));
}

void MainBrow::clearTotals() {
    totals_->clear();
}

void MainBrow::bindPrintAndCancel() {
    ui::HotKeys& keys = rs_.ui().hotKeys();
    keys.bind(
        QKeyCombination(Qt::Key_F11), [this] { trxPrint_->click(); }, QStringLiteral("TrxPrint"));
    keys.bind(
        QKeyCombination(Qt::Key_Escape), [this] { cancel_->click(); }, QStringLiteral("Cancel"));
    for (QWidget* w : std::initializer_list<QWidget*>{trxPrint_, cancel_, f11Label_, escLabel_})
        w->show();
    showTrxList();
}

void MainBrow::showAfterPosting() {
    if (shownPage_ >= 1 && pageArea(shownPage_) != nullptr)
        core::check(rs_.db().select(pageSpec(shownPage_).table));
    core::GoBrRec(rs_);
    showPointer();
}

void MainBrow::endTrxPanel() {
    setFixedHeight(kHeight);
    for (QWidget* w :
         std::initializer_list<QWidget*>{calcFees_, setNoDown_, setNoUp_, setNo_, setNoLabel_,
                                         trxPrint_, cancel_, f11Label_, escLabel_})
        w->hide();
    trxWin_->setEnabled(true);
    trxVar_->clear();
    header_->clear();
    ctrlM2Row_->setVisible(true);
    {
        const QSignalBlocker block(transfer_);
        transfer_->setChecked(false);
    }
    rs_.storeTransfer = false;
    transfer_->setEnabled(true);
    ctrlabel();
    ui::HotKeys& keys = rs_.ui().hotKeys();
    keys.unbind(QKeyCombination(Qt::Key_F11));
    keys.bindSwallow(QKeyCombination(Qt::Key_Escape));
}

}  // namespace kelvora::transactions
