#include "core/table_made_once.h"

#include <unistd.h>

#include <filesystem>

#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/users_catalogue.h"
#include "core/workarea_stack.h"
#include "platform/dbf/env.h"
#include "platform/dbf/replace_file.h"
#include "platform/dbf/table.h"

namespace kelvora::core {

namespace fs = std::filesystem;

namespace {

fs::path dataFolder(RunState& state) {
    if (!state.datapath.empty()) return fs::path(state.datapath);
    const auto& folders = state.db().folders();
    return folders.empty() ? fs::current_path() : fs::path(folders.front());
}

dbf::Status linkFailed(const fs::path& target, const std::error_code& ec) {
    return {dbf::ErrorCode::IoError, "Cannot create " + target.string() + ": " + ec.message()};
}

// Builds the empty table with its tags in the private folder `work`.
dbf::Status buildEmpty(RunState& state, const TableDefinition& def, const fs::path& work) {
    fs::remove_all(work);
    fs::create_directory(work);
    const std::string path = (work / (def.name + ".DBF")).string();
    {
        auto created = dbf::Table::create(path, def.fields);
        if (!created) return created.status();
        if (dbf::Status s = created->close(); !s) return s;
    }
    dbf::AreaOpenOptions options;
    options.exclusive = true;
    options.alias = def.name + "NEW";
    auto opened = state.db().open(path, options);
    if (!opened) return opened.status();
    for (const auto& t : def.tags)
        if (dbf::Status s =
                (*opened)->store().createTag({t.name, t.key, t.forCondition, t.descending, false});
            !s)
            return s;
    return state.db().close(options.alias);
}

// Links the built files into the data folder: a link refuses an existing name, so even without a
// catalogue to take turns by, two stations never both place a table, and the record file comes
// last. Both files are on stable storage before their names appear, and the names before anyone
// is told.
dbf::Status place(const std::string& name, const fs::path& work, const fs::path& folder) {
    const std::string index = name + ".CDX", table = name + ".DBF";
    for (const std::string& file : {index, table})
        if (dbf::Status s = dbf::syncFile((work / file).string()); !s) return s;
    std::error_code ec;
    fs::create_hard_link(work / index, folder / index, ec);
    // Another station placed its own meanwhile: theirs stands.
    if (ec) return ec == std::errc::file_exists ? dbf::Status{} : linkFailed(folder / index, ec);
    fs::create_hard_link(work / table, folder / table, ec);
    if (ec && ec != std::errc::file_exists) return linkFailed(folder / table, ec);
    return dbf::Env::current().syncFolder(folder.string());
}

void create(RunState& state, const TableDefinition& def) {
    const fs::path folder = dataFolder(state);
    const fs::path work = folder / (def.name + ".NEW." + std::to_string(::getpid()));
    // Holding the catalogue, stations make the table one at a time.
    dbf::Status held = withCatalogueHeld(state, [&](dbf::WorkArea* rebuild) -> dbf::Status {
        if (state.db().findTableFile((folder / def.name).string())) return {};  // made meanwhile
        // An index without its table is what a creation stopped half-way leaves.
        if (rebuild) fs::remove(folder / (def.name + ".CDX"));
        if (dbf::Status s = buildEmpty(state, def, work); !s) return s;
        // Registered from the private copy, so the index image is that of the empty table even
        // when another station appends the moment the table is in place.
        dbf::Status registered =
            rebuild ? writeCatalogueRow(*rebuild, def, (work / (def.name + ".CDX")).string())
                    : dbf::Status{};
        return registered.ok() ? place(def.name, work, folder) : registered;
    });
    fs::remove_all(work);
    // Without a catalogue the table is still made; anything else is a real failure.
    if (!held.ok() && held.code() != dbf::ErrorCode::NotFound) check(held);
}

}  // namespace

std::string dataTableFile(RunState& state, const std::string& name) {
    auto found = state.db().findTableFile((dataFolder(state) / name).string());
    return found ? *found : std::string();
}

std::string tableMadeOnce(RunState& state, const TableDefinition& definition) {
    const std::string path = (dataFolder(state) / definition.name).string();
    if (!state.db().findTableFile(path)) {
        savedb(state);
        create(state, definition);
        restoredb(state);
    }
    auto found = state.db().findTableFile(path);
    check(found.status());
    return *found;
}

}  // namespace kelvora::core
