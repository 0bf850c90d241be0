#include "records/change_log.h"

#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/table_made_once.h"
#include "core/workarea_stack.h"

namespace kelvora::records {

namespace {

using core::check;

dbf::DateTime stamp(const QDateTime& now) {
    const QDate d = now.date();
    return {static_cast<int32_t>(dbf::Date::fromYmd(d.year(), d.month(), d.day()).jd),
            now.time().msecsSinceStartOfDay()};
}

}  // namespace

core::TableDefinition changeLogDefinition() {
    return {"AMD",
            {{"DATE_TIME", 'T', 8, 0},
             {"TRX_NO", 'C', 6, 0},
             {"ITEM_NO", 'C', 7, 0},
             {"USER_NO", 'N', 4, 0},
             {"ACTION", 'C', kActionWidth, 0},
             {"REASON", 'C', 20, 0}},
            {{"DATE_TIME", "DATE_TIME", "", dbf::CdxTagKind::None, false},
             {"TRX_NO", "TRX_NO", "", dbf::CdxTagKind::None, false},
             {"USER_NO", "USER_NO", "", dbf::CdxTagKind::None, false},
             {"ACTION", "ACTION", "", dbf::CdxTagKind::None, false}},
            core::TableHome::DataFolder};
}

std::string changeLogFile(core::RunState& state) {
    return core::tableMadeOnce(state, changeLogDefinition());
}

dbf::Record changeLogRow(core::RunState& state, const std::string& trxNo, const std::string& itemNo,
                         int userNo, const std::string& action) {
    dbf::Record row;
    row.set("DATE_TIME", dbf::Value::dateTime(stamp(state.clock().now())));
    row.set("TRX_NO", dbf::Value::character(trxNo));
    row.set("ITEM_NO", dbf::Value::character(itemNo));
    row.set("USER_NO", dbf::Value::number(userNo));
    row.set("ACTION", dbf::Value::character(action.substr(0, kActionWidth)));
    return row;
}

void addmoddel(core::RunState& state, const std::string& trxNo, const std::string& itemNo,
               int userNo, const std::string& action) {
    const std::string found = changeLogFile(state);
    core::UseFile(state, found);
    dbf::WorkArea& amd = *state.db().selected();
    auto added = amd.appendBlank();
    check(added.status());
    check(amd.replace({{"DATE_TIME", dbf::Value::dateTime(stamp(state.clock().now()))},
                       {"TRX_NO", dbf::Value::character(trxNo)},
                       {"ITEM_NO", dbf::Value::character(itemNo)},
                       {"USER_NO", dbf::Value::number(userNo)},
                       {"ACTION", dbf::Value::character(action.substr(0, kActionWidth))}}));
    core::EndFile(state, found, true);
}

}  // namespace kelvora::records
