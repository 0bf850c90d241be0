#pragma once
// The run state: every value the program's procedures share for the whole run, declared at start-up
// with its start value, and the services they all use (the Ui, the clock, the database session).
// One object is made at start-up and handed down; nothing here is a global.
//
// Names follow the system's own (`items`, `maccess`, `brno`, ...), so procedures read close to
// their descriptions. Expressions (filters such as the pawn page's "m.items = 0 OR ...") see these
// values and the record variables through variable(), at every row they test.

#include <QDate>
#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_hooks.h"
#include "core/workarea_entry.h"
#include "platform/dbf/decimal.h"
#include "platform/dbf/record_vars.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/date_format.h"
#include "platform/ui/ui.h"

namespace kelvora::core {

// One other fee of the open transaction's charges (feedata, one per fee number).
struct FeeLine {
    int feeNo = 0;          // 0: no fee of this number in the set
    bool excluded = false;  // true: not charged
    dbf::Decimal amount;
    std::string name;  // FEES.fee_name, as stored
};

// The open transaction of the main window's list (0 items: none is open).
struct TransactionState {
    int items = 0;
    std::string platrx = "000000";
    int trxtypeno = 0;
    std::vector<std::string> trxarray = {std::string()};
    int msetno = 1;
    int msetnomax = 1;
    std::array<FeeLine, 9> feedata{};
    dbf::Decimal feetotal;
    dbf::Decimal loancharge;
    std::string feed = "TTTTTTTTTF";
    int nendstart = 0;
    dbf::Decimal ypercrate;
    dbf::Decimal mprioramt;
    dbf::Decimal forward;
    bool spref = false;
    std::vector<std::string> origtrx = {std::string()};
    std::vector<dbf::Date> origdatec = {dbf::Date{}};
    std::string custpawns;
    std::string tempdesc0;
    int objectnum = 0;
    std::string cfpno = "00";

    // The open transaction's list (its lines are trxarray): the header as the list shows it. The
    // named value "TrxHeader" holds only its first 50 characters, too few for most types.
    std::string trxheader;
};

class TableCatalog;

// Thrown by RunState::endProgram: the program ends at once, with nothing else done. main catches
// it; tests catch it to see the end.
class ProgramEnded : public std::exception {
  public:
    explicit ProgramEnded(int code) : code_(code) {}
    [[nodiscard]] int code() const noexcept { return code_; }
    [[nodiscard]] const char* what() const noexcept override { return "program ended"; }

  private:
    int code_;
};

class RunState {
  public:
    RunState(ui::Ui& ui, os::Clock& clock, dbf::Session& db);
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    [[nodiscard]] ui::Ui& ui() noexcept { return ui_; }
    [[nodiscard]] os::Clock& clock() noexcept { return clock_; }
    [[nodiscard]] dbf::Session& db() noexcept { return db_; }

    // The record variables of the current entry (m.item_no, m.cust_no, ...).
    dbf::Record vars;
    TransactionState trx;

    // Run state.
    int maccess = 0;  // access level of the user logged in here (0: nobody)
    std::string mtitle;
    std::string localpath;   // the program folder, with its trailing separator
    std::string thecompany;  // the shop's name
    QDate curdate;           // today, as the run last saw it
    int errorcode = 0;
    int brno = 1;  // the main window's page: 1 HISTORY, 2 MERCH, 3 PAWN, 4 LAYAWAY
    std::array<uint32_t, 5> brrec{};  // remembered record per page (index 1..4; 0 unused)
    int brmax = 4;
    std::array<std::string, 16> dbfname{};  // 1..15: main table names by number
    std::string version = "4.00";
    const std::string crlf = "\r\n";

    // Where the run lives and what it can call.
    std::string datapath;                   // the data folder, with its trailing separator
    const TableCatalog* catalog = nullptr;  // the shop's table definitions, when known
    RunHooks steps;
    bool mainWindowOpen = false;        // the main window exists
    bool starting = false;              // the start-up runs (a close request stops it)
    std::vector<WorkAreaEntry> useEnd;  // the work-area stack (bottom first)
    bool useEndCreated = false;
    std::string temps;                        // scratch, no meaning across calls
    dbf::Decimal tempno;                      // numeric scratch, exact (amounts pass here)
    dbf::Decimal tempno2;

    // Called by endProgram before it throws ProgramEnded (production: close the tables, quit).
    std::function<void(int code)> onProgramEnd;
    // The status line at the top of the main screen (who is logged in where); empty in tests.
    std::function<void(const QString& text)> showStatusLine;
    // Writes on the main screen's background (writescreen); empty in tests.
    std::function<void(int row, int column, const QString& text)> writeScreen;
    // Ends the program at once.
    [[noreturn]] void endProgram(int code = 0);

    // The procedure library's state.
    bool programEnding = false;  // Cancel in the error box ran: the program is ending
    bool storeTransfer = false;  // the main window's store-transfer box is ticked
    ui::CenturyRule centuryRule = ui::defaultCentury;  // two-digit years typed into dates

    // A program value by name, for expressions: the run and transaction values expressions name,
    // then the record variables. Names compare case-insensitively; nullopt when unknown.
    [[nodiscard]] std::optional<dbf::Value> variable(std::string_view name) const;

    // Blanks the record variables and resets the transaction and run values to their start
    // values (the first step of a start).
    void declareGlobals();

  private:
    ui::Ui& ui_;
    os::Clock& clock_;
    dbf::Session& db_;
};

}  // namespace kelvora::core
