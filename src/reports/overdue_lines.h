#pragma once
// The lines of the overdue list: PawnTemp with the list's own columns and tags, one line per open
// pawn or layaway row due in a days window (a heading line opening each window and kind), and
// PawnTemp2 with each loaded ticket's principal sum and the amount that clears it today. A pawn
// ticket is priced as a redeem of all its lines through TRX, which is empty again afterwards.

#include <QDate>
#include <set>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/decimal.h"
#include "reports/report_pattern.h"

namespace kelvora::reports {

inline constexpr const char* kPawnTemp2 = "PawnTemp2";
inline constexpr const char* kPawnKind = "Pawn ";
inline constexpr const char* kLayawayKind = "LayAw";
inline constexpr int kOverdueLineWidth = 110;

enum class OverdueKind { Pawn, Layaway };

// The lowest and highest days window the box takes.
inline constexpr int kFirstWindow = -31;
inline constexpr int kLastWindow = 31;

// What a data line shows, by column.
struct OverdueItem {
    QDate due;
    std::string itemNo;
    std::string desc;
    std::string location;
    std::string name;
    std::string phone;
};

// The line's text: due date (two-digit year), item number, description, location, customer name
// and phone in their columns.
[[nodiscard]] std::string overdueLine(const OverdueItem& item);
// The heading line of a window and kind; `opening` for the window loaded when the list opens.
[[nodiscard]] std::string overdueHeading(OverdueKind kind, int window, bool opening);
// Whether a row due on `due` belongs to window `window` seen on `today`.
[[nodiscard]] bool dueInWindow(const QDate& due, const QDate& today, int window);

// Both cursors for the life of the list, closed at its end.
class OverdueLists {
  public:
    explicit OverdueLists(core::RunState& rs);
    ~OverdueLists();
    OverdueLists(const OverdueLists&) = delete;
    OverdueLists& operator=(const OverdueLists&) = delete;

    [[nodiscard]] dbf::WorkArea& lines() { return temp_.area(); }
    [[nodiscard]] dbf::WorkArea& tickets() { return *tickets_; }

    [[nodiscard]] bool loaded(int window) const { return windows_.count(window) > 0; }
    // Loads a window's pawns then layaways (once); `opening` loads the first window, whose lines
    // all start unticked.
    void load(int window, bool opening = false);

    // PawnTemp2's sums of a ticket (zero when it was not loaded).
    [[nodiscard]] dbf::Decimal totalPrincipal(const std::string& trxNo);
    [[nodiscard]] dbf::Decimal totalNowDue(const std::string& trxNo);

  private:
    void loadPawns(int window, bool opening);
    void loadLayaways(int window, bool opening);
    void addTicket(const std::string& trxNo, const dbf::Decimal& principal,
                   const dbf::Decimal& nowDue);
    [[nodiscard]] std::string phoneOf(int custNo);

    core::RunState& rs_;
    PawnTemp temp_;
    dbf::WorkArea* tickets_ = nullptr;
    dbf::WorkArea* vendors_ = nullptr;  // while a window loads
    std::set<int> windows_;
};

// Whether a PawnTemp line is a heading (no row behind it).
[[nodiscard]] bool headingLine(const dbf::WorkArea& lines);

}  // namespace kelvora::reports
