// The customer list's line and heading, and the activity print's footer of each order.

#include "reports/customer_list_line.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/dbf/session.h"
#include "records/vendors_table.h"

namespace kelvora::reports {
namespace {

using dbf::Value;

class CustomerListLineTest : public ::testing::Test {
  protected:
    CustomerListLineTest() {
        std::vector<dbf::ColumnInfo> columns;
        for (const dbf::FieldSpec& f : records::vendorsTable().fields)
            columns.push_back({f.name, f.type, f.width, f.decimals});
        auto made = session.createCursor("VENDORS", columns);
        EXPECT_TRUE(made.ok());
        vendors = *made;
    }
    void customer(int no, const char* lname, const char* fname, const char* mi, const char* phone,
                  std::array<int, 4> counters, const QDate& last, const char* type) {
        ASSERT_TRUE(vendors->appendBlank().ok());
        const auto set = [&](const char* name, const Value& v) {
            ASSERT_TRUE(vendors->replace(name, v).ok()) << name;
        };
        set("VEND_NO", Value::number(no));
        set("LNAME", Value::character(lname));
        set("FNAME", Value::character(fname));
        set("MI", Value::character(mi));
        set("PHONE_NO1", Value::character(phone));
        const char* names[] = {"ACTIVE", "REDEEMED", "DELINQUENT", "BUY_ONLY"};
        for (size_t i = 0; i < 4; ++i)
            set(names[i], Value::number(counters[i]));
        if (last.isValid())
            set("LAST_DATE", Value::date(dbf::Date{static_cast<int32_t>(last.toJulianDay())}));
        set("LAST_TTYPE", Value::character(type));
    }

    dbf::Session session;
    dbf::WorkArea* vendors = nullptr;
    ui::DateFormat dates{ui::DateOrder::MDY};
};

TEST_F(CustomerListLineTest, TheLineOfEachCustomerAndTheEnd) {
    customer(104, "SMITH", "JOHN", "Q", "555-123-456789", {2, 5, 1, 3}, QDate(2026, 12, 3), "Pawn");
    customer(1234, "  LEE ", "ANN", " ", "555-0101", {0, 0, 0, 1}, QDate(), "Buy");
    customer(7, "VANDERBILT-WORTHINGTON", "ALEXANDRA", "M", "", {0, 0, 0, 0}, QDate(2027, 1, 4),
             "");
    struct Case {
        uint32_t recno;
        const char* mark;
        const char* line;
    };
    const Case cases[] = {
        {1, "x ",
         "x SMITH, JOHN Q                     104  555-123-4567   2   11  12/03/2026 Pawn  "},
        {2, "  ",
         "  LEE, ANN                         1234  555-0101       0    1    /  /     Buy   "},
        {3, "", "VANDERBILT-WORTHINGTON, ALEXAN      7                 0    0  01/04/2027       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recno);
        ASSERT_TRUE(vendors->goTo(c.recno).ok());
        EXPECT_EQ(sfield(*vendors, c.mark, dates), c.line);
    }
    ASSERT_TRUE(vendors->goBottom().ok());
    ASSERT_TRUE(vendors->skip().ok());
    EXPECT_EQ(sfield(*vendors, "x ", dates), "");
}

TEST_F(CustomerListLineTest, TheHeadingsLineUpWithTheLines) {
    EXPECT_EQ(customerListHeading(true),
              "  Name                           CustNo  Phone        Actv Totl LastTrx    Type");
    EXPECT_EQ(customerListHeading(false),
              "Name                           CustNo  Phone        Actv Totl LastTrx    Type");
    customer(104, "SMITH", "JOHN", "Q", "555-1234", {2, 5, 1, 3}, QDate(2026, 12, 3), "Pawn");
    ASSERT_TRUE(vendors->goTop().ok());
    const std::string line = sfield(*vendors, "x ", dates);
    const std::string heading = customerListHeading(true);
    // Each heading word starts over its column ("LastTrx" over the date, "Type" over the type).
    EXPECT_EQ(line.find("555-1234"), heading.find("Phone"));
    EXPECT_EQ(line.find("12/03/2026"), heading.find("LastTrx"));
    EXPECT_EQ(line.find("Pawn"), heading.find("Type"));
}

TEST_F(CustomerListLineTest, TheActivityFooterNamesTheOrder) {
    const QDate today(2027, 1, 5);
    const std::pair<CustomerOrder, const char*> cases[] = {
        {CustomerOrder::LastName, "Last Name"},
        {CustomerOrder::CustNo, "Cust/Vend No"},
        {CustomerOrder::Phone, "Phone No"},
        {CustomerOrder::LastTrx, "Last Trx Date"},
    };
    for (const auto& [order, name] : cases)
        EXPECT_EQ(activityFooter(dates, today, order),
                  std::string("01/05/2027 All Customers/Vendors/Suppliers Sorted by ") + name);
}

}  // namespace
}  // namespace kelvora::reports
