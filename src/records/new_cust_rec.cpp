#include "records/new_cust_rec.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/library_tables.h"
#include "core/lock_waiting.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/record_variable_names.h"
#include "records/customer_match.h"
#include "records/customer_numbers.h"
#include "records/vendors_table.h"

namespace kelvora::records {

namespace {

// The rows not marked deleted whose last name is the new one and that may be the same person, in
// last-name order. Read under the file lock: rows other stations are appending right now are seen
// whole or not at all.
std::vector<uint32_t> possibleDuplicates(core::RunState& rs, dbf::WorkArea& vendors) {
    const std::string lname = core::valueText(rs.vars.find(core::var::kLname));
    core::check(vendors.setOrder("lname"));
    core::check(core::lockFileWaiting(rs, vendors));
    std::vector<uint32_t> found;
    try {
        dbf::SessionSettings& settings = rs.db().settings();
        const bool exact = settings.exact;
        settings.exact = false;  // the seek finds the first row that starts with the name
        auto sought = vendors.seek(dbf::Value::character(lname));
        settings.exact = exact;
        core::check(sought.status());
        while (!vendors.eof()) {
            auto value = vendors.field("LNAME");
            core::check(value.status());
            const std::string rowName = core::valueText(&*value);
            if (rowName.compare(0, lname.size(), lname) != 0) break;
            if (rowName == lname && !vendors.deleted() && mayBeSamePerson(rs.vars, vendors))
                found.push_back(vendors.recno());
            core::check(vendors.skip(1));
        }
    } catch (...) {
        vendors.unlockAll();
        throw;
    }
    vendors.unlockAll();
    return found;
}

// Shows the warning for each possible duplicate (without any lock: the user takes their time); the
// number of the row the user chose as the same person, if any.
std::optional<int> pickedDuplicate(core::RunState& rs, dbf::WorkArea& vendors,
                                   const DuplicateWarning& dupVend) {
    for (uint32_t recno : possibleDuplicates(rs, vendors)) {
        core::check(vendors.goTo(recno));
        if (vendors.deleted()) continue;  // deleted meanwhile (a merge)
        if (!dupVend || !dupVend(rs, vendors)) continue;
        core::check(vendors.goTo(recno));  // the warning may have moved the table
        rs.vars.load(vendors);
        return static_cast<int>(core::numberOf(vendors, "VEND_NO"));
    }
    return std::nullopt;
}

bool numberTaken(dbf::WorkArea& vendors, int number) {
    auto found = vendors.seek(dbf::Value::number(number));
    core::check(found.status());
    return *found;
}

// Under the file lock, vend_no order, every row counted (deleted ones too: numbers never return).
int freeNumber(dbf::WorkArea& vendors, int selectno) {
    if (selectno >= 1 && selectno <= records::kLastHouseAccount) {
        if (selectno >= records::kFirstHouseAccount && !numberTaken(vendors, selectno))
            return selectno;
        for (int n = records::kFirstHouseAccount; n <= records::kLastHouseAccount; ++n)
            if (!numberTaken(vendors, n)) return n;
        return 0;
    }
    core::check(vendors.goBottom());
    const int highest = vendors.eof() ? 0 : static_cast<int>(core::numberOf(vendors, "VEND_NO"));
    return std::max(highest + 1, records::kFirstPerson);
}

}  // namespace

int NewCustRec(core::RunState& rs, int selectno, const DuplicateWarning& dupVend) {
    core::Borrow borrowed(rs, "VENDORS");
    dbf::WorkArea& vendors = borrowed.area();
    core::check(vendors.setFilter(""));
    if (auto same = pickedDuplicate(rs, vendors, dupVend)) return *same;

    core::check(core::lockFileWaiting(rs, vendors));
    int number = 0;
    try {
        core::check(vendors.setOrder("vend_no"));
        core::ExactLookup lookup(rs.db().settings());
        number = freeNumber(vendors, selectno);
        if (number != 0) {
            dbf::Record overrides;
            overrides.set("VEND_NO", dbf::Value::number(number));
            overrides.set("R_TRACE_", dbf::Value::character(records::kVendorsMarker));
            auto added = dbf::appendFrom(vendors, rs.vars, overrides);
            core::check(added.status());
            core::check(vendors.flush());
        }
    } catch (...) {
        vendors.unlockAll();
        throw;
    }
    vendors.unlockAll();
    if (number == 0)
        (void)core::MBox(rs.ui(),
                         QStringLiteral("All house and store account numbers (2 to 99) are in "
                                        "use. The new account was not added."),
                         QStringLiteral("Notice:"));
    return number;
}

}  // namespace kelvora::records
