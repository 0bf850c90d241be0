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
    dbf::Decimal amount;    // the fee, rounded to cents, whether charged or not
    std::string name;       // FEES.fee_name, as stored
};

// The open transaction of the main window's list (0 items: none is open). Posting resets the line
// count, the type, the ticket and the charges for the next one.
struct TransactionState {
    // Lines entered: the dispatcher adds one, goods in/out take a cancelled one off, posting,
    // scrap and a login put 0; the window, the line forms, labels, the menu, the login check and
    // m.items read it.
    int items = 0;
    // Ticket of the pawn or layaway row the transaction started from ("000000": none): set by the
    // dispatcher's first line, reset by posting; the window's ticket look-ups and m.platrx read it.
    std::string platrx = "000000";
    // Number of the open transaction's type (0: none): set by StartTrx, reset by posting; the
    // lines, the window's pawn check and m.trxtypeno read it.
    int trxtypeno = 0;
    // The list's lines as text, one per item: StartTrx empties it, SaveResetTrx puts each line's
    // fields; the window's list reads it.
    std::vector<std::string> trxarray = {std::string()};
    // Fee set in use: OpenDats (first FEES row), StartTrx (the pawn's set), the window's set
    // buttons and GetCurr set it; the charges, the bill, posting's SET_NO and m.msetno read it.
    int msetno = 1;
    // Highest markup set in FEES: set by noteMarkupSetMax (at start-up and after the fee editor);
    // the window's set buttons and StartTrx's panel read it.
    int msetnomax = 1;
    // The set's other fees, by fee number: set by FeeCharg, saved and put back around a bill; the
    // bill's slots and the posted fee rows read it.
    std::array<FeeLine, 9> feedata{};
    // Sum of the fees of feedata not excluded: set by FeeCharg, reset by posting; the bill, its
    // slots and posting's "Fees" row read it.
    dbf::Decimal feetotal;
    // Markup charge of the transaction: FeeCharg, GetCurr (with mprioramt) and the bill (from the
    // loan-charge cursor) set it, posting resets it; the bill reads it.
    dbf::Decimal loancharge;
    // Per other fee 1..9, 'T' excluded or 'F' charged, 10th 'T' once chosen: FeeCharg, GetCurr
    // and the bill set it, posting resets it; FeeCharg and the posted FEES_COND read it.
    std::string feed = "TTTTTTTTTF";
    // Days charged, as GetCurr last counted them: set by the charge list and the bill; GetCurr
    // (asked only to return it) and the bill's slots read it.
    int nendstart = 0;
    // Declared with the others; nothing sets or reads it yet.
    dbf::Decimal ypercrate;
    // Sum of PRIORAMT over the lines not struck out: set by GetCurr, reset by posting; GetCurr
    // (into loancharge) and the bill's slot s5 read it.
    dbf::Decimal mprioramt;
    // Amount a payment carries forward: only posting resets it (0); the bill reads it.
    dbf::Decimal forward;
    // "Charges/Fees" has computed the charges (the fee list may have changed them since): set by
    // its computation, reset by posting; the bill then charges them as they stand.
    bool feesListed = false;
    // The refund is a special one (its history row is not a sale): set and read by goods in.
    bool spref = false;
    // Ticket of the row a pawn or layaway transaction started from: set by the dispatcher's first
    // line; the bill reads it.
    std::vector<std::string> origtrx = {std::string()};
    // Date of that row (a pawn's loan date, a layaway's date): set with origtrx; the bill reads it.
    std::vector<dbf::Date> origdatec = {dbf::Date{}};
    // The customer's hold and pawn notice: set by CustPawnsv, emptied by goods in; the goods-in
    // item form shows it.
    std::string custpawns;
    // Description of the category chosen last: set by the category chooser; the fee editor's
    // FEE_DESC and the category program read it.
    std::string tempdesc0;
    // Declared with the others; nothing sets or reads it yet.
    int objectnum = 0;
    // Number of the fingerprint just captured ("00": none): set from the fingerprint program's
    // output, back to "00" once the customer's file has it; the customer entry reads it.
    std::string cfpno = "00";

    // The open transaction's list (its lines are trxarray): the header as the list shows it. The
    // named value "TrxHeader" holds only its first 50 characters, too few for most types. Set by
    // StartTrx; the window's list header reads it.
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
    RunHooks hooks;
    bool mainWindowOpen = false;        // the main window exists
    bool starting = false;              // the start-up runs (a close request stops it)
    std::vector<WorkAreaEntry> useEnd;  // the work-area stack (bottom first)
    bool useEndCreated = false;
    // Scratch values, no meaning across calls: declareGlobals empties them; no procedure sets or
    // reads them yet.
    std::string temps;     // text
    dbf::Decimal tempno;   // a number, exact (an amount may pass here)
    dbf::Decimal tempno2;  // a second number, exact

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
