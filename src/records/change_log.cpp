#include "records/change_log.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/users_catalogue.h"
#include "core/workarea_stack.h"
#include "platform/dbf/env.h"
#include "platform/dbf/replace_file.h"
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

dbf::Status linkFailed(const fs::path& target, const std::error_code& ec) {
    return {dbf::ErrorCode::IoError, "Cannot create " + target.string() + ": " + ec.message()};
}

// Builds an empty AMD with its tags in the private folder `work`.
dbf::Status buildEmpty(core::RunState& state, const fs::path& work) {
    const core::TableDefinition def = changeLogDefinition();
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
    return state.db().close("AMDNEW");
}

// Links the built files into the data folder: a link refuses an existing name, so even without a
// catalogue to take turns by, two stations never both place a table, and the record file comes
// last, so whoever finds AMD finds it whole.
// Both files are on stable storage before their names appear, and the names before anyone is told.
dbf::Status place(const fs::path& work, const fs::path& folder) {
    for (const char* name : {"AMD.CDX", "AMD.DBF"})
        if (dbf::Status s = dbf::syncFile((work / name).string()); !s) return s;
    std::error_code ec;
    fs::create_hard_link(work / "AMD.CDX", folder / "AMD.CDX", ec);
    // Another station placed its own meanwhile: theirs stands.
    if (ec)
        return ec == std::errc::file_exists ? dbf::Status{} : linkFailed(folder / "AMD.CDX", ec);
    fs::create_hard_link(work / "AMD.DBF", folder / "AMD.DBF", ec);
    if (ec && ec != std::errc::file_exists) return linkFailed(folder / "AMD.DBF", ec);
    return dbf::Env::current().syncFolder(folder.string());
}

void createChangeLog(core::RunState& state) {
    const fs::path folder = dataFolder(state);
    const fs::path work = folder / ("AMD.NEW." + std::to_string(::getpid()));
    // Holding the catalogue, stations make the table one at a time.
    dbf::Status held = core::withCatalogueHeld(state, [&](dbf::WorkArea* rebuild) -> dbf::Status {
        if (state.db().findTableFile((folder / "AMD").string())) return {};  // made meanwhile
        // An index without its table is what a creation stopped half-way leaves.
        if (rebuild) fs::remove(folder / "AMD.CDX");
        if (dbf::Status s = buildEmpty(state, work); !s) return s;
        // Registered from the private copy, so the index image is that of the empty table even
        // when another station appends the moment AMD is in place.
        dbf::Status registered = rebuild ? core::writeCatalogueRow(*rebuild, changeLogDefinition(),
                                                                   (work / "AMD.CDX").string())
                                         : dbf::Status{};
        return registered.ok() ? place(work, folder) : registered;
    });
    fs::remove_all(work);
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

std::string changeLogFile(core::RunState& state) {
    const fs::path folder = dataFolder(state);
    const std::string path = (folder / "AMD").string();
    if (!state.db().findTableFile(path)) {
        core::savedb(state);
        createChangeLog(state);
        core::restoredb(state);
    }
    auto found = state.db().findTableFile(path);
    check(found.status());
    return *found;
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
