#include "core/rebuild_catalog.h"

#include <algorithm>
#include <cctype>

#include "core/damaged_copies.h"
#include "core/library_tables.h"
#include "core/lock_waiting.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/table_definition.h"
#include "core/table_repair.h"
#include "platform/dbf/cdx_index.h"
#include "platform/dbf/table.h"
#include "platform/dbf/table_paths.h"

namespace kelvora::core {

using dbf::ErrorCode;
using dbf::Status;

std::vector<dbf::FieldSpec> rebuildFields() {
    return {{"FILE_NAME", 'C', 12, 0}, {"REC_OPTS", 'C', 40, 0}, {"GEN_OPTS", 'C', 40, 0},
            {"MEMO1", 'M', 4, 0},      {"MEMO2", 'M', 4, 0},     {"MEMO3", 'M', 4, 0},
            {"TAG_COUNT", 'N', 3, 0}};
}

std::string catalogueFileName(std::string_view tableOrFile) {
    std::string name(tableOrFile);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".DBF") != 0) name += ".DBF";
    return name;
}

dbf::Result<std::vector<CatalogueEntry>> readCatalogue(dbf::WorkArea& catalogue) {
    std::vector<CatalogueEntry> rows;
    auto count = catalogue.recordCount();
    if (!count) return count.status();
    for (uint32_t r = 1; r <= *count; ++r) {
        if (auto s = catalogue.goTo(r); !s) return s;
        if (catalogue.deleted()) continue;
        CatalogueEntry e;
        e.recno = r;
        std::string name = rawTextOrEmpty(catalogue, "file_name");
        name.erase(name.find_last_not_of(' ') + 1);
        name.erase(0, name.find_first_not_of(' '));
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        e.fileName = name;
        e.recOpts = rawTextOrEmpty(catalogue, "rec_opts");
        e.genOpts = rawTextOrEmpty(catalogue, "gen_opts");
        e.definition = rawTextOrEmpty(catalogue, "memo1");
        e.tagList = rawTextOrEmpty(catalogue, "memo2");
        e.indexImage = rawTextOrEmpty(catalogue, "memo3");
        e.tagCount = static_cast<int>(numberOrZero(catalogue, "tag_count"));
        rows.push_back(std::move(e));
    }
    return rows;
}

namespace {

// The catalogue in its own work area for the length of one repair or registration.
class CatalogueUse {
  public:
    CatalogueUse(RunState& rs, bool exclusive) : rs_(rs), keep_(rs.db()) {
        if (rs.db().area(kCatalogueName) && exclusive) (void)rs.db().close(kCatalogueName);
        if (auto* open = rs.db().area(kCatalogueName)) {
            area_ = open;
            return;
        }
        auto opened = rs.db().open(kCatalogueName,
                                   {.alias = std::string(kCatalogueName), .exclusive = exclusive});
        if (!opened) {
            error_ = opened.status();
            return;
        }
        area_ = *opened;
        owned_ = true;
    }
    ~CatalogueUse() {
        if (area_) area_->unlockAll();
        if (owned_) (void)rs_.db().close(kCatalogueName);
    }
    CatalogueUse(const CatalogueUse&) = delete;
    CatalogueUse& operator=(const CatalogueUse&) = delete;
    [[nodiscard]] dbf::WorkArea* area() const { return area_; }
    [[nodiscard]] const Status& error() const { return error_; }

  private:
    RunState& rs_;
    SelectionKeeper keep_;
    dbf::WorkArea* area_ = nullptr;
    bool owned_ = false;
    Status error_;
};

const CatalogueEntry* findEntry(const std::vector<CatalogueEntry>& rows, const std::string& file) {
    auto it = std::find_if(rows.begin(), rows.end(),
                           [&](const CatalogueEntry& e) { return e.fileName == file; });
    return it == rows.end() ? nullptr : &*it;
}

// Whether the table opens exclusively with its index now; InUse counts as sound (another station
// has it open, so it opened there).
bool opensSoundly(RunState& rs, std::string_view alias) {
    SelectionKeeper keep(rs.db());
    auto area = rs.db().open(alias, {.alias = "REPAIRCHECK", .exclusive = true});
    if (area) {
        (void)rs.db().close("REPAIRCHECK");
        return true;
    }
    return area.code() == ErrorCode::InUse;
}

}  // namespace

namespace {

// "MERCH: 199 of 200 rows and 180 of 200 memos recovered; the damaged files are kept in ...",
// then the space the copies take.
QString repairLossText(std::string_view table, const RepairReport& report) {
    const uint32_t rows = std::max(report.rowsCounted, report.rowsKept);
    QString text = QString::fromStdString(std::string(table)) +
                   QStringLiteral(": %1 of %2 rows").arg(report.rowsKept).arg(rows);
    if (report.memosBefore > 0)
        text += QStringLiteral(" and %1 of %2 memos").arg(report.memosKept).arg(report.memosBefore);
    const QString folder = QString::fromStdString(report.damagedCopies);
    return text + QStringLiteral(" recovered; the damaged files are kept in ") + folder +
           QStringLiteral("\nCopies of damaged files kept in ") + folder + QStringLiteral(": ") +
           sizeText(report.damagedBytes) +
           QStringLiteral(" (the latest %1 of each file)").arg(kDamagedCopiesKept);
}

}  // namespace

namespace {

// The repair itself; `note` gets what the user is to be told ("Notice!"): rows or memos lost, a
// catalogue that does not read or does not hold the table.
bool repairFromCatalogue(RunState& rs, std::string_view alias, dbf::Status& why, bool opensAnyway,
                         QString& note) {
    CatalogueUse catalogue(rs, false);
    auto rows = catalogue.area() ? readCatalogue(*catalogue.area())
                                 : dbf::Result<std::vector<CatalogueEntry>>(catalogue.error());
    // A catalogue that does not read is said to be so, not taken for one without the table.
    if (!rows && rows.code() != ErrorCode::NotFound) {
        note = QStringLiteral("The repair catalogue REBUILD cannot be read: ") +
               QString::fromStdString(rows.status().message());
        why = rows.status();
        return false;
    }
    if (!catalogue.area()) return false;
    const std::string file = catalogueFileName(alias);
    const CatalogueEntry* entry = rows ? findEntry(*rows, file) : nullptr;
    if (!entry) {
        note = QStringLiteral("Rebuildats error! ") + QString::fromStdString(std::string(alias)) +
               QStringLiteral(" Not in Rebuild");
        return false;
    }
    // One repair at a time over all stations; the one that waited finds the table sound.
    if (!lockFileWaiting(rs, *catalogue.area())) return false;
    if (!opensAnyway && opensSoundly(rs, alias)) return true;

    auto path = rs.db().findTableFile(alias);
    if (!path) return false;
    // A row without a readable definition still repairs a table whose own header reads.
    auto definition = parseDefinition(entry->definition);
    RepairReport report;
    auto recovered =
        recoverTable(*path, definition ? *definition : std::vector<dbf::FieldSpec>{}, &report);
    if (!recovered) {
        why = recovered.status();
        return false;
    }
    // Shown by rebuildats once the catalogue is released.
    if (report.lostAny()) note = repairLossText(alias, report);
    // A table without tags (the station log, the one-record tables) is mended once its rows are:
    // an index its header still claims is dropped, since there is none to rebuild.
    if (entry->tagCount <= 0) {
        why = dropIndexClaim(*path);
        return why.ok();
    }
    why = restoreIndex(*path, entry->indexImage);
    return why.ok();
}

}  // namespace

bool rebuildats(RunState& rs, std::string_view alias, dbf::Status* failure, bool opensAnyway) {
    dbf::Status ignored;
    dbf::Status& why = failure ? *failure : ignored;
    why = {};
    QString note;
    const bool repaired = repairFromCatalogue(rs, alias, why, opensAnyway, note);
    // Told once, to the user whose start made the repair, when the index is back and the
    // catalogue is no longer locked or open: other stations' starts and repairs do not wait for
    // the person to read it.
    if (!note.isEmpty()) MBox(rs.ui(), note, QStringLiteral("Notice!"));
    return repaired;
}

Status rebuildinsert(RunState& rs, std::string_view file) {
    dbf::WorkArea* table = rs.db().selected();
    if (!table || table->isCursor()) return {ErrorCode::InvalidArgument, "No table is selected"};
    const std::string tablePath = rs.db().findTableFile(table->alias()).ok()
                                      ? *rs.db().findTableFile(table->alias())
                                      : std::string();
    if (auto s = rs.db().close(table->number()); !s) return s;
    if (tablePath.empty()) return {ErrorCode::NotFound, "The selected table has no file"};

    // The tag list and the index image, read from the index file the table has now.
    std::vector<TagDefinition> tags;
    std::string image;
    if (auto cdx = dbf::findCompanionFile(tablePath, ".CDX")) {
        auto index = dbf::CdxIndex::open(*cdx, dbf::CdxIndex::Sharing::Exclusive,
                                         dbf::File::Access::ReadOnly);
        if (!index) return index.status();
        auto stored = (*index)->tags();
        if (!stored) return stored.status();
        for (const auto& t : *stored)
            tags.push_back({t.name, t.keyExpression, t.forExpression, t.kind, t.descending});
        auto bytes = readWholeFile(*cdx);
        if (!bytes) return bytes.status();
        image = std::move(*bytes);
    }
    auto opened = dbf::Table::open(
        tablePath, {.mode = dbf::OpenMode::Shared, .readOnly = true, .withoutIndex = true});
    if (!opened) return opened.status();
    const std::string definition = definitionText(opened->structure());
    (void)opened->close();

    CatalogueUse catalogue(rs, true);
    if (!catalogue.area()) return catalogue.error();
    dbf::WorkArea& cat = *catalogue.area();
    auto rows = readCatalogue(cat);
    if (!rows) return rows.status();
    const std::string name = catalogueFileName(file);
    bool removed = false;
    for (const auto& e : *rows)
        if (e.fileName == name && e.recno != 1) {
            if (auto s = cat.goTo(e.recno); !s) return s;
            if (auto s = cat.deleteRow(); !s) return s;
            removed = true;
        }
    if (removed)
        if (auto s = cat.pack(); !s) return s;
    std::string recOpts, genOpts;
    if (!rows->empty()) {
        recOpts = rows->front().recOpts;
        genOpts = rows->front().genOpts;
    }
    if (auto r = cat.appendBlank(); !r) return r.status();
    return cat.replace({{"file_name", dbf::Value::character(name)},
                        {"rec_opts", dbf::Value::character(recOpts)},
                        {"gen_opts", dbf::Value::character(genOpts)},
                        {"memo1", dbf::Value::character(definition)},
                        {"memo2", dbf::Value::character(tagListText(tags))},
                        {"memo3", dbf::Value::character(image)},
                        {"tag_count", dbf::Value::number(static_cast<double>(tags.size()))}});
}

}  // namespace kelvora::core
