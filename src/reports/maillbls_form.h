#pragma once
// The customer list screen: the customers numbered above 99 as `sfield` lines over the borrowed
// VENDORS (only the rows on screen are read), the last-name, number and phone searches and
// "Sort by:". In label mode ("Mail Label Printout Selection Screen") every customer starts
// marked, marks change one by one or all at once, and "Print Labels" prints an address label per
// marked customer; in report mode ("Customer/Vendor Activity") "Print" prints the list and closes.

#include <QString>
#include <cstdint>
#include <vector>

#include "core/print_report.h"
#include "core/run_state.h"
#include "platform/ui/form.h"
#include "reports/customer_list_line.h"

class QComboBox;
class QPushButton;

namespace kelvora::ui {
class GridRefresher;
class TableGridModel;
class TableGridView;
class TextBox;
}  // namespace kelvora::ui

namespace kelvora::reports {

enum class CustomerListMode { Labels, Activity };

class MaillblsForm final : public ui::Form {
    Q_OBJECT
  public:
    // `vendors`: the borrowed VENDORS, filtered to the listed customers.
    MaillblsForm(core::RunState& state, dbf::WorkArea& vendors, CustomerListMode mode,
                 core::PrintServices* print, QWidget* parent = nullptr);

    [[nodiscard]] ui::TableGridView* list() const { return view_; }
    [[nodiscard]] ui::TextBox* lastNameBox() const { return lastName_; }
    [[nodiscard]] ui::TextBox* numberBox() const { return number_; }
    [[nodiscard]] ui::TextBox* phoneBox() const { return phone_; }
    [[nodiscard]] QComboBox* sortBox() const { return sort_; }
    [[nodiscard]] CustomerOrder order() const { return order_; }
    [[nodiscard]] QString heading() const;
    // The list line of a shown row, as on screen.
    [[nodiscard]] QString lineAt(int row) const;
    [[nodiscard]] int lineCount() const;
    // Whether the customer of this VENDORS record number is marked (a customer the list has not
    // seen yet gets the mode's starting mark).
    [[nodiscard]] bool marked(uint32_t recno) const;

    // The searches as run when their box is left with text.
    void lastNameLeft();
    void numberLeft();
    void phoneLeft();
    void sortChosen(CustomerOrder order);

    void toggleMark();  // double click
    void markAll();
    void unmarkAll();
    void pressViewDetails();
    void pressPrintLabels();
    void pressPrint();
    void pressExit() { done(0); }

  protected:
    void onOpen() override;
    void onClose() override;

  private:
    void setOrder(CustomerOrder order);
    void showOrder(CustomerOrder order);
    void searched(bool found, const QString& notFound, CustomerOrder before, uint32_t recno);
    void redraw();
    void setEveryMark(bool on);
    [[nodiscard]] std::string markText(uint32_t recno) const;

    core::RunState& state_;
    dbf::WorkArea& vendors_;
    CustomerListMode mode_;
    core::PrintServices* print_;
    CustomerOrder order_ = CustomerOrder::LastName;
    bool lastTrxBuilt_ = false;
    mutable std::vector<char> marks_;  // by record number - 1; grows as rows appear
    ui::DateFormat dates_;
    ui::TableGridModel* model_ = nullptr;
    ui::TableGridView* view_ = nullptr;
    ui::GridRefresher* refresher_ = nullptr;
    ui::TextBox* lastName_ = nullptr;
    ui::TextBox* number_ = nullptr;
    ui::TextBox* phone_ = nullptr;
    QComboBox* sort_ = nullptr;
};

}  // namespace kelvora::reports
