#pragma once
// The customer list of the mailing labels and the activity list: one line per VENDORS row
// (`sfield`), the list's heading, its orders and the activity print's footer.

#include <QDate>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dbf/workarea.h"
#include "platform/ui/date_format.h"

namespace kelvora::reports {

// The heading of the label screen's list; the activity list's has no leading two blanks.
inline constexpr std::string_view kCustomerListHeading =
    "  Name                           CustNo  Phone        Actv Totl LastTrx    Type";

enum class CustomerOrder { LastName, CustNo, Phone, LastTrx };

// The list line of the current VENDORS row: the mark ("x ", two blanks, or nothing in the
// activity list), the name cut or padded to 30, the number, the first 12 characters of the first
// phone, the open pawns, the total of the four counters, the last transaction's date and type.
// Empty at the end of the table.
[[nodiscard]] std::string sfield(const dbf::WorkArea& vendors, std::string_view mark,
                                 const ui::DateFormat& dates);

// The same line from a VENDORS row read elsewhere (a grid's row): `field` gives a field's value
// by name, nullptr when there is none.
using CustomerField = std::function<const dbf::Value*(std::string_view name)>;
[[nodiscard]] std::string customerLine(const CustomerField& field, std::string_view mark,
                                       const ui::DateFormat& dates);

// The heading with or without the mark's column.
[[nodiscard]] std::string customerListHeading(bool withMarks);

// The name of an order as the activity print's footer says it.
[[nodiscard]] std::string orderName(CustomerOrder order);

// The activity print's footer: the day, what is listed and the order.
[[nodiscard]] std::string activityFooter(const ui::DateFormat& dates, const QDate& today,
                                         CustomerOrder order);

}  // namespace kelvora::reports
