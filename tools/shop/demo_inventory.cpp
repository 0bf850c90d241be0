#include "demo_inventory.h"

#include <initializer_list>
#include <vector>

#include "config/category_code.h"
#include "config/workstation_tables.h"
#include "platform/dbf/session.h"
#include "platform/os/paths.h"

namespace kelvora::shop {

namespace {

using dbf::FieldAssignment;
using dbf::Status;
using dbf::Value;

Value text(const std::string& s) {
    return Value::character(s);
}
Value num(double n) {
    return Value::number(n);
}

// Turns distances in days into date values around one fixed day, so that every row of a run counts
// from the same `today`.
struct Dates {
    QDate today;
    [[nodiscard]] Value ago(int days) const {
        // Julian day numbers count days without gaps, so plain subtraction crosses month and year
        // ends correctly: 1 day before 1 March 2026 is 28 February.
        return Value::date(dbf::Date{static_cast<int32_t>(today.toJulianDay()) - days});
    }
    // A negative distance moves forward: ahead(15) is ago(-15), which subtracts -15 and lands 15
    // days after today.
    [[nodiscard]] Value ahead(int days) const { return ago(-days); }
};

// A category code from the bytes of its levels (main, sub, then brand or material, ...).
std::string category(std::initializer_list<int> levels) {
    // Each level becomes one byte, so {1, 1, 2} gives the three bytes 1, 1 and 2, not the digits
    // as text. A level must therefore fit in one byte.
    std::string code;
    for (int b : levels)
        code += static_cast<char>(b);
    // A code may have fewer levels than its field has room for, so zeroFilled completes it. Codes
    // should be made here, so that the same levels give the same bytes in every table.
    return config::zeroFilled(code);
}

// Holds one session over the folder and keeps each table open after its first row, so the many
// adds to HISTORY open it once. Failures come back as a status, and the caller has to stop on
// them.
class Tables {
  public:
    explicit Tables(const QString& folder) : folder_(folder), session_({folder.toStdString()}) {}

    // Opens the table if needed, appends a row and fills it. Fields not named in `values` stay
    // blank.
    Status add(const std::string& table, const std::vector<FieldAssignment>& values,
               bool deleted = false) {
        // A table opened by an earlier call is found under its name and used again.
        dbf::WorkArea* area = session_.area(table);
        if (area == nullptr) {
            dbf::AreaOpenOptions options;
            // The table is asked for exclusively, so the fill does not share it with a running
            // shop.
            options.exclusive = true;
            auto opened = session_.open(
                os::joinPath(folder_, QString::fromStdString(table)).toStdString(), options);
            if (!opened) return opened.status();
            area = *opened;
        }
        // The new row becomes the current one, and both replace and deleteRow below act on the
        // current row. Nothing may move the area in between.
        auto added = area->appendBlank();
        if (!added) return added.status();
        // When this fails the blank row has already been appended and stays in the table.
        if (Status s = area->replace(values); !s) return s;
        return deleted ? area->deleteRow() : Status{};
    }
    // Overwrites fields in the first row and adds none, which suits a table with a single settings
    // row. Unlike add, it opens the table without checking whether it is already open, so it is
    // meant for one that add has not used.
    Status set(const std::string& table, const std::vector<FieldAssignment>& values) {
        dbf::AreaOpenOptions options;
        options.exclusive = true;
        auto opened = session_.open(
            os::joinPath(folder_, QString::fromStdString(table)).toStdString(), options);
        if (!opened) return opened.status();
        // The position is set explicitly, since replace writes to whichever row is current.
        if (Status s = (*opened)->goTop(); !s) return s;
        return (*opened)->replace(values);
    }
    // Closes every table the session has opened and passes on the result, so a failure at closing
    // also reaches the caller.
    Status close() { return session_.closeAll(); }

  private:
    QString folder_;
    dbf::Session session_;
};

// Leaves the enclosing function with the first failed status, so it works only where a Status is
// returned. The do-while makes it one statement, usable as the body of a for without braces.
// Commas within the braces of a field list do not split the argument, because the parentheses of
// the call enclose them.
#define KELVORA_TRY(expr)                       \
    do {                                        \
        if (Status s_ = (expr); !s_) return s_; \
    } while (0)

}  // namespace

Status fillDemoInventory(const QString& folder, const QDate& today) {
    const Dates d{today};
    Tables t(folder);
    // The activity counters as the postings below would have left them: one step per
    // transaction, open pawns and layaways in `active`, the last counted one remembered.
    struct Customer {
        int no;
        const char* last;
        const char* first;
        const char* phone;
        int active;
        int buyOnly;
        int lastAgo;
        const char* lastType;
    };
    const Customer customers[] = {
        {101, "SMITH", "JOHN", "555-0101", 2, 1, 15, "Pawn"},  // the ring bought, the ticket open,
                                                               // the overdue layaway
        {102, "GARCIA", "MARIA", "555-0102", 1, 1, 3, "Buy"},  // the television, the layaway
        {103, "NGUYEN", "LINH", "555-0103", 1, 1, 1, "Buy"}};  // the handgun; the voided buy;
                                                               // the overdue ticket
    // What the police report prints of a customer, for two of them.
    struct Description {
        int no;
        const char* address;
        int born;
        const char* race;
        const char* sex;
        const char* height;  // feet and inches: 5.11 is 5'11"
        int weight, hair, eyes;
        const char* id1;
    };
    const Description described[] = {
        {101, "12 MAIN ST", 1980, "W", "M", "5.11", 180, 1, 8, "DL S530-1234-5678"},
        {103, "7 ELM AVE", 1992, "A", "F", "5.04", 120, 2, 1, "DL N210-9876-5432"}};
    for (const Customer& c : customers) {
        std::vector<FieldAssignment> fields{
            {"VEND_NO", num(c.no)},          {"LNAME", text(c.last)},
            {"FNAME", text(c.first)},        {"CITY", text("SPRINGFIELD")},
            {"STATE_PROV", text("IL")},      {"POSTAL_ZIP", text("62701")},
            {"PHONE_NO1", text(c.phone)},    {"ACTIVE", num(c.active)},
            {"BUY_ONLY", num(c.buyOnly)},    {"LAST_DATE", d.ago(c.lastAgo)},
            {"LAST_TTYPE", text(c.lastType)}};
        for (const Description& x : described) {
            if (x.no != c.no) continue;
            fields.insert(fields.end(),
                          {{"ADDRESS1", text(x.address)},
                           {"DOB", Value::date(dbf::Date::fromYmd(x.born, 3, 14))},
                           {"RACE", text(x.race)},
                           {"SEX", text(x.sex)},
                           {"HEIGHT", Value::fromDecimal(*dbf::Decimal::parse(x.height))},
                           {"WEIGHT", num(x.weight)},
                           {"HAIR_CLR", num(x.hair)},
                           {"EYE_CLR", num(x.eyes)},
                           {"ID1", text(x.id1)}});
        }
        KELVORA_TRY(t.add("VENDORS", fields));
    }

    // Merchandise: bought from customers and a store account; one sold out, one a house item.
    struct Item {
        const char* no;
        const char* trx;
        std::string cat;
        const char* desc;
        const char* memo;
        int qty;
        const char* location;
        int age;
        int vend;
        double cost;
        double retail;
    };
    const Item merch[] = {
        {"0000002", "000000", category({1}), "JEWELRY REPAIR", "", 1, "COUNTER", 0, 0, 0, 0},
        {"0000101", "000001", category({1, 1, 2}), "JEWELRY RING 14K GOLD", "Ladies band, size 7",
         1, "CASE 1", 40, 101, 80, 199},
        {"0000102", "000002", category({2, 1, 1}), "TELEVISION SONY", "42 inch, remote included", 1,
         "SHELF 3", 3, 102, 120, 249},
        {"0000103", "000002", category({33, 1, 1, 2}), "HANDGUN COLT 9MM",
         "Serial CX40211, case and two magazines", 1, "SAFE", 60, 103, 200, 450},
        {"0000104", "000001", category({3, 1, 1}), "POWER TOOLS DEWALT", "Cordless drill set", 2,
         "SHELF 1", 20, 50, 60, 129},
        {"0000105", "000001", category({3, 2, 2}), "HAND TOOLS STANLEY", "Socket set", 0, "SHELF 1",
         20, 50, 15, 39},
    };
    for (const Item& m : merch) {
        KELVORA_TRY(t.add("MERCH", {{"ITEM_NO", text(m.no)},
                                    {"TRX_NO", text(m.trx)},
                                    {"CATEGORY", text(m.cat)},
                                    {"DESC0", text(m.desc)},
                                    {"MEMO", text(m.memo)},
                                    {"QTY", num(m.qty)},
                                    {"UNIT", text("ea")},
                                    {"LOCATION", text(m.location)},
                                    {"A_DATE", d.ago(m.age)},
                                    {"VEND_NO", num(m.vend)},
                                    {"USER_NO0", num(1)},
                                    {"COST_EA", num(m.cost)},
                                    {"RETAIL_EA", num(m.retail)},
                                    {"MINIMUM_EA", num(m.cost)}}));
        if (std::string(m.trx) == "000000") continue;
        const int bought = m.qty == 0 ? 1 : m.qty;
        KELVORA_TRY(t.add("HISTORY", {{"VEND_NO", num(m.vend)},
                                      {"DATE", d.ago(m.age)},
                                      {"A_DATE", d.ago(m.age)},
                                      {"ITEM_NO", text(m.no)},
                                      {"CATEGORY", text(m.cat)},
                                      {"MEMO", text(m.memo)},
                                      {"QTY", num(bought)},
                                      {"UNIT", text("ea")},
                                      {"AMOUNT", num(m.cost * bought)},
                                      {"COST", num(m.cost * bought)},
                                      {"TRX_TYPE", text("Buy")},
                                      {"USER_NO0", num(1)},
                                      {"TRX_NO", text(m.trx)},
                                      {"WRKSTN", num(1)},
                                      {"TIME", text("10:30:00")}}));
    }
    // The sold-out socket set went in a sale.
    KELVORA_TRY(t.add("HISTORY", {{"CUST_NO", num(102)},
                                  {"DATE", d.ago(2)},
                                  {"A_DATE", d.ago(20)},
                                  {"ITEM_NO", text("0000105")},
                                  {"CATEGORY", text(category({3, 2, 2}))},
                                  {"QTY", num(1)},
                                  {"UNIT", text("ea")},
                                  {"AMOUNT", num(39)},
                                  {"PRICE", num(39)},
                                  {"COST", num(15)},
                                  {"TRX_TYPE", text("Sale")},
                                  {"USER_NO", num(1)},
                                  {"TRX_NO", text("000005")},
                                  {"WRKSTN", num(1)},
                                  {"TIME", text("15:05:00")}}));
    // The handgun is held for the police.
    KELVORA_TRY(t.add("HOLDCON", {{"ITEM_NO", text("0000103")},
                                  {"ITEMDESC", text("HANDGUN COLT 9MM")},
                                  {"VEND_NO", num(103)},
                                  {"VENDNAME", text("LINH NGUYEN")},
                                  {"CONFTYPE", num(1)},
                                  {"DATE", d.ago(5)},
                                  {"USER_NO", num(1)},
                                  {"INVENTORY", text("MERCH")},
                                  {"TRX_NO", text("000006")},
                                  {"AGENCY", text("SPRINGFIELD PD")},
                                  {"CASE", text("24-1187")}}));

    // A pawn ticket of two items.
    struct Pledge {
        const char* no;
        std::string cat;
        const char* desc;
        const char* memo;
        double principal;
    };
    const Pledge pledges[] = {
        {"0000106", category({1, 2, 1}), "JEWELRY NECKLACE 10K GOLD", "18 inch rope chain", 150},
        {"0000107", category({2, 2, 2}), "STEREO PANASONIC", "Bookshelf system", 75}};
    for (const Pledge& p : pledges) {
        KELVORA_TRY(t.add("PAWN", {{"ITEM_NO", text(p.no)},
                                   {"TRX_NO", text("000003")},
                                   {"VEND_NO", num(101)},
                                   {"VENDORNAME", text("SMITH, JOHN")},
                                   {"CATEGORY", text(p.cat)},
                                   {"DESC0", text(p.desc)},
                                   {"MEMO", text(p.memo)},
                                   {"QTY", num(1)},
                                   {"UNIT", text("ea")},
                                   {"A_DATE", d.ago(15)},
                                   {"PREV_DATE", d.ago(15)},
                                   {"DUEDATE", d.ahead(15)},
                                   {"COST", num(p.principal)},
                                   {"PRINCIPAL", num(p.principal)},
                                   {"SET_NO", num(1)},
                                   {"FEES_COND", text("TTTTTTTTTF")},
                                   {"USER_NO0", num(1)}}));
        KELVORA_TRY(t.add("HISTORY", {{"VEND_NO", num(101)},
                                      {"DATE", d.ago(15)},
                                      {"A_DATE", d.ago(15)},
                                      {"ITEM_NO", text(p.no)},
                                      {"CATEGORY", text(p.cat)},
                                      {"MEMO", text(p.memo)},
                                      {"QTY", num(1)},
                                      {"UNIT", text("ea")},
                                      {"AMOUNT", num(p.principal)},
                                      {"COST", num(p.principal)},
                                      {"TRX_TYPE", text("Pawn")},
                                      {"SET_NO", num(1)},
                                      {"USER_NO0", num(1)},
                                      {"TRX_NO", text("000003")},
                                      {"WRKSTN", num(1)},
                                      {"TIME", text("11:45:00")}}));
    }

    // A layaway with a deposit paid.
    const std::string bracelet = category({1, 3, 3});
    KELVORA_TRY(t.add("LAYAWAY", {{"ITEM_NO", text("0000108")},
                                  {"TRX_NO", text("000004")},
                                  {"CUST_NO", num(102)},
                                  {"CUSTNAME", text("GARCIA, MARIA")},
                                  {"VEND_NO", num(50)},
                                  {"CATEGORY", text(bracelet)},
                                  {"DESC0", text("JEWELRY BRACELET SILVER")},
                                  {"MEMO", text("Charm bracelet")},
                                  {"QTY", num(1)},
                                  {"UNIT", text("ea")},
                                  {"LOCATION", text("BACK")},
                                  {"DATE", d.ago(5)},
                                  {"A_DATE", d.ago(30)},
                                  {"DUEDATE", d.ahead(55)},
                                  {"PRICE_EA", num(120)},
                                  {"PRICE", num(120)},
                                  {"DEPOSIT", num(30)},
                                  {"AMTDUE", num(90)},
                                  {"COST_EA", num(45)},
                                  {"RETAIL_EA", num(120)},
                                  {"USER_NO", num(1)}}));
    KELVORA_TRY(t.add("HISTORY", {{"CUST_NO", num(102)},
                                  {"VEND_NO", num(50)},
                                  {"DATE", d.ago(5)},
                                  {"A_DATE", d.ago(30)},
                                  {"ITEM_NO", text("0000108")},
                                  {"CATEGORY", text(bracelet)},
                                  {"QTY", num(1)},
                                  {"UNIT", text("ea")},
                                  {"AMOUNT", num(30)},
                                  {"PRICE", num(120)},
                                  {"COST", num(45)},
                                  {"TRX_TYPE", text("LayAw")},
                                  {"USER_NO", num(1)},
                                  {"TRX_NO", text("000004")},
                                  {"WRKSTN", num(1)},
                                  {"TIME", text("16:20:00")}}));
    // An overdue pawn ticket of two items and an overdue layaway, both due 10 days ago.
    const Pledge overdue[] = {
        {"0000110", category({1, 2, 1}), "JEWELRY RING SILVER", "Signet ring", 40},
        {"0000111", category({2, 2, 2}), "RADIO SONY", "Clock radio", 20}};
    for (const Pledge& p : overdue)
        KELVORA_TRY(t.add("PAWN", {{"ITEM_NO", text(p.no)},
                                   {"TRX_NO", text("000008")},
                                   {"VEND_NO", num(103)},
                                   {"VENDORNAME", text("NGUYEN, LINH")},
                                   {"CATEGORY", text(p.cat)},
                                   {"DESC0", text(p.desc)},
                                   {"MEMO", text(p.memo)},
                                   {"QTY", num(1)},
                                   {"UNIT", text("ea")},
                                   {"LOCATION", text("VAULT")},
                                   {"A_DATE", d.ago(40)},
                                   {"PREV_DATE", d.ago(40)},
                                   {"DUEDATE", d.ago(10)},
                                   {"COST", num(p.principal)},
                                   {"PRINCIPAL", num(p.principal)},
                                   {"SET_NO", num(1)},
                                   {"FEES_COND", text("TTTTTTTTTF")},
                                   {"USER_NO0", num(1)}}));
    KELVORA_TRY(t.add("LAYAWAY", {{"ITEM_NO", text("0000112")},
                                  {"TRX_NO", text("000009")},
                                  {"CUST_NO", num(101)},
                                  {"CUSTNAME", text("SMITH, JOHN")},
                                  {"VEND_NO", num(50)},
                                  {"CATEGORY", text(bracelet)},
                                  {"DESC0", text("JEWELRY PENDANT GOLD")},
                                  {"QTY", num(1)},
                                  {"UNIT", text("ea")},
                                  {"LOCATION", text("BACK")},
                                  {"DATE", d.ago(40)},
                                  {"A_DATE", d.ago(70)},
                                  {"DUEDATE", d.ago(10)},
                                  {"PRICE_EA", num(80)},
                                  {"PRICE", num(80)},
                                  {"DEPOSIT", num(20)},
                                  {"AMTDUE", num(60)},
                                  {"COST_EA", num(30)},
                                  {"RETAIL_EA", num(80)},
                                  {"USER_NO", num(1)}}));

    // A voided buy, kept (grey) for the police report.
    KELVORA_TRY(t.add("HISTORY", {{"VEND_NO", num(103)},
                                  {"DATE", d.ago(1)},
                                  {"A_DATE", d.ago(1)},
                                  {"ITEM_NO", text("0000109")},
                                  {"CATEGORY", text(category({2, 1, 2}))},
                                  {"QTY", num(1)},
                                  {"UNIT", text("ea")},
                                  {"AMOUNT", num(90)},
                                  {"COST", num(90)},
                                  {"TRX_TYPE", text("Buy")},
                                  {"USER_NO0", num(1)},
                                  {"TRX_NO", text("000007")},
                                  {"PBVOID", Value::logical(true)},
                                  {"WRKSTN", num(1)},
                                  {"TIME", text("09:10:00")}}));

    // The Pawn page offers its principal payment button until the shop parameters can.
    std::string flags = core::noFlags();
    const int prpmtBit = static_cast<int>(config::ParamsFlag::ShowPrincipalPayment);
    flags[static_cast<size_t>(prpmtBit / 8)] = static_cast<char>(1 << (prpmtBit % 8));
    KELVORA_TRY(
        t.set("PARAMS",
              {{"FLAGS", text(flags)},
               {"LAST_ITEM", text("0000112")},
               {"LAST_TRX", text("000009")},
               {"HOLD_DAYS", num(10)},
               // Markups, so a buy proposes its retail and minimum and cost each follows the total.
               {"RETAIL_PC", num(100)},
               {"MIN_PC", num(50)}}));
    return t.close();
}

#undef KELVORA_TRY

}  // namespace kelvora::shop
