#pragma once
// The goods-in item form: one item's category, quantity, prices, memo sections, customer and
// photo. It shows and edits the entry's record variables; the rules live in GoodsInEntry. Boxes
// that the kind, the user's level or the line do not let change are disabled.

#include <QSet>
#include <QString>

#include "platform/ui/form.h"
#include "transactions/goods_in/goods_in.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelvora::transactions {

class InvgetForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit InvgetForm(GoodsInEntry& entry);

    // A box left after typing `text` into it: the box's rule runs (a refused value is put back).
    bool typeInto(QLineEdit* box, const QString& text);
    void typeMemo(const QString& text);
    void get();  // "Get"
    void ok();
    void cancel();
    void takePhoto(const QString& fromFile);  // "Take" with the picture the camera gave
    void erasePhoto();
    // The customer register's windows.
    void selectCustomer();
    void newCustomer();
    void customerDetails();

    // The boxes, for the person and for tests.
    QLineEdit* quantity = nullptr;
    QLineEdit* manufacturer = nullptr;
    QLineEdit* model = nullptr;
    QLineEdit* serial = nullptr;
    QLineEdit* costEach = nullptr;
    QLineEdit* cost = nullptr;
    QLineEdit* retailEach = nullptr;
    QLineEdit* retail = nullptr;
    QLineEdit* minimumEach = nullptr;
    QLineEdit* minimum = nullptr;
    QLineEdit* unit = nullptr;
    QLineEdit* location = nullptr;
    QLineEdit* price = nullptr;
    QLineEdit* customerNo = nullptr;
    QPlainTextEdit* memo = nullptr;
    QCheckBox* taxable = nullptr;
    QLabel* categoryText = nullptr;
    QLabel* customerText = nullptr;
    QLabel* custpawns = nullptr;
    QPushButton* getButton = nullptr;
    QPushButton* selectButton = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* detailsButton = nullptr;
    QPushButton* takeButton = nullptr;
    QPushButton* viewButton = nullptr;
    QPushButton* eraseButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // The box the focus was last put on by a rule (after a refusal or an OK check).
    [[nodiscard]] QWidget* focusTarget() const { return focusTarget_; }

  protected:
    void onOpen() override;

  private:
    void show();
    void applyEnterable();
    // The customer from one of the register's windows; the line's vend_no is put back first.
    void takeCustomer(const std::function<int()>& choose);
    void focusOn(QWidget* widget);
    bool leaveBox(QLineEdit* box);
    [[nodiscard]] QString shown(QLineEdit* box) const;

    GoodsInEntry& entry_;
    QWidget* focusTarget_ = nullptr;
    QSet<QLineEdit*> edited_;  // section boxes typed into since they were last left
    bool showing_ = false;
};

}  // namespace kelvora::transactions
