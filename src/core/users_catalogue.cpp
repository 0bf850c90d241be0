#include "core/users_catalogue.h"

#include <fstream>
#include <iterator>

#include "core/core_tables.h"
#include "core/library_text.h"
#include "core/lock_waiting.h"
#include "core/run_state.h"

namespace kelvora::core {

namespace {}  // namespace

dbf::Status withCatalogueHeld(RunState& state,
                              const std::function<dbf::Status(dbf::WorkArea*)>& work) {
    dbf::Session& db = state.db();
    const int selected = db.selectedNumber();
    auto path = db.findTableFile("REBUILD");
    if (!path) {
        // An error from the work takes precedence, so NotFound tells the caller that the work
        // itself succeeded and only the catalogue was absent.
        dbf::Status s = work(nullptr);
        (void)db.select(selected);
        return s.ok() ? dbf::Status(dbf::ErrorCode::NotFound, "REBUILD not found") : s;
    }
    dbf::AreaOpenOptions options;
    options.exclusive = true;
    options.alias = "REBUILDX";
    // Another station's repair or start holds it: nothing is held or written here yet.
    auto opened = db.open(*path, options);
    // Only InUse is worth waiting for. The lambda tries again and answers true while the file is
    // still in use, so any other error ends the wait and is returned below.
    if (!opened && opened.code() == dbf::ErrorCode::InUse)
        waitWithWindow(state, "REBUILD", [&] {
            opened = db.open(*path, options);
            return opened.code() == dbf::ErrorCode::InUse;
        });
    if (!opened) {
        (void)db.select(selected);
        return opened.status();
    }
    dbf::Status result = work(db.area("REBUILDX"));
    // The catalogue is closed even when the work returned an error, and a close error is reported
    // only if the work succeeded.
    dbf::Status closed = db.close("REBUILDX");
    (void)db.select(selected);
    return result.ok() ? closed : result;
}

dbf::Status writeCatalogueRow(dbf::WorkArea& rebuild, const TableDefinition& definition,
                              const std::string& indexPath) {
    const std::string fileName = upperAscii(definition.name) + ".DBF";
    std::string recOpts, genOpts;
    if (dbf::Status s = rebuild.setOrder(""); !s) return s;
    if (dbf::Status s = rebuild.goTop(); !s) return s;
    bool first = true;
    bool removed = false;
    while (!rebuild.eof()) {
        auto name = rebuild.field("FILE_NAME");
        if (!name) return name.status();
        const std::string stored = upperAscii(trimRight(name->bytes()));
        if (first) {
            auto r = rebuild.field("REC_OPTS");
            auto g = rebuild.field("GEN_OPTS");
            if (r && g) {
                recOpts = r->bytes();
                genOpts = g->bytes();
            }
            first = false;
        } else if (!rebuild.deleted() && stored.find(fileName) != std::string::npos) {
            if (dbf::Status s = rebuild.deleteRow(); !s) return s;
            removed = true;
        }
        if (dbf::Status s = rebuild.skip(1); !s) return s;
    }
    if (removed)
        if (dbf::Status s = rebuild.pack(); !s) return s;

    std::ifstream in(indexPath, std::ios::binary);
    std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<TagDefinition> tags = definition.tags;
    auto appended = rebuild.appendBlank();
    if (!appended) return appended.status();
    return rebuild.replace({{"FILE_NAME", dbf::Value::character(fileName)},
                            {"REC_OPTS", dbf::Value::character(trimRight(recOpts))},
                            {"GEN_OPTS", dbf::Value::character(trimRight(genOpts))},
                            {"MEMO1", dbf::Value::character(definitionText(definition))},
                            {"MEMO2", dbf::Value::character(tagListText(tags))},
                            {"MEMO3", dbf::Value::character(image)},
                            {"TAG_COUNT", dbf::Value::number(static_cast<double>(tags.size()))}});
}

}  // namespace kelvora::core
