#pragma once
// The procedures of the customer/vendor picker, apart from its form: what each mode shows, the
// list line, the searches and the delete with its checks. The picker's list is VENDORS itself
// (never read whole), so every search is a seek on one of its tags.

#include <QString>
#include <optional>
#include <string>

#include "core/run_state.h"

namespace kelvora::records {

// The picker's modes: 0 choose only, 1 choose and maintain, 2 maintain only, 3 choose for a merge.
struct PickerLayout {
    bool addNew = false;
    bool edit = false;
    bool remove = false;
    bool select = false;
    bool listChooses = true;  // double-click or Enter chooses; false: opens Edit
    QString bottomLine;
    QString helpPage;
};
[[nodiscard]] PickerLayout pickerLayout(int mode);

inline const QString kListHeadingNames = QStringLiteral("LastName               FirstName");
inline const QString kListHeadingRest = QStringLiteral("CustNo  Phone       Postal/Zip");

// The list line of a row (fshowline): the first 22 characters of the last name, 14 of the first
// name, the number right-aligned in 7, a blank, 12 of phone 1, a blank, the postal code.
[[nodiscard]] std::string listLine(const std::string& lname, const std::string& fname, int vendNo,
                                   const std::string& phone, const std::string& postal);
[[nodiscard]] std::string fshowline(const dbf::WorkArea& vendors);

// Type-ahead: the first row in LFNAME order whose last name begins with the letters; the pointer
// stays when none does. True when found.
bool typeAhead(core::RunState& rs, dbf::WorkArea& vendors, const std::string& letters);

// ordersearch: sets `tag` and seeks `value` (the number tag exactly, the others as a prefix).
// Found: the list stays in that tag's order on the row. Not found: the transient
// tag + ": " + value + " Not found - possible duplicate merged"; order and row as before.
bool ordersearch(core::RunState& rs, dbf::WorkArea& vendors, const std::string& value,
                 const std::string& tag);

// The first-name search among the rows of the remembered last name: the first (in the current
// order) whose first name begins with `text`; none: the box "First name: TEXT not found for
// LNAME" and the row stays. Either way the order becomes LFNAME. True when found.
bool firstNameSearch(core::RunState& rs, dbf::WorkArea& vendors, const std::string& lname,
                     const std::string& text);

// The table naming the customer in a row that keeps it (HISTORY, MERCH, PAWN, LAYAWAY, FALOG), or
// nullopt when the customer may be deleted. Takes no lock.
[[nodiscard]] std::optional<std::string> relatedTable(core::RunState& rs, int number);

// Delete of the current VENDORS row with its checks, question and files. True when deleted; the
// pointer is then on the neighbouring row.
bool deleteCustomer(core::RunState& rs, dbf::WorkArea& vendors);

}  // namespace kelvora::records
