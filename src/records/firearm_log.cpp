#include "records/firearm_log.h"

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/run_state.h"
#include "records/write_lock.h"

namespace kelvora::records {

namespace {

using core::check;

// Must equal the width of ITEM_NO in falogTable, or the padded key would no longer compare equal
// to the stored field.
constexpr size_t kItemNoWidth = 7;

std::string itemKey(std::string_view itemNo) {
    std::string key(core::trimBothView(itemNo).substr(0, kItemNoWidth));
    key.resize(kItemNoWidth, ' ');
    return key;
}

bool blankField(const dbf::WorkArea& area, std::string_view name) {
    auto value = area.field(name);
    check(value.status());
    switch (value->type()) {
        case dbf::ValueType::Character:
            return core::trimBothView(value->bytes()).empty();
        case dbf::ValueType::Date:
            return value->date().empty();
        default:
            return false;
    }
}

std::vector<dbf::FieldAssignment> markedValues(std::vector<dbf::FieldAssignment> values) {
    // Drops a marker the caller may have passed, so the field occurs once in the list. erase
    // returns the next element, so the iterator advances only when nothing was removed.
    for (auto it = values.begin(); it != values.end();)
        it = dbf::sameName(it->field, "R_TRACE_") ? values.erase(it) : it + 1;
    values.push_back({"R_TRACE_", dbf::Value::character(kFirearmRowMarker)});
    return values;
}

// Every field of the table: the given value, or blank.
std::vector<dbf::FieldAssignment> fullRow(const dbf::WorkArea& falog,
                                          const std::vector<dbf::FieldAssignment>& values) {
    std::vector<dbf::FieldAssignment> row;
    for (const dbf::ColumnInfo& column : falog.columns()) {
        dbf::Value value = dbf::blankValue(column);
        // If a field is given twice, the later value wins.
        for (const auto& given : values)
            if (dbf::sameName(given.field, column.name)) value = given.value;
        row.push_back({column.name, value});
    }
    return row;
}

void writeThrough(dbf::WorkArea& falog) {
    check(falog.commit());
    check(falog.flush());
}

}  // namespace

// ITEM_NO belongs to both sides, since a row started by either must be found by its item later.
// The lists are static, so the returned reference stays valid.
const std::vector<std::string>& firearmSideFields(FirearmSide side) {
    static const std::vector<std::string> acquisition = {
        "ITEM_NO",  "MANUFACT", "MODEL",   "SERIAL",  "TYPE_ACTN", "CALIBRE",
        "IMPORTER", "DATE_A",   "TRXNO_A", "VEND_NO", "NAME_A",    "FFL_A"};
    static const std::vector<std::string> disposition = {
        "ITEM_NO", "DATE_D", "TRXNO_D", "CUST_NO", "NAME_D", "FFL_4473", "FFL_TYPE"};
    return side == FirearmSide::Acquisition ? acquisition : disposition;
}

bool completesRow(const dbf::WorkArea& falog, std::string_view itemNo, FirearmSide side) {
    if (falog.eof() || falog.deleted()) return false;
    auto item = falog.field("ITEM_NO");
    check(item.status());
    if (core::trimBothView(item->bytes()) != core::trimBothView(itemNo)) return false;
    return side == FirearmSide::Acquisition
               ? blankField(falog, "DATE_A") && blankField(falog, "TRXNO_A")
               : blankField(falog, "DATE_D") && blankField(falog, "TRXNO_D");
}

uint32_t firearmRowFor(dbf::WorkArea& falog, std::string_view itemNo, FirearmSide side) {
    if (core::trimBothView(itemNo).empty()) return 0;
    check(falog.setOrder("item_no"));
    const std::string key = itemKey(itemNo);
    auto found = falog.seek(dbf::Value::character(key));
    check(found.status());
    if (!*found) return 0;
    // Item numbers fill the key, so a prefix match is the whole item number; equal keys stand in
    // record order, so the first match is the item's first row.
    while (!falog.eof()) {
        auto item = falog.field("ITEM_NO");
        check(item.status());
        if (item->bytes() != key) break;
        if (completesRow(falog, itemNo, side)) return falog.recno();
        check(falog.skip(1));
    }
    return 0;
}

// Looks at the physically last record only: with 120 records it returns 120 if that one is
// deleted, otherwise 0, whatever deleted records lie before it.
uint32_t reusableLastRecord(dbf::WorkArea& falog) {
    auto count = falog.recordCount();
    check(count.status());
    if (*count == 0) return 0;
    check(falog.goTo(*count));
    return falog.deleted() ? *count : 0;
}

// A reusable number of 0 goes straight to appending. The number is only a hint, as another station
// may have taken the record since it was looked up.
PlacedRow placeNewFirearmRow(dbf::WorkArea& falog, uint32_t reusable,
                             const std::vector<dbf::FieldAssignment>& values) {
    const std::vector<dbf::FieldAssignment> marked = markedValues(values);
    if (reusable != 0) {
        check(falog.goTo(reusable));
        // One try is enough, because appending is open as an alternative to waiting.
        WriteLock lock(falog, reusable, dbf::LockWait::OneTry);
        if (lock.status().ok()) {
            if (falog.deleted()) {  // read again under the lock
                // All fields are overwritten, as the deleted record still holds its old contents,
                // and this happens before recall so that the row does not come back with them.
                check(falog.replace(fullRow(falog, marked)));
                check(falog.recall());
                writeThrough(falog);
                return {reusable, true};
            }
        } else if (lock.status().code() != dbf::ErrorCode::LockRefused) {
            // A refused lock falls through to the append below; other lock errors are passed to
            // check instead.
            check(lock.status());
        }
    }
    dbf::Record row;
    for (const auto& v : marked)
        row.set(v.field, v.value);
    auto added = dbf::appendFrom(falog, row);
    check(added.status());
    writeThrough(falog);
    return {*added, false};
}

PlacedRow createFirearmRow(dbf::WorkArea& falog, const std::vector<dbf::FieldAssignment>& values) {
    return placeNewFirearmRow(falog, reusableLastRecord(falog), values);
}

FirearmWrite writeFirearmEntry(core::RunState& state, dbf::WorkArea& falog, const dbf::Record& vars,
                               FirearmSide side) {
    std::vector<dbf::FieldAssignment> values;
    for (const std::string& name : firearmSideFields(side)) {
        const dbf::Value* v = vars.find(name);
        if (v) values.push_back({name, *v});
    }
    const dbf::Value* item = vars.find(core::var::kItemNo);
    const std::string itemNo = item && item->type() == dbf::ValueType::Character
                                   ? std::string(item->bytes())
                                   : std::string();
    // Another station may complete the row between the search and the lock: then search again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint32_t recno = firearmRowFor(falog, itemNo, side);
        if (recno == 0) break;
        check(falog.goTo(recno));
        WriteLock lock(state, falog, recno);
        check(lock.status());
        if (!completesRow(falog, itemNo, side)) continue;
        check(falog.replace(values));
        writeThrough(falog);
        return {recno, false, false};
    }
    const PlacedRow placed = createFirearmRow(falog, values);
    return {placed.recno, true, placed.reused};
}

void loadFirearmEntry(core::RunState& state, std::string_view itemNo, FirearmSide side,
                      dbf::Record& row) {
    core::Borrow borrowed(state, "FALOG");
    dbf::WorkArea& falog = borrowed.area();
    // A filter left on the area could hide the item's rows from the search.
    check(falog.setFilter(""));
    // Clears what an earlier item left in the variables before they are filled again.
    row = {};
    const uint32_t recno = firearmRowFor(falog, itemNo, side);
    // For a disposition the open row brings the acquisition's details along, which faentry needs
    // for the 4473 line. With no open row, every column starts blank.
    if (recno != 0) {
        check(falog.goTo(recno));
        row.load(falog);
    } else {
        row.blankFor(falog.columns());
    }
}

// Borrows FALOG and clears its filter, then leaves the work to the overload that takes the area.
FirearmWrite writeFirearmEntry(core::RunState& state, FirearmSide side, const dbf::Record& row) {
    core::Borrow borrowed(state, "FALOG");
    dbf::WorkArea& falog = borrowed.area();
    check(falog.setFilter(""));
    return writeFirearmEntry(state, falog, row, side);
}

// Completes an existing row and never creates one: 0 means that no open row was found or that
// three attempts were lost. The values are written as given, without the marker that new rows get.
uint32_t closeOpenFirearmRow(core::RunState& state, std::string_view itemNo,
                             const std::vector<dbf::FieldAssignment>& values) {
    core::Borrow borrowed(state, "FALOG");
    dbf::WorkArea& falog = borrowed.area();
    check(falog.setFilter(""));
    // Another station may close the row between the search and the lock: then search again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint32_t recno = firearmRowFor(falog, itemNo, FirearmSide::Disposition);
        if (recno == 0) return 0;
        check(falog.goTo(recno));
        WriteLock lock(state, falog, recno);
        check(lock.status());
        // Tested again under the lock, so a disposition entered meanwhile is not overwritten.
        if (!completesRow(falog, itemNo, FirearmSide::Disposition)) continue;
        check(falog.replace(values));
        writeThrough(falog);
        return recno;
    }
    return 0;
}

}  // namespace kelvora::records
