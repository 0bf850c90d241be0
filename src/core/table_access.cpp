#include "core/table_access.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>

#include "core/library_text.h"
#include "core/run_state.h"
#include "core/table_definition.h"
#include "platform/os/paths.h"

namespace kelvora::core {

namespace {

bool hasFolderPart(std::string_view text) {
    return text.find('/') != std::string_view::npos || text.find('\\') != std::string_view::npos;
}

// Compares canonical paths, so links and ".." parts do not make one folder look like two.
bool sameFolder(const std::string& a, const std::string& b) {
    return QFileInfo(QString::fromStdString(a)).canonicalFilePath() ==
           QFileInfo(QString::fromStdString(b)).canonicalFilePath();
}

// The data-folder file of a shop table when the data folder is separate; nullopt when the search
// path applies. An empty string: the table is missing from the data folder.
std::optional<std::string> dataFolderFile(RunState& state, const std::string& name) {
    // A name with a folder part is already an exact choice and is never redirected.
    if (!state.catalog || state.datapath.empty() || hasFolderPart(name)) return std::nullopt;
    const TableDefinition* def = state.catalog->find(aliasOf(name));
    if (!def || def->home != TableHome::DataFolder) return std::nullopt;
    if (sameFolder(state.datapath, state.localpath)) return std::nullopt;
    // The file is matched without regard to case, so "merch.dbf" on disk serves the name MERCH.
    auto found = os::findFileCI(QString::fromStdString(state.datapath),
                                QString::fromStdString(aliasOf(name) + ".DBF"));
    return found ? found->toStdString() : std::string();
}

}  // namespace

std::string tableNameOf(std::string_view nameOrPath) {
    std::string t = trimBothSpace(nameOrPath);
    return hasFolderPart(t) ? t : upperLocale(t);
}

std::string aliasOf(std::string_view nameOrPath) {
    const std::string t = trimBothSpace(nameOrPath);
    const size_t slash = t.find_last_of("/\\");
    std::string file = slash == std::string::npos ? t : t.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot > 0) file.resize(dot);
    return upperLocale(file);
}

namespace {

// Another station holds a table exclusively while it orders, repairs or packs it: a shared open
// waits for it this long.
constexpr auto kInUseWait = std::chrono::seconds(120);

}  // namespace

dbf::Result<dbf::WorkArea*> openWaitingWhileInUse(RunState& state, const std::string& nameOrFile,
                                                  const dbf::AreaOpenOptions& options) {
    auto opened = state.db().open(nameOrFile, options);
    // Only InUse is worth waiting for; success, any other error and an exclusive request return at
    // once.
    if (opened || opened.code() != dbf::ErrorCode::InUse || options.exclusive) return opened;
    waitWithWindow(
        state, options.alias.empty() ? aliasOf(nameOrFile) : options.alias,
        [&] {
            // Each try overwrites the captured result, so the caller gets the outcome of the last
            // one. True means keep waiting; a different error, such as a file that has vanished,
            // ends the wait as success does.
            opened = state.db().open(nameOrFile, options);
            return opened.code() == dbf::ErrorCode::InUse;
        },
        kInUseWait);
    return opened;
}

dbf::Result<dbf::WorkArea*> openTable(RunState& state, std::string_view nameOrPath,
                                      bool exclusive) {
    const std::string name = tableNameOf(nameOrPath);
    dbf::AreaOpenOptions options;
    options.exclusive = exclusive;
    options.alias = aliasOf(name);
    if (auto file = dataFolderFile(state, name)) {
        // The empty string means the table belongs in the data folder but is not there. Failing
        // here keeps the search path from finding a copy in the program folder.
        if (file->empty())
            return dbf::Result<dbf::WorkArea*>(dbf::ErrorCode::NotFound, "File '" + options.alias +
                                                                             ".DBF' does not exist "
                                                                             "in the data folder " +
                                                                             state.datapath);
        return openWaitingWhileInUse(state, *file, options);
    }
    return openWaitingWhileInUse(state, name, options);
}

// A table held exclusively by another station still counts as existing, because only the file is
// looked up.
bool tableExists(RunState& state, std::string_view nameOrPath) {
    const std::string name = tableNameOf(nameOrPath);
    if (auto file = dataFolderFile(state, name)) return !file->empty();
    return state.db().findTableFile(name).ok();
}

}  // namespace kelvora::core
