#include "records/change_log.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/users_catalogue.h"
#include "core/workarea_stack.h"
#include "platform/dbf/table.h"

namespace kelvora::records {

namespace fs = std::filesystem;

namespace {

using core::check;

fs::path dataFolder(core::RunState& state) {
    if (!state.datapath.empty()) return fs::path(state.datapath);
    const auto& folders = state.db().folders();
    return folders.empty() ? fs::current_path() : fs::path(folders.front());
}

dbf::DateTime stamp(const QDateTime& now) {
    const QDate d = now.date();
    return {static_cast<int32_t>(dbf::Date::fromYmd(d.year(), d.month(), d.day()).jd),
            now.time().msecsSinceStartOfDay()};
}

// Builds an empty AMD with its tags in a private folder, then links its files into the data
// folder: a link refuses an existing name, so of two stations creating it at once only one table
// is ever there, and it is there whole (index first, record file last).
dbf::Status buildAndPlace(core::RunState& state, const fs::path& folder, bool& placed) {
    placed = false;
    const core::TableDefinition def = changeLogDefinition();
    const fs::path work = folder / ("AMD.NEW." + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directory(work);
    const std::string path = (work / "AMD.DBF").string();
    {
        auto created = dbf::Table::create(path, def.fields);
        if (!created) return created.status();
        if (dbf::Status s = created->close(); !s) return s;
    }
    dbf::AreaOpenOptions options;
    options.exclusive = true;
    options.alias = "AMDNEW";
    auto opened = state.db().open(path, options);
    if (!opened) return opened.status();
    for (const auto& t : def.tags)
        if (dbf::Status s =
                (*opened)->store().createTag({t.name, t.key, t.forCondition, t.descending, false});
            !s)
            return s;
    if (dbf::Status s = state.db().close("AMDNEW"); !s) return s;
    std::error_code ec;
    fs::create_hard_link(work / "AMD.CDX", folder / "AMD.CDX", ec);
    if (!ec) {
        fs::create_hard_link(work / "AMD.DBF", folder / "AMD.DBF", ec);
        placed = !ec;
    }
    fs::remove_all(work);
    return {};
}

void createChangeLog(core::RunState& state) {
    const fs::path folder = dataFolder(state);
    dbf::Status held = core::withCatalogueHeld(state, [&](dbf::WorkArea* rebuild) -> dbf::Status {
        if (state.db().findTableFile((folder / "AMD").string())) return {};  // made meanwhile
        // Holding the catalogue, nobody else is making it: an index alone is left by a creation
        // that stopped half-way.
        if (rebuild) fs::remove(folder / "AMD.CDX");
        bool placed = false;
        if (dbf::Status s = buildAndPlace(state, folder, placed); !s) return s;
        if (!placed || !rebuild) return {};
        return core::writeCatalogueRow(*rebuild, changeLogDefinition(),
                                       (folder / "AMD.CDX").string());
    });
    // Without a catalogue the table is still made; anything else is a real failure.
    if (!held.ok() && held.code() != dbf::ErrorCode::NotFound) check(held);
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

void registerRecordTables(core::TableCatalog& catalog) {
    catalog.add(changeLogDefinition());
}

void addmoddel(core::RunState& state, const std::string& trxNo, const std::string& itemNo,
               int userNo, const std::string& action) {
    const fs::path folder = dataFolder(state);
    const std::string path = (folder / "AMD").string();
    if (!state.db().findTableFile(path)) {
        core::savedb(state);
        createChangeLog(state);
        core::restoredb(state);
    }
    auto found = state.db().findTableFile(path);
    check(found.status());
    core::UseFile(state, *found);
    dbf::WorkArea& amd = *state.db().selected();
    auto added = amd.appendBlank();
    check(added.status());
    check(amd.replace({{"DATE_TIME", dbf::Value::dateTime(stamp(state.clock().now()))},
                       {"TRX_NO", dbf::Value::character(trxNo)},
                       {"ITEM_NO", dbf::Value::character(itemNo)},
                       {"USER_NO", dbf::Value::number(userNo)},
                       {"ACTION", dbf::Value::character(action.substr(0, kActionWidth))}}));
    core::EndFile(state, *found, true);
}

}  // namespace kelvora::records
