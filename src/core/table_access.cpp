#include "core/table_access.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <chrono>

#include "core/run_state.h"
#include "core/start_close.h"
#include "core/table_definition.h"
#include "platform/dbf/env.h"
#include "platform/os/close_signals.h"
#include "platform/os/paths.h"

namespace kelvora::core {

namespace {

bool hasFolderPart(std::string_view text) {
    return text.find('/') != std::string_view::npos || text.find('\\') != std::string_view::npos;
}

std::string trimmed(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool sameFolder(const std::string& a, const std::string& b) {
    return QFileInfo(QString::fromStdString(a)).canonicalFilePath() ==
           QFileInfo(QString::fromStdString(b)).canonicalFilePath();
}

// The data-folder file of a shop table when the data folder is separate; nullopt when the search
// path applies. An empty string: the table is missing from the data folder.
std::optional<std::string> dataFolderFile(RunState& state, const std::string& name) {
    if (!state.catalog || state.datapath.empty() || hasFolderPart(name)) return std::nullopt;
    const TableDefinition* def = state.catalog->find(aliasOf(name));
    if (!def || def->home != TableHome::DataFolder) return std::nullopt;
    if (sameFolder(state.datapath, state.localpath)) return std::nullopt;
    auto found = os::findFileCI(QString::fromStdString(state.datapath),
                                QString::fromStdString(aliasOf(name) + ".DBF"));
    return found ? found->toStdString() : std::string();
}

}  // namespace

std::string tableNameOf(std::string_view nameOrPath) {
    std::string t = trimmed(nameOrPath);
    return hasFolderPart(t) ? t : upper(t);
}

std::string aliasOf(std::string_view nameOrPath) {
    const std::string t = trimmed(nameOrPath);
    const size_t slash = t.find_last_of("/\\");
    std::string file = slash == std::string::npos ? t : t.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot > 0) file.resize(dot);
    return upper(file);
}

namespace {

// Another station holds a table exclusively while it orders, repairs or packs it: a shared open
// waits for it this long, with a wait window naming the table, repainting meanwhile.
constexpr auto kInUseWait = std::chrono::seconds(120);
constexpr auto kInUsePause = std::chrono::milliseconds(100);

}  // namespace

dbf::Result<dbf::WorkArea*> openWaitingWhileInUse(RunState& state, const std::string& nameOrFile,
                                                  const dbf::AreaOpenOptions& options) {
    auto opened = state.db().open(nameOrFile, options);
    if (opened || opened.code() != dbf::ErrorCode::InUse || options.exclusive) return opened;
    const std::string shown = options.alias.empty() ? aliasOf(nameOrFile) : options.alias;
    state.ui().progress(QStringLiteral("Waiting for ") + QString::fromStdString(shown) +
                        QStringLiteral(", in use at another station..."));
    for (auto waited = std::chrono::milliseconds(0);
         opened.code() == dbf::ErrorCode::InUse && waited < kInUseWait; waited += kInUsePause) {
        QCoreApplication::processEvents();
        dbf::Env::current().waitBeforeRetry(kInUsePause);
        if (state.starting && os::closeRequestSignal() != 0) {
            state.ui().progress({});
            closeStartIfRequested(state);  // nothing was opened: the start stops here
        }
        opened = state.db().open(nameOrFile, options);
    }
    state.ui().progress({});
    return opened;
}

dbf::Status lockRowWaiting(RunState& state, dbf::WorkArea& area, uint32_t recno) {
    dbf::Status locked = area.lockRecord(recno, dbf::LockWait::OneTry);
    if (locked || locked.code() != dbf::ErrorCode::LockRefused) return locked;
    state.ui().progress(QStringLiteral("Waiting for ") + QString::fromStdString(area.alias()) +
                        QStringLiteral(", in use at another station..."));
    while (locked.code() == dbf::ErrorCode::LockRefused) {
        QCoreApplication::processEvents();
        dbf::Env::current().waitBeforeRetry(kInUsePause);
        if (state.starting && os::closeRequestSignal() != 0) {
            state.ui().progress({});
            closeStartIfRequested(state);  // nothing was locked or written: the start stops here
        }
        locked = area.lockRecord(recno, dbf::LockWait::OneTry);
    }
    state.ui().progress({});
    return locked;
}

dbf::Result<dbf::WorkArea*> openTable(RunState& state, std::string_view nameOrPath,
                                      bool exclusive) {
    const std::string name = tableNameOf(nameOrPath);
    dbf::AreaOpenOptions options;
    options.exclusive = exclusive;
    options.alias = aliasOf(name);
    if (auto file = dataFolderFile(state, name)) {
        if (file->empty())
            return dbf::Result<dbf::WorkArea*>(dbf::ErrorCode::NotFound, "File '" + options.alias +
                                                                             ".DBF' does not exist "
                                                                             "in the data folder " +
                                                                             state.datapath);
        return openWaitingWhileInUse(state, *file, options);
    }
    return openWaitingWhileInUse(state, name, options);
}

bool tableExists(RunState& state, std::string_view nameOrPath) {
    const std::string name = tableNameOf(nameOrPath);
    if (auto file = dataFolderFile(state, name)) return !file->empty();
    return state.db().findTableFile(name).ok();
}

}  // namespace kelvora::core
