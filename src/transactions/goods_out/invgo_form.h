#pragma once
// The invgo form: one goods-out line as the clerk sees and edits it. The item, its prices and the
// customer read-only; quantity, prices, deposit or payment, due date, "Taxable", location, memo and
// (on a first line) the customer's number editable by kind. A changed box runs its amount rule when
// it is left; OK runs the checks in order. It closes with 1 (OK) or 2 (Cancel, Esc).

#include <QString>
#include <map>

#include "platform/ui/date_box.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kelvora::transactions {

class GoodsOutEntry;
struct RuleResult;

class InvgoForm final : public ui::Form {
    Q_OBJECT
  public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    explicit InvgoForm(GoodsOutEntry& entry, QWidget* parent = nullptr);

    [[nodiscard]] ui::TextBox* quantityBox() const { return qty_; }
    [[nodiscard]] ui::TextBox* priceEachBox() const { return priceEa_; }
    [[nodiscard]] ui::TextBox* priceBox() const { return price_; }
    [[nodiscard]] ui::TextBox* depositBox() const { return deposit_; }
    [[nodiscard]] ui::TextBox* paymentBox() const { return payment_; }
    [[nodiscard]] ui::TextBox* customerBox() const { return custNo_; }
    [[nodiscard]] ui::DateBox* dueDateBox() const { return dueDate_; }
    [[nodiscard]] QCheckBox* taxableBox() const { return taxable_; }
    [[nodiscard]] ui::TextBox* locationBox() const { return location_; }
    [[nodiscard]] ui::MemoEdit* memoBox() const { return memo_; }
    [[nodiscard]] QPushButton* selectButton() const { return select_; }
    [[nodiscard]] QPushButton* detailsButton() const { return details_; }
    [[nodiscard]] QPushButton* okButton() const { return ok_; }
    // The box the form last sent the focus to.
    [[nodiscard]] QWidget* focusBox() const { return focus_; }
    // What a read-only box shows ("Item No", "Last Name", "Balance", ...).
    [[nodiscard]] QString shown(const QString& label) const;

    // Leaving `box`: its rule runs when its text changed since the form last showed it. False: the
    // box keeps the focus.
    bool leave(QWidget* box);
    void pressOk();
    void pressCancel() { done(kCancel); }
    void pressDetails();
    void pressSelect();
    void pressNew();

  protected:
    void onOpen() override;

  private:
    ui::TextBox* moneyBox();
    QLabel* readOnly(const QString& label, QWidget* parent);
    void place(QWidget* box);
    // Every box from the line's values.
    void showLine();
    bool apply(QWidget* box, const RuleResult& result);
    bool leaveQuantity();
    bool leaveMoney(ui::TextBox* box);
    bool leaveCustomer();
    // The line's customer from one of the register's windows; the item's vend_no is put back.
    void takeCustomer(const std::function<int64_t()>& choose);
    void takeEdits();

    GoodsOutEntry& entry_;
    ui::TextBox* qty_;
    ui::TextBox* priceEa_;
    ui::TextBox* price_;
    ui::TextBox* deposit_;
    ui::TextBox* payment_;
    ui::DateBox* dueDate_;
    QCheckBox* taxable_;
    ui::TextBox* location_;
    ui::MemoEdit* memo_;
    ui::TextBox* custNo_;
    QPushButton* select_;
    QPushButton* new_;
    QPushButton* details_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QWidget* focus_ = nullptr;
    std::map<QString, QLabel*> readOnly_;
    std::map<QWidget*, QString> shownText_;
};

// Runs the form over the entry (Ctrl+O bound inside it below level 3).
[[nodiscard]] int runInvgoForm(GoodsOutEntry& entry);

}  // namespace kelvora::transactions
