#include "reports/customer_list_line.h"

#include <deque>
#include <string>

#include "core/library_text.h"
#include "core/record_fields.h"

namespace kelvora::reports {

namespace {

std::string padOrCut(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string rightAligned(long value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

long counter(const CustomerField& field, const char* name) {
    return static_cast<long>(core::valueNumber(field(name)));
}

}  // namespace

std::string customerLine(const CustomerField& field, std::string_view mark,
                         const ui::DateFormat& dates) {
    const std::string name = core::valueText(field("LNAME")) + ", " +
                             core::valueText(field("FNAME")) + " " + core::valueText(field("MI"));
    const long total = counter(field, "ACTIVE") + counter(field, "REDEEMED") +
                       counter(field, "DELINQUENT") + counter(field, "BUY_ONLY");
    const dbf::Value* last = field("LAST_DATE");
    const QDate lastDate =
        last != nullptr && last->type() == dbf::ValueType::Date && !last->date().empty()
            ? QDate::fromJulianDay(last->date().jd)
            : QDate();
    return std::string(mark) + padOrCut(name, 30) + rightAligned(counter(field, "VEND_NO"), 7) +
           "  " + padOrCut(core::valueText(field("PHONE_NO1")), 12) +
           rightAligned(counter(field, "ACTIVE"), 4) + rightAligned(total, 5) + "  " +
           dates.text(lastDate).toStdString() + " " + core::valueRawText(field("LAST_TTYPE"));
}

std::string sfield(const dbf::WorkArea& vendors, std::string_view mark,
                   const ui::DateFormat& dates) {
    if (vendors.eof()) return {};
    std::deque<dbf::Value> read;  // stays where it is while more are read
    return customerLine(
        [&](std::string_view name) -> const dbf::Value* {
            read.push_back(core::fieldOf(vendors, name));
            return &read.back();
        },
        mark, dates);
}

std::string customerListHeading(bool withMarks) {
    return std::string(withMarks ? kCustomerListHeading : kCustomerListHeading.substr(2));
}

std::string orderName(CustomerOrder order) {
    switch (order) {
        case CustomerOrder::LastName:
            return "Last Name";
        case CustomerOrder::CustNo:
            return "Cust/Vend No";
        case CustomerOrder::Phone:
            return "Phone No";
        case CustomerOrder::LastTrx:
            return "Last Trx Date";
    }
    return {};
}

std::string activityFooter(const ui::DateFormat& dates, const QDate& today, CustomerOrder order) {
    return dates.text(today).toStdString() + " All Customers/Vendors/Suppliers Sorted by " +
           orderName(order);
}

}  // namespace kelvora::reports
