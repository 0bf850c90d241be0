#pragma once
// The `search` program and its form "Search By:": the boxes and buttons of the page's searches
// over the main window's table, the client list of "List ...", and on the History and Pawn pages
// the Pawn/Buy number translation. A search that finds its row closes the screen; a miss keeps it
// open with the focus on the control that started it.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "core/run_state.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/number_mask.h"
#include "platform/ui/text_controls.h"

namespace kelvora::transactions {

class SearchForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit SearchForm(core::RunState& rs, QWidget* parent = nullptr);

    [[nodiscard]] ui::TextBox* itemBox() const { return itemNo_; }
    [[nodiscard]] ui::TextBox* trxBox() const { return trxNo_; }
    [[nodiscard]] ui::TextBox* serialBox() const { return serNo_; }
    [[nodiscard]] ui::MaskedNumberEdit* custBox() const { return custNo_; }
    [[nodiscard]] ui::MaskedNumberEdit* vendBox() const { return vendNo_; }
    [[nodiscard]] QCheckBox* listTran() const { return listTran_; }
    [[nodiscard]] ui::OptionGroup* searchPBnum() const { return searchPBnum_; }
    [[nodiscard]] QLabel* lblPBtrx() const { return lblPBtrx_; }
    [[nodiscard]] ui::TextBox* pawnBuyBox() const { return pawnBuyNo_; }
    [[nodiscard]] QPushButton* categoryButton() const { return description_; }
    [[nodiscard]] QPushButton* serialCategoryButton() const { return serialCategory_; }
    [[nodiscard]] QPushButton* trxDateButton() const { return trxDate_; }
    [[nodiscard]] QPushButton* dueDateButton() const { return dueDate_; }
    [[nodiscard]] QPushButton* selectCustButton() const { return selectCust_; }
    [[nodiscard]] QPushButton* selectVendButton() const { return selectVend_; }
    [[nodiscard]] QPushButton* exitButton() const { return exit_; }
    [[nodiscard]] const std::string& sercategory() const { return sercategory_; }
    // The control a miss gave the focus to last (offscreen no widget takes the focus).
    [[nodiscard]] QWidget* focusedAfterMiss() const { return focused_; }

    // Enter in each white box.
    void enterItem();
    void enterTrx();
    void enterSerial();
    void enterCust() { enterClient(true); }
    void enterVend() { enterClient(false); }
    void enterPawnBuy();
    // The buttons.
    void pressTrxDate();
    void pressDueDate();
    void pressCategory();
    void pressSerialCategory();
    void pressSelectCust() { selectClient(true); }
    void pressSelectVend() { selectClient(false); }
    void pressExit() { done(0); }
    // A click on the check box (ticking runs the search of the box that holds a number).
    void clickListTran(bool ticked);
    void choosePawnBuy(int choice);

  private:
    // Closes on a hit, else gives the focus back to the control that started the search.
    void finish(bool found, QWidget* from);
    void enterClient(bool customer);
    void selectClient(bool customer);
    // The category chooser in choose mode, the open entry's m.cost_ea and tempdesc0 kept.
    std::string chooseCategory();

    core::RunState& rs_;
    std::string table_;
    std::string sercategory_;
    QWidget* focused_ = nullptr;
    ui::TextBox* itemNo_;
    ui::TextBox* trxNo_;
    ui::TextBox* serNo_;
    ui::MaskedNumberEdit* custNo_;
    ui::MaskedNumberEdit* vendNo_;
    QCheckBox* listTran_;
    ui::OptionGroup* searchPBnum_;
    QLabel* lblPBtrx_;
    ui::TextBox* pawnBuyNo_;
    QPushButton* description_;
    QPushButton* serialCategory_;
    QPushButton* trxDate_;
    QPushButton* dueDate_;
    QPushButton* selectCust_;
    QPushButton* selectVend_;
    QPushButton* exit_;
};

// The `search` program: the form over the selected table, modal, until it closes.
void search(core::RunState& rs);

}  // namespace kelvora::transactions
