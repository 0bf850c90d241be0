#include "core/shop_folders.h"

#include <QDir>
#include <QFile>

#include "core/core_tables.h"
#include "platform/dbf/table.h"
#include "platform/os/paths.h"

namespace kelvora::core {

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

// The index file of a new, empty table: the image repair recreates a lost index from.
std::string emptyIndexImage(const QString& folder, const std::string& table) {
    // A missing or unreadable index file gives an empty string, which fillRebuild stores as an
    // empty memo. The conversion goes by length, so zero bytes inside the image are kept.
    auto file = os::findFileCI(folder, QString::fromStdString(table) + QStringLiteral(".CDX"));
    if (!file) return {};
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// The reminder letter a new shop starts with; the shop parameters edit it.
constexpr const char* kFirstReminder =
    "_date_\r\n\r\n_Fname_ _Lname_\r\n_address_\r\n\r\nDear _Fname_ _Lname_,\r\n\r\n"
    "The loan or layaway of the items below is past due. To keep them, please pay _NowDue_ at "
    "the shop soon.\r\n\r\n_ItemList_\r\n\r\nThank you,\r\n\r\n_Shop_";

// Appends one row of the given values to the table open in `area`.
Status appendRow(dbf::WorkArea& area, const std::vector<dbf::FieldAssignment>& values) {
    // The replace fills the row just appended, so the append must come first. With no values the
    // row stays blank, as the STATLOG rows do.
    auto added = area.appendBlank();
    if (!added) return added.status();
    return values.empty() ? Status{} : area.replace(values);
}

Status fillCoreRows(dbf::Session& session, const QString& folder, const QString& company) {
    auto params = session.open(path(folder, "PARAMS"), exclusive());
    if (!params) return params.status();
    if (Status s = appendRow(**params, {{"LAST_ITEM", Value::character("0000000")},
                                        {"LAST_TRX", Value::character("000000")},
                                        {"FLAGS", Value::character(noFlags())},
                                        {"DEMO", Value::logical(true)},
                                        {"WARNING", Value::character(kFirstReminder)}});
        !s)
        return s;
    auto statlog = session.open(path(folder, "STATLOG"), exclusive());
    if (!statlog) return statlog.status();
    for (int station = 1; station <= kMaxStations; ++station)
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
    return session.closeAll();
}

}  // namespace

Status createTable(const QString& folder, const TableDefinition& definition) {
    auto made = dbf::Table::create(path(folder, definition.name), definition.fields);
    if (!made) return made.status();
    // The new table is closed before the session below opens it again exclusively to add the tags.
    if (Status closed = made->close(); !closed) return closed;
    // A table without tags is finished here and gets no index from this function.
    if (definition.tags.empty()) return {};
    dbf::Session session({folder.toStdString()});
    auto area = session.open(path(folder, definition.name), exclusive());
    if (!area) return area.status();
    for (const auto& tag : definition.tags) {
        Status made =
            (*area)->store().createTag({tag.name, tag.key, tag.forCondition, tag.descending,
                                        tag.kind != dbf::CdxTagKind::None});
        if (!made) return made;
    }
    return session.closeAll();
}

Status fillRebuild(dbf::Session& session, const QString& folder, const TableCatalog& catalog) {
    auto opened = session.open(path(folder, "REBUILD"), exclusive());
    if (!opened) return opened.status();
    dbf::WorkArea& rebuild = **opened;
    // The first row stands for the outside repair tools; there are none, so its memos are empty.
    if (Status s = appendRow(rebuild, {{"FILE_NAME", Value::character(kRebuildToolsRow)}}); !s)
        return s;
    for (const auto& def : catalog.all()) {
        // The same test guards both loops of createDataTables, so the rows written here match the
        // tables created there.
        if (def.home != TableHome::DataFolder) continue;
        // A definition named PAWN with two tags gives FILE_NAME "PAWN.DBF" and TAG_COUNT 2.
        // reipackTables relies on the ".DBF" ending to recognise a table and derive its name.
        Status s = appendRow(rebuild,
                             {{"FILE_NAME", Value::character(def.name + ".DBF")},
                              {"MEMO1", Value::character(definitionText(def))},
                              {"MEMO2", Value::character(tagListText(def.tags))},
                              {"MEMO3", Value::character(emptyIndexImage(folder, def.name))},
                              {"TAG_COUNT", Value::number(static_cast<double>(def.tags.size()))}});
        if (!s) return s;
    }
    // Only REBUILD is closed, since the session belongs to the caller, and createDataTables goes
    // on to use it for the core rows.
    return session.close("REBUILD");
}

Status createDataTables(const QString& folder, const TableCatalog& catalog,
                        const QString& company) {
    if (!QDir().mkpath(folder))
        return {dbf::ErrorCode::IoError, "cannot make the folder " + folder.toStdString()};
    // All names are checked before the next loop creates the first table, so a refusal adds no
    // table to the folder. An existing folder is accepted as long as none of these tables is in
    // it.
    for (const auto& def : catalog.all()) {
        if (def.home != TableHome::DataFolder) continue;
        if (os::fileExistsCI(folder, QString::fromStdString(def.name) + QStringLiteral(".DBF")))
            return {dbf::ErrorCode::AlreadyExists,
                    def.name + " already exists in " + folder.toStdString()};
    }
    for (const auto& def : catalog.all()) {
        if (def.home != TableHome::DataFolder) continue;
        if (Status s = createTable(folder, def); !s) return s;
    }
    // Opened after the loop because createTable uses a session of its own for each table with tags
    // and closes its areas before returning.
    dbf::Session session({folder.toStdString()});
    if (Status s = fillRebuild(session, folder, catalog); !s) return s;
    return fillCoreRows(session, folder, company);
}

Status createWorkstationFolder(const QString& folder, int station, const QString& dataFolder) {
    if (station < 1 || station > kMaxStations)
        return {dbf::ErrorCode::InvalidArgument,
                "station numbers run from 1 to " + std::to_string(kMaxStations)};
    // A station pointed at a folder that is not there would start into nothing.
    if (!QDir(dataFolder).exists())
        return {dbf::ErrorCode::NotFound,
                "the data folder " + dataFolder.toStdString() + " does not exist"};
    if (!QDir().mkpath(folder))
        return {dbf::ErrorCode::IoError, "cannot make the folder " + folder.toStdString()};
    if (Status s = createTable(folder, localTable()); !s) return s;
    dbf::Session session({folder.toStdString()});
    auto opened = session.open(path(folder, "LOCAL"), exclusive());
    if (!opened) return opened.status();
    const QString data = os::withTrailingSeparator(QDir(dataFolder).absolutePath());
    // The photo folder a first run proposes, made now: the workstation setup is left only with
    // existing folders.
    const QString images = os::withTrailingSeparator(
        os::joinPath(QDir(folder).absolutePath(), QStringLiteral("IMAGES")));
    if (!QDir().mkpath(images))
        return {dbf::ErrorCode::IoError, "cannot make the folder " + images.toStdString()};
    if (Status s = appendRow(**opened, {{"STATION_NO", Value::number(station)},
                                        {"SYSPATH", Value::character(data.toStdString())},
                                        {"PICT_PATH", Value::character(images.toStdString())},
                                        {"DBRNO", Value::number(1)}});
        !s)
        return s;
    return session.closeAll();
}

}  // namespace kelvora::core
