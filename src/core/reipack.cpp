#include "core/reipack.h"

#include <QStringList>

#include "core/messages.h"
#include "core/open_dats.h"
#include "core/pcdone.h"
#include "core/rebuild_catalog.h"
#include "core/table_repair.h"
#include "platform/dbf/index_binding.h"
#include "platform/dbf/table.h"
#include "platform/dbf/table_paths.h"

namespace kelvora::core {

using dbf::ErrorCode;
using dbf::Status;

namespace {

// The size test guarantees that something is left once the caller cuts the last four characters:
// "PAWN.DBF" becomes "PAWN". The comparison is case-sensitive, so the ending must be in capitals.
bool holdsRecordFile(const std::string& fileName) {
    return fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, ".DBF") == 0 &&
           fileName != "LOCAL.DBF";
}

// MERCH and LAYAWAY: rows with no stock left go at the pack; the miscellaneous item stays.
Status markEmptyStock(dbf::Table& table) {
    const int qty = table.fieldIndex("qty");
    const int item = table.fieldIndex("item_no");
    // A table without a qty field has nothing to mark, which counts as success.
    if (qty < 0) return {};
    auto count = table.recordCount();
    if (!count) return count.status();
    for (uint32_t r = 1; r <= *count; ++r) {
        auto q = table.value(r, qty);
        if (!q) return q.status();
        // A quantity of 0.5 is marked and 1 is kept; a value that is not numeric leaves its row
        // alone.
        if (q->type() != dbf::ValueType::Numeric || q->number() >= 1) continue;
        if (item >= 0) {
            auto no = table.value(r, item);
            if (no && no->type() == dbf::ValueType::Character &&
                no->bytes().substr(0, 7) == "0000001")
                continue;
        }
        if (auto s = table.setDeleted(r, true); !s) return s;
    }
    return {};
}

// One table, opened exclusively before anything is written; InUse leaves it untouched.
Status packOne(RunState& rs, const CatalogueEntry& entry, const std::string& name) {
    auto path = rs.db().findTableFile(name);
    if (!path) return path.status();
    auto table = dbf::Table::open(*path, {.mode = dbf::OpenMode::Exclusive, .withoutIndex = true});
    if (!table) return table.status();
    std::unique_ptr<dbf::IndexBinding> binding;
    if (entry.tagCount > 0) {
        auto existing = dbf::findCompanionFile(*path, ".CDX");
        const std::string cdx = existing ? *existing : dbf::newCompanionPath(*path, ".CDX");
        // The image must be in place before the binding opens below, so that the reindex works on
        // the catalogued index. The header flag follows, because the next block binds an index
        // only when it is set.
        if (auto s = writeFileReplacing(cdx, entry.indexImage); !s) return s;
        if (!table->header().hasStructuralIndex())
            if (auto s = table->setStructuralIndexFlag(true); !s) return s;
    }
    if (table->header().hasStructuralIndex()) {
        auto b = dbf::IndexBinding::open(*table, rs.db().settingsView().compiler);
        if (!b) return b.status();
        binding = std::move(*b);
        table->attachIndexHook(binding.get());
    }
    // Each step runs only while s is still good. After a failure the rest are skipped, but the
    // hook is still detached and both files are closed.
    Status s;
    if (name == "MERCH" || name == "LAYAWAY") s = markEmptyStock(*table);
    if (s && binding) s = binding->reindex();
    if (s) s = table->pack();
    if (binding) {
        // Detached before the binding goes away, so the table keeps no pointer to it.
        table->attachIndexHook(nullptr);
        Status closed = binding->close();
        if (s) s = closed;
    }
    Status closed = table->close();
    // An earlier error takes precedence over one from closing.
    return s ? closed : s;
}

}  // namespace

ReipackResult reipackTables(RunState& rs) {
    ReipackResult result;
    if (!CheckUse(rs)) return result;
    GetFocus(rs);
    std::vector<CatalogueEntry> rows;
    {
        auto catalogue = rs.db().open(kCatalogueName, {.alias = "REBUILDPACK"});
        if (!catalogue) return result;
        auto read = readCatalogue(**catalogue);
        (void)rs.db().close("REBUILDPACK");
        if (!read) return result;
        rows = std::move(*read);
    }
    QStringList failed;
    const auto total = static_cast<double>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const CatalogueEntry& entry = rows[i];
        if (!holdsRecordFile(entry.fileName)) continue;
        const std::string name = entry.fileName.substr(0, entry.fileName.size() - 4);
        pcdone(rs, true, 100.0 * static_cast<double>(i + 1) / total,
               QStringLiteral("Packing/Reindexing ") + QString::fromStdString(name) +
                   QStringLiteral(" file!"));
        if (rs.db().area(name)) (void)rs.db().close(name);
        Status s = packOne(rs, entry, name);
        if (s) {
            result.packed.push_back(name);
        } else if (s.code() != ErrorCode::NotFound) {
            result.skipped.push_back(name);
            failed << QString::fromStdString(name);
        }
    }
    pcdone(rs);
    if (!failed.isEmpty())
        MBox(rs.ui(),
             QStringLiteral("These files could not be packed or reindexed (in use or damaged): ") +
                 failed.join(QStringLiteral(", ")),
             QStringLiteral("Notice:"));
    result.done = failed.isEmpty();
    return result;
}

bool Reipack(RunState& rs) {
    return reipackTables(rs).done;
}

}  // namespace kelvora::core
