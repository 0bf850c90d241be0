#include "shop_setup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "config/category_sample.h"
#include "config/fee_sample.h"
#include "config/trxparam_table.h"
#include "config/workstation_tables.h"
#include "core/core_tables.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/paths.h"

namespace kelvora::shop {

namespace {

using dbf::Status;
using dbf::Value;

dbf::AreaOpenOptions exclusive() {
    dbf::AreaOpenOptions options;
    options.exclusive = true;
    return options;
}

std::string path(const QString& folder, const std::string& name) {
    return os::joinPath(folder, QString::fromStdString(name)).toStdString();
}

Status createTable(const QString& folder, const core::TableDefinition& def) {
    auto made = dbf::Table::create(path(folder, def.name), def.fields);
    if (!made) return made.status();
    if (Status closed = made->close(); !closed) return closed;
    if (def.tags.empty()) return {};
    dbf::Session session({folder.toStdString()});
    auto area = session.open(path(folder, def.name), exclusive());
    if (!area) return area.status();
    for (const auto& tag : def.tags) {
        Status made =
            (*area)->store().createTag({tag.name, tag.key, tag.forCondition, tag.descending,
                                        tag.kind != dbf::CdxTagKind::None});
        if (!made) return made;
    }
    return session.closeAll();
}

// The index file of a new, empty table: the image repair recreates a lost index from.
std::string emptyIndexImage(const QString& folder, const std::string& table) {
    auto file = os::findFileCI(folder, QString::fromStdString(table) + QStringLiteral(".CDX"));
    if (!file) return {};
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Appends one row of the given values to the table open in `area`.
Status appendRow(dbf::WorkArea& area, const std::vector<dbf::FieldAssignment>& values) {
    auto added = area.appendBlank();
    if (!added) return added.status();
    return values.empty() ? Status{} : area.replace(values);
}

Status fillRebuild(dbf::Session& session, const QString& folder,
                   const core::TableCatalog& catalog) {
    auto opened = session.open(path(folder, "REBUILD"), exclusive());
    if (!opened) return opened.status();
    dbf::WorkArea& rebuild = **opened;
    // The first row stands for the outside repair tools; there are none, so its memos are empty.
    if (Status s = appendRow(rebuild, {{"FILE_NAME", Value::character(core::kRebuildToolsRow)}});
        !s)
        return s;
    for (const auto& def : catalog.all()) {
        if (def.home != core::TableHome::DataFolder) continue;
        Status s = appendRow(rebuild,
                             {{"FILE_NAME", Value::character(def.name + ".DBF")},
                              {"MEMO1", Value::character(core::definitionText(def))},
                              {"MEMO2", Value::character(core::tagListText(def.tags))},
                              {"MEMO3", Value::character(emptyIndexImage(folder, def.name))},
                              {"TAG_COUNT", Value::number(static_cast<double>(def.tags.size()))}});
        if (!s) return s;
    }
    return session.close("REBUILD");
}

Status fillDeliveredRows(dbf::Session& session, const QString& folder, const QString& company) {
    auto params = session.open(path(folder, "PARAMS"), exclusive());
    if (!params) return params.status();
    if (Status s = appendRow(**params, {{"LAST_ITEM", Value::character("0000000")},
                                        {"LAST_TRX", Value::character("000000")},
                                        {"FLAGS", Value::character(config::noFlags())},
                                        {"DEMO", Value::logical(true)}});
        !s)
        return s;
    auto statlog = session.open(path(folder, "STATLOG"), exclusive());
    if (!statlog) return statlog.status();
    for (int station = 1; station <= core::kMaxStations; ++station)
        if (Status s = appendRow(**statlog, {}); !s) return s;
    auto veksys = session.open(path(folder, "VEKSYS"), exclusive());
    if (!veksys) return veksys.status();
    if (Status s = appendRow(**veksys, {{"COMPANY", Value::character(company.toStdString())}}); !s)
        return s;
    // One level-5 user without a password: the shop starts by logging it in without asking and
    // sets the passwords in the users form.
    if (os::fileExistsCI(folder, QStringLiteral("USERS.DBF"))) {
        auto users = session.open(path(folder, "USERS"), exclusive());
        if (!users) return users.status();
        if (Status s = appendRow(**users, {{"USER_NO", Value::number(1)},
                                           {"NAME", Value::character("MANAGER")},
                                           {"ACCESS", Value::number(5)}});
            !s)
            return s;
    }
    if (Status s = config::fillSampleCategories(session, folder.toStdString()); !s) return s;
    if (Status s = config::fillSampleFees(session, folder.toStdString()); !s) return s;
    if (Status s = config::fillFirstPrintTexts(session, folder.toStdString()); !s) return s;
    return session.closeAll();
}

void copyFolder(const QString& from, const QString& to) {
    if (!QDir(from).exists()) return;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        QFile::copy(file, target);
    }
}

}  // namespace

Status createDataFolder(const QString& folder, const core::TableCatalog& catalog,
                        const QString& company) {
    if (!QDir().mkpath(folder))
        return {dbf::ErrorCode::IoError, "cannot make the folder " + folder.toStdString()};
    for (const auto& def : catalog.all()) {
        if (def.home != core::TableHome::DataFolder) continue;
        if (os::fileExistsCI(folder, QString::fromStdString(def.name) + QStringLiteral(".DBF")))
            return {dbf::ErrorCode::AlreadyExists,
                    def.name + " already exists in " + folder.toStdString()};
    }
    for (const auto& def : catalog.all()) {
        if (def.home != core::TableHome::DataFolder) continue;
        if (Status s = createTable(folder, def); !s) return s;
    }
    dbf::Session session({folder.toStdString()});
    if (Status s = fillRebuild(session, folder, catalog); !s) return s;
    return fillDeliveredRows(session, folder, company);
}

Status createProgramFolder(const QString& folder, int station, const QString& dataFolder,
                           const QString& resources) {
    if (station < 1 || station > core::kMaxStations)
        return {dbf::ErrorCode::InvalidArgument,
                "station numbers run from 1 to " + std::to_string(core::kMaxStations)};
    // A station pointed at a folder that is not there would start into nothing.
    if (!QDir(dataFolder).exists())
        return {dbf::ErrorCode::NotFound,
                "the data folder " + dataFolder.toStdString() + " does not exist"};
    if (!QDir().mkpath(folder))
        return {dbf::ErrorCode::IoError, "cannot make the folder " + folder.toStdString()};
    const core::TableDefinition local = config::localTable();
    if (Status s = createTable(folder, local); !s) return s;
    dbf::Session session({folder.toStdString()});
    auto opened = session.open(path(folder, "LOCAL"), exclusive());
    if (!opened) return opened.status();
    const QString data = os::withTrailingSeparator(QDir(dataFolder).absolutePath());
    if (Status s = appendRow(**opened, {{"STATION_NO", Value::number(station)},
                                        {"SYSPATH", Value::character(data.toStdString())},
                                        {"DBRNO", Value::number(1)}});
        !s)
        return s;
    if (Status s = session.closeAll(); !s) return s;
    copyFolder(QDir(resources).filePath(QStringLiteral("layouts")), folder);
    copyFolder(QDir(resources).filePath(QStringLiteral("help")), folder);
    return {};
}

}  // namespace kelvora::shop
