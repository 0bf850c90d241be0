#include "transactions/maintenance/addmod_add.h"

#include <optional>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/run_state.h"
#include "core/seek_exact.h"
#include "core/unit_of_work.h"
#include "records/change_log.h"
#include "transactions/numbering/next_numbers.h"

namespace kelvora::transactions {

namespace {

using dbf::Value;

double localNumber(core::RunState& rs, const char* field) {
    const dbf::WorkArea* local = rs.db().area("LOCAL");
    return local != nullptr && !local->eof() ? core::numberOf(*local, field) : 0;
}

// The vendor's row, or nullopt when VENDORS no longer holds it.
std::optional<uint32_t> vendorRow(core::RunState& rs, double vendNo) {
    core::Borrow vendors(rs, "VENDORS");
    dbf::WorkArea& area = vendors.area();
    const std::string order = area.orderName();
    core::check(area.setOrder("vend_no"));
    const bool found = core::seekExact(rs.db().settings(), area, Value::number(vendNo), true);
    const uint32_t recno = area.recno();
    core::check(area.setOrder(order));
    if (!found) return std::nullopt;
    return recno;
}

}  // namespace

const char* addModTable(AddModPage page) {
    switch (page) {
        case AddModPage::Pawn:
            return "PAWN";
        case AddModPage::Layaway:
            return "LAYAWAY";
        case AddModPage::Merch:
            break;
    }
    return "MERCH";
}

std::optional<AddedRecord> addRecord(core::RunState& rs, AddModPage page) {
    dbf::Record& vars = rs.vars;
    namespace var = core::var;
    vars.set(var::kMemo, Value::character(core::trimBoth(core::varText(vars, var::kMemo))));
    if (page == AddModPage::Layaway) {
        if (const Value* day = vars.find(var::kDate)) vars.set(var::kADate, *day);
        vars.set(var::kPriceEa,
                 Value::fromDecimal(layawayPriceEach(
                     core::varDecimal(vars, var::kDeposit), core::varDecimal(vars, var::kAmtDue),
                     static_cast<int64_t>(core::varNumber(vars, var::kQty)))));
    }
    if (page == AddModPage::Pawn)
        if (const Value* day = vars.find(var::kADate)) vars.set(var::kPrevDate, *day);

    AddedRecord added;
    auto item = NextItemNo(rs);
    core::check(item.status());
    auto trx = NextTrxNo(rs);
    core::check(trx.status());
    added.itemNo = *item;
    added.trxNo = *trx;
    vars.set(var::kItemNo, Value::character(added.itemNo));
    vars.set(var::kTrxNo, Value::character(added.trxNo));

    const std::string table = addModTable(page);
    const std::optional<uint32_t> vendor = vendorRow(rs, core::varNumber(vars, var::kVendNo));
    const std::string changeLog = records::changeLogFile(rs);
    // The change log is given back as it was found, also when the unit fails.
    struct LogCloser {
        core::RunState& rs;
        const std::string& file;
        bool wasOpen;
        ~LogCloser() {
            if (!wasOpen)
                if (dbf::WorkArea* log = rs.db().areaOfTable(file))
                    (void)rs.db().close(log->number());
        }
    } closer{rs, changeLog, rs.db().areaOfTable(changeLog) != nullptr};

    core::UnitOfWork unit(rs, "The addition of item " + added.itemNo + " to " + table);
    dbf::Record free;
    free.set("TRXSTN", Value::number(0));
    const size_t row = unit.append(table, vars, free);
    if (page == AddModPage::Merch) {
        dbf::Record buy;
        buy.set(var::kTrxType, Value::character("Buy"));
        buy.set(var::kPrice, Value::number(0));
        buy.set(var::kAmount, Value::fromDecimal(core::varDecimal(vars, var::kCost)));
        buy.set(var::kTax, Value::number(0));
        buy.set("SET_NO", Value::number(0));
        if (const Value* day = vars.find(var::kADate)) buy.set(var::kDate, *day);
        buy.set(var::kCustNo, Value::number(0));
        buy.set(var::kUserNo, Value::number(0));
        buy.set("WRKSTN", Value::number(localNumber(rs, "STATION_NO")));
        buy.set("TIME",
                Value::character(
                    rs.clock().now().time().toString(QStringLiteral("HH:mm:ss")).toStdString()));
        buy.set("TRXSTN", Value::number(0));
        unit.append("HISTORY", vars, buy);
    }
    if (vendor) {
        const char* counter = page == AddModPage::Merch ? "BUY_ONLY" : "ACTIVE";
        unit.change("VENDORS", *vendor, [counter](dbf::WorkArea& v) {
            core::check(v.replace(counter, Value::number(core::numberOf(v, counter) + 1)));
            return true;
        });
    }
    unit.append(changeLog, records::changeLogRow(rs, added.trxNo, added.itemNo,
                                                 static_cast<int>(localNumber(rs, "USER_NO")),
                                                 table + " - Add "));
    const core::UnitResult written = unit.run();
    if (!written.written()) return std::nullopt;
    added.recno = unit.appended(row);
    return added;
}

}  // namespace kelvora::transactions
