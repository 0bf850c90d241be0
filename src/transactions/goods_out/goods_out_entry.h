#pragma once
// The goods-out item entry invgo: one line of a sale (also the store transfer-out), a new layaway,
// a layaway sale or a layaway part payment, from the current row of the main window's Merch or
// LayAway page. It claims a layaway row for this station, prices the line, shows the invgo form (or
// skips it for a quick entry), takes the stock under a record lock and stores the line in TRX.
// Every way out that stores nothing gives the claim back, takes the line back (ending the
// transaction with its last line) and leaves the hot keys as they were found.

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

#include "core/run_state.h"
#include "transactions/goods_out/goods_out_amounts.h"
#include "transactions/lines/start_trx.h"

namespace kelvora::transactions {

// What the form edits and the entry stores.
struct GoodsOutLine {
    GoodsOutAmounts amounts;
    int64_t custNo = 0;
    bool firstLine = true;  // the transaction's first line: the customer can be chosen
    bool quick = false;     // skipscreen: no form
    QDate dueDate;
    QString location;
    QString memo;
    int auth = 0;  // the level this line may sell at (the user's, or an override's)
};

// "Sale", "Lay Away", "Lay Away Sale", "Lay Away Payment".
[[nodiscard]] QString goodsOutTitle(GoodsOutKind kind);

class GoodsOutEntry {
  public:
    struct Steps {
        // Runs the invgo form over the entry: 1 OK, 2 Cancel. Empty: the form of this program.
        std::function<int(GoodsOutEntry& entry)> runForm{};
        // Ends the transaction whose last line was taken back.
        std::function<void()> endTrx{};
        TrxWindow* window = nullptr;
        // The quick sale's customer picker: the number chosen, 0 for none. Empty: an input box.
        std::function<int64_t(core::RunState& rs)> pickCustomer{};
        // The form's "Select" (the register's picker, choose only): the number chosen, 0 for
        // none. Empty: "Select" stays disabled.
        std::function<int64_t(core::RunState& rs)> selectCustomer{};
        // The form's "New" (the register's entry form for a new customer): its number, 0 when it
        // was left without saving. Empty: "New" stays disabled.
        std::function<int64_t(core::RunState& rs)> newCustomer{};
        // The form's "Details" on a customer found in VENDORS (which stands on the row): the
        // register's entry form for that customer. Empty: nothing opens.
        std::function<void(core::RunState& rs)> editCustomer{};
        // The override window (Ctrl+O): the level it grants. Empty: Ovride.
        std::function<int(core::RunState& rs)> override{};
    };

    GoodsOutEntry(core::RunState& rs, Steps steps);

    // The entry of `kind` (1..4) for the line the dispatcher counted in items.
    void invgo(int kind);

    // --- what the form calls
    [[nodiscard]] core::RunState& rs() noexcept { return rs_; }
    [[nodiscard]] GoodsOutLine& line() noexcept { return line_; }
    [[nodiscard]] GoodsOutKind kind() const noexcept { return line_.amounts.kind; }
    [[nodiscard]] const Steps& steps() const noexcept { return steps_; }
    // The line's values into the record variables, then into the workstation record.
    void saveLocal();
    // A customer typed by number: loaded with GetCusDet2. Not in the register: the transient
    // "Customer not found in Database!" and the previous number stays (false).
    bool chooseCustomer(int64_t number);
    // Ctrl+O: the override's level becomes this line's auth.
    void runOverride();

  private:
    void storeVariables();
    [[nodiscard]] std::string sourceAlias() const;
    // The line taken back: the layaway claim released, items lowered, the empty transaction ended.
    void dropLine(bool claimed);

    core::RunState& rs_;
    Steps steps_;
    GoodsOutLine line_;
    uint32_t recno_ = 0;
};

// The quick sale's picker until the register's picker joins: the customer's number typed.
[[nodiscard]] int64_t pickCustomerByNumber(core::RunState& rs);

}  // namespace kelvora::transactions
