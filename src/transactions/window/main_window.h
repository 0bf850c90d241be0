#pragma once
// The main window MainBrow: the four inventory pages (History, Merch, Pawn, LayAway), each a grid
// over its table under the 5-second refresh, the action buttons (F2..F5) and the lower buttons
// (F6..F9), and the transaction panel TrxWin with the list of the open transaction's lines.
//
// The window only selects, shows and switches; what the buttons start is reached through
// MainWindowSteps. It takes no lock: the tables' own locks and the station soft lock guard the
// rows, and the refresh waits while a procedure runs (BusyGuard).

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "core/error_handler.h"
#include "core/run_state.h"
#include "platform/ui/grid_refresher.h"
#include "platform/ui/table_grid_view.h"
#include "transactions/lines/start_trx.h"
#include "transactions/window/main_pages.h"
#include "transactions/window/main_window_steps.h"

namespace kelvora::transactions {

class MainBrow final : public QWidget, public TrxWindow {
    Q_OBJECT
  public:
    static constexpr int kWidth = 790;
    static constexpr int kHeight = 345;     // no transaction: the panel is out of view
    static constexpr int kTrxHeight = 470;  // with the transaction panel
    static constexpr int kTrxPrintKey = Qt::Key_F11;

    // `errors`: the global error handler the focus arms (may be null in tests).
    MainBrow(core::RunState& rs, MainWindowSteps& steps, core::ErrorHandling* errors,
             QWidget* parent = nullptr);
    ~MainBrow() override;

    // ---- pages ----
    // Shows page 1 to 4; 0: the station's last page (LOCAL.dbrno).
    void selbrowse(int page);
    // Sorts the current page by the clicked column's tag, or shows why it cannot.
    void settag(int column);
    // Repaints the current page's grid (its table selected, the focus on its first column).
    void browrefresh();
    // The grid's current row on the page table's record pointer, after code moved it (Ctrl+Home,
    // Ctrl+End); nothing is read again.
    void showPointer();
    // MBrefresh: browrefresh when the window is visible, and the transaction list again.
    void MBrefresh();
    // A click on the tab of `page`: shown, or put back by the tab rules.
    void tabClicked(int page);

    // ---- buttons and keys ----
    void ctrlabel();         // the page's buttons and keys F2..F9
    void ctrlabel(int n);    // n > 0: only button n, F(n+1); n < 0: hide button -n, unbind its key
    void stat(int request);  // 6 On Hand, 7 Details, 8 Search, 9 ResetSort
    // The focus rules: F2..F5 and F6..F9 bound when unbound and no transaction is open, and the
    // error handler armed. Runs whenever the focus comes into the window.
    void gotFocus();
    // Action button n pressed (1..4), with the Buy repeat of a store transfer-in file.
    void actionButton(int n);
    // Lower button (6..9) pressed: level 1 or more, the page's table selected, then stat.
    void lowerButton(int request);

    // ---- the transaction panel ----
    // Enter on list line `line` (0-based): strikes it out or restores it.
    void toggleLine(int line);
    void setNoDown();
    void setNoUp();
    void calcFees();
    // The state after a transaction ended (posted or cancelled): height 345, panel buttons hidden,
    // lower row shown, ctrlabel(), F11 unbound, Esc ignored, Transfer cleared and enabled.
    void endTrxPanel();
    // The list again from trxarray.
    void showTrxList();
    // Disables and enables the store-transfer box (the dispatcher, at a Merch transaction).
    void setTransferEnabled(bool enabled);

    // TrxWindow
    void prepareTrxPanel(const TrxPanel& panel) override;
    void clearTotals() override;
    void bindPrintAndCancel() override;
    // The posting's end of a transaction: the panel as endTrxPanel leaves it, then the page's
    // table selected on its remembered record, and the pages read again.
    void resetTrxPanel() override { endTrxPanel(); }
    void showAfterPosting() override;
    void refreshAfterPosting() override { MBrefresh(); }

    // ---- what others read ----
    [[nodiscard]] const std::string& alias() const noexcept { return alias_; }
    [[nodiscard]] int ctrlmcount() const noexcept { return ctrlmcount_; }
    [[nodiscard]] int currentPage() const noexcept { return shownPage_; }
    [[nodiscard]] ui::TableGridView* grid(int page) const;
    [[nodiscard]] ui::TableGridModel* model(int page) const;
    [[nodiscard]] ui::GridRefresher& refresher() noexcept { return refresher_; }
    [[nodiscard]] QPushButton* actionButtonWidget(int n) const { return ctrlM_[n - 1]; }
    [[nodiscard]] QLabel* totalsLabel() const { return totals_; }
    [[nodiscard]] bool panelFrozen() const { return !trxWin_->isEnabled(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct PageView {
        std::unique_ptr<ui::TableGridModel> model;
        ui::TableGridView* view = nullptr;
    };
    void buildControls();
    void buildPanel();
    void ensurePage(int page);
    [[nodiscard]] dbf::WorkArea* pageArea(int page) const;
    [[nodiscard]] bool pageHasRow(int page);
    void setLocalDbrno(int page);
    [[nodiscard]] int localDbrno() const;
    [[nodiscard]] bool bit8() const;
    void bindAction(int n);
    void bindStat(int request);
    void unbindKey(int key);
    void focusChanged(QWidget* old, QWidget* now);
    void transferToggled(bool on);
    void setFeeSet(int set);
    [[nodiscard]] int firstVisibleAction() const;
    void rearmErrors();

    core::RunState& rs_;
    MainWindowSteps& steps_;
    core::ErrorHandling* errors_;
    std::array<PageView, kPageCount> pages_;
    ui::GridRefresher refresher_;

    std::string alias_;
    int ctrlmcount_ = 0;
    int shownPage_ = 0;  // the page on screen, 0 before the first
    bool switching_ = false;

    QTabWidget* tabs_ = nullptr;
    QLabel* sortNote_ = nullptr;
    QLabel* keyLine_ = nullptr;
    QWidget* ctrlMRow_ = nullptr;
    QWidget* ctrlM2Row_ = nullptr;
    std::array<QPushButton*, 4> ctrlM_{};
    std::array<QPushButton*, 4> ctrlM2_{};
    QCheckBox* transfer_ = nullptr;
    QPushButton* help_ = nullptr;

    QGroupBox* trxWin_ = nullptr;
    QLineEdit* header_ = nullptr;
    QListWidget* trxVar_ = nullptr;
    QLabel* strikeNote_ = nullptr;
    QLabel* totals_ = nullptr;
    QPushButton* setNoDown_ = nullptr;
    QPushButton* setNoUp_ = nullptr;
    QLineEdit* setNo_ = nullptr;
    QLabel* setNoLabel_ = nullptr;
    QPushButton* calcFees_ = nullptr;
    QPushButton* trxPrint_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* f11Label_ = nullptr;
    QLabel* escLabel_ = nullptr;
};

}  // namespace kelvora::transactions
