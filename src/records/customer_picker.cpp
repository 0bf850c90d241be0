#include "records/customer_picker.h"

#include <functional>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/photo_store.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/seek_exact.h"
#include "core/table_access.h"
#include "platform/os/code_page.h"
#include "records/customer_files.h"

namespace kelvora::records {

namespace {

using core::check;

// Pads with blanks or cuts to exactly n bytes, which keeps list columns aligned and lets the
// second part of a compound key start at a fixed place.
std::string cut(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

// Walks the rows whose `tag` key is `number` (deleted rows included) and asks `keeps` of each.
bool anyRowOf(dbf::SessionSettings& settings, dbf::WorkArea& area, const std::string& tag,
              int number, const std::function<bool(const dbf::WorkArea&)>& keeps) {
    check(area.setOrder(tag));
    if (!core::seekExact(settings, area, dbf::Value::number(number), true)) return false;
    for (; !area.eof(); check(area.skip(1))) {
        // Rows with equal keys lie next to each other in tag order, so the first different number
        // ends the walk. The tag's name is also used as the field's name here, so pass only tags
        // named after the field they index.
        if (core::numberOf(area, tag) != number) break;
        if (keeps(area)) return true;
    }
    return false;
}

}  // namespace

PickerLayout pickerLayout(int mode) {
    static const QString kChooses =
        QStringLiteral("(Double click or Enter on list selects and exits.)");
    static const QString kCustomers = QStringLiteral("CustomersVendors.htm");
    switch (mode) {
        case 1:
            return {true, true, true, true, true, {}, kCustomers};
        case 2:
            return {true, true, true, false, false, {}, kCustomers};
        case 3:
            return {false, false, false, true, true, kChooses, QStringLiteral("DuplicateScan.htm")};
        // Mode 0 and any number outside 1 to 3 give the choose-only layout.
        default:
            return {false, false, false, true, true, kChooses, kCustomers};
    }
}

std::string listLine(const std::string& lname, const std::string& fname, int vendNo,
                     const std::string& phone, const std::string& postal) {
    std::string number = std::to_string(vendNo);
    if (number.size() < 7) number.insert(0, 7 - number.size(), ' ');
    return cut(lname, 22) + cut(fname, 14) + number + " " + cut(phone, 12) + " " +
           core::trimBoth(postal);
}

std::string fshowline(const dbf::WorkArea& vendors) {
    if (vendors.eof()) return {};
    const auto raw = [&](const char* f) { return core::rawTextOrEmpty(vendors, f); };
    return listLine(raw("LNAME"), raw("FNAME"),
                    static_cast<int>(core::numberOf(vendors, "VEND_NO")), raw("PHONE_NO1"),
                    raw("POSTAL_ZIP"));
}

bool typeAhead(core::RunState& rs, dbf::WorkArea& vendors, const std::string& letters) {
    const uint32_t before = vendors.recno();
    check(vendors.setOrder("LFNAME"));
    if (letters.empty()) return false;
    if (core::seekExact(rs.db().settings(), vendors,
                        dbf::Value::character(core::upperAscii(core::trimBoth(letters))), false))
        return true;
    check(vendors.goTo(before));
    return false;
}

bool ordersearch(core::RunState& rs, dbf::WorkArea& vendors, const std::string& value,
                 const std::string& tag) {
    const std::string oldOrder = vendors.orderName();
    const uint32_t before = vendors.recno();
    const bool wasEof = vendors.eof();
    check(vendors.setOrder(tag));
    bool found = false;
    if (tag == "VEND_NO" || tag == "vend_no") {
        bool whole = false;
        const double number = QString::fromStdString(core::trimBoth(value)).toDouble(&whole);
        found =
            whole && core::seekExact(rs.db().settings(), vendors, dbf::Value::number(number), true);
    } else {
        // Typed text is compared literally: no character has a wildcard meaning.
        found = core::seekExact(rs.db().settings(), vendors, dbf::Value::character(value), false);
    }
    if (found) return true;
    rs.ui().transient(QString::fromStdString(tag) + QStringLiteral(": ") + os::decodeText(value) +
                      QStringLiteral(" Not found - possible duplicate merged"));
    check(vendors.setOrder(oldOrder));
    if (wasEof) {
        check(vendors.goBottom());
        check(vendors.skip(1));
    } else {
        check(vendors.goTo(before));
    }
    return false;
}

bool firstNameSearch(core::RunState& rs, dbf::WorkArea& vendors, const std::string& lname,
                     const std::string& text) {
    const uint32_t before = vendors.recno();
    const std::string name = core::trimBoth(lname);
    const std::string first = core::upperAscii(core::trimBoth(text));
    check(vendors.setOrder("LFNAME"));
    // LFNAME is the 30-character last name then the first name: the rows of one last name
    // whose first name begins with the text start at that key.
    if (core::seekExact(rs.db().settings(), vendors, dbf::Value::character(cut(name, 30) + first),
                        false)) {
        if (core::textOf(vendors, "LNAME") == name) return true;
    }
    core::MBox(rs.ui(), QStringLiteral("First name: ") + os::decodeText(first) +
                            QStringLiteral(" not found for ") + os::decodeText(name));
    check(vendors.goTo(before));
    return false;
}

std::optional<std::string> relatedTable(core::RunState& rs, int number) {
    struct Check {
        const char* table;
        bool byCustomer;  // seek cust_no as well as vend_no
        bool byQuantity;  // open while its quantity is above 0 (otherwise: not deleted)
    };
    static const Check kChecks[] = {
        {"HISTORY", true, false}, {"MERCH", false, true}, {"PAWN", false, false},
        {"LAYAWAY", true, true},  {"FALOG", true, false},
    };
    core::ExactLookup lookup(rs.db().settings());
    for (const Check& c : kChecks) {
        if (!rs.db().area(c.table) && !core::tableExists(rs, c.table)) continue;
        core::Borrow borrowed(rs, c.table);
        dbf::WorkArea& area = borrowed.area();
        check(area.setFilter(""));
        const auto keeps = [&](const dbf::WorkArea& row) {
            return c.byQuantity ? !row.deleted() && core::numberOf(row, "QTY") > 0 : !row.deleted();
        };
        const bool hit =
            (c.byCustomer && anyRowOf(rs.db().settings(), area, "cust_no", number, keeps)) ||
            anyRowOf(rs.db().settings(), area, "vend_no", number, keeps);
        if (hit) return std::string(c.table);
    }
    return std::nullopt;
}

bool deleteCustomer(core::RunState& rs, dbf::WorkArea& vendors) {
    if (vendors.eof()) return false;
    if (rs.maccess < 4) {
        core::MBox(rs.ui(), QStringLiteral("Delete requires level 4 access"),
                   QStringLiteral("Notice!"));
        return false;
    }
    const uint32_t recno = vendors.recno();
    const int number = static_cast<int>(core::numberOf(vendors, "VEND_NO"));
    const std::string fname = core::textOf(vendors, "FNAME");
    const std::string lname = core::textOf(vendors, "LNAME");
    if (auto table = relatedTable(rs, number)) {
        check(vendors.goTo(recno));
        core::MBox(rs.ui(),
                   QStringLiteral("Cannot delete Customer/Vendor! Related data still exists in ") +
                       QString::fromStdString(*table) + QStringLiteral(" inventory database"),
                   QStringLiteral("Notice!"));
        return false;
    }
    check(vendors.goTo(recno));
    const int answer =
        core::MBox(rs.ui(),
                   QStringLiteral("Delete ") + os::decodeText(fname) + QStringLiteral(" ") +
                       os::decodeText(lname) + QStringLiteral(" from list?"),
                   QStringLiteral("Notice:"), ui::box::kOkCancel | ui::box::kDefaultSecond);
    if (answer != static_cast<int>(ui::Button::Ok)) return false;
    check(vendors.deleteRow());
    check(vendors.flush());
    if (const dbf::Status s = eraseCustomerFiles(photoFolder(rs), number); !s)
        (void)core::MBox(rs.ui(), core::photoFailureText(s), QStringLiteral("Notice:"));
    // The neighbouring row: the next one, or the one before at the end of the list.
    check(vendors.skip(1));
    if (vendors.eof()) check(vendors.goBottom());
    return true;
}

}  // namespace kelvora::records
