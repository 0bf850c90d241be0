#include "transactions/numbering/pawnbuy_numbers.h"

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/table_access.h"
#include "platform/dbf/record_vars.h"
#include "platform/dbf/table.h"
#include "platform/os/program_error.h"
#include "transactions/bills/bill_tables.h"

namespace kelvora::transactions {

namespace {

constexpr const char* kTable = "TRXPBNUM";

// Made with an exclusive create (a table that exists is never touched) and its two tags, while
// the caller holds the PARAMS lock, so a second station finds it whole.
void createWhenMissing(core::RunState& rs) {
    if (rs.db().area(kTable) != nullptr || core::tableExists(rs, kTable)) return;
    const core::TableDefinition def = trxPbNumTable();
    const std::string path = rs.datapath + def.name;
    auto made = dbf::Table::create(path, def.fields);
    if (!made) {
        if (made.status().code() == dbf::ErrorCode::AlreadyExists) return;
        core::check(made.status());
    }
    core::check(made->close());
    dbf::AreaOpenOptions exclusive;
    exclusive.exclusive = true;
    auto opened = rs.db().open(path, exclusive);
    core::check(opened.status());
    for (const auto& tag : def.tags)
        core::check((*opened)->store().createTag(
            {tag.name, tag.key, tag.forCondition, tag.descending, false}));
    core::check(rs.db().close(def.name));
}

}  // namespace

long long takePawnBuyNumber(core::RunState& rs, const std::string& trxNo) {
    core::Borrow params(rs, "PARAMS");
    dbf::WorkArea& area = params.area();
    core::HeldRecordLock lock(rs, area);
    core::check(lock.status());
    createWhenMissing(rs);
    const auto number = static_cast<long long>(core::numberOf(area, "PAWNBUY_NO"));
    {
        core::Borrow numbers(rs, kTable);
        dbf::WorkArea& table = numbers.area();
        // Filled as it is appended, so no reader (and no crash) ever meets it blank.
        dbf::Record row;
        row.set("TRX_NO", dbf::Value::character(trxNo));
        row.set("PAWNBUY_NO", dbf::Value::number(static_cast<double>(number)));
        core::check(dbf::appendFrom(table, row).status());
        core::check(table.flush());
    }
    core::check(area.replace("PAWNBUY_NO", dbf::Value::number(static_cast<double>(number + 1))));
    core::check(area.flush());
    lock.release();
    return number;
}

}  // namespace kelvora::transactions
