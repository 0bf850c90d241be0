#include "menu/menu_commands.h"

#include <QDir>

#include "core/gensel.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/open_dats.h"
#include "core/photo_names.h"
#include "core/photo_store.h"
#include "core/record_fields.h"
#include "core/reipack.h"
#include "core/run_state.h"
#include "core/table_access.h"
#include "core/unit_of_work.h"
#include "core/workarea_stack.h"
#include "records/change_log.h"
#include "transactions/numbering/trxmark.h"
#include "transactions/window/main_pages.h"

namespace kelvora::menu {

namespace {

// Compared as text with ITEM_NO, so the leading zeros count. Only page 2 refuses to delete it.
constexpr const char* kMiscItem = "0000001";

// Reads a field that the current page's table may lack. Its absence gives an empty string, so
// deleteRecord can ask any page for TRX_NO and TRX_TYPE.
std::string textIfAny(const dbf::WorkArea& area, std::string_view field) {
    if (!area.field(field).ok()) return {};
    return core::textOf(area, field);
}

// Gives 0 when LOCAL is not open or has no current row, so a log entry can still be written
// without a user.
int localUserNo(core::RunState& rs) {
    const dbf::WorkArea* local = rs.db().area("LOCAL");
    return local && !local->eof() ? static_cast<int>(core::numberOf(*local, "USER_NO")) : 0;
}

// Whether an open row of the item is left in MERCH, LAYAWAY or PAWN: not deleted and, in the
// two stock tables, with a quantity (a row at 0 goes at the next pack). Found by seeks on the
// item number; nullopt when a table cannot be searched.
std::optional<bool> itemStillHeld(core::RunState& rs, const std::string& itemNo) {
    // One held row in any table settles the answer, while a no needs all three tables searched.
    for (const char* table : {"MERCH", "LAYAWAY", "PAWN"}) {
        try {
            core::Borrow borrowed(rs, table);
            dbf::WorkArea& area = borrowed.area();
            // A filter left on the area could hide the item's rows and make it look gone, so it is
            // cleared before the seek.
            core::check(area.setFilter(""));
            core::check(area.setOrder("item_no"));
            auto found = area.seek(dbf::Value::character(itemNo));
            if (!found.ok()) return std::nullopt;
            const bool counted = std::string_view(table) != "PAWN";
            // In item_no order an item's rows lie together, so the walk ends at the first other
            // number. With two MERCH rows of quantity 0 and 2, the first is passed over and the
            // second returns true.
            for (bool at = *found; at && !area.eof(); at = area.skip(1).ok()) {
                if (core::textOf(area, "ITEM_NO") != itemNo) break;
                if (!area.deleted() && (!counted || core::numberOf(area, "QTY") >= 1)) return true;
            }
        } catch (const std::exception&) {
            // A table that cannot be borrowed, ordered or read makes the answer unknown rather
            // than no, and both callers then keep the photo.
            return std::nullopt;
        }
    }
    return false;
}

// The STATLOG rows that name a user (this workstation's own login counts); 0 without STATLOG.
int usersLoggedIn(core::RunState& rs) {
    if (!rs.db().area("STATLOG") && !core::tableExists(rs, "STATLOG")) return 0;
    core::Borrow statlog(rs, "STATLOG");
    dbf::WorkArea& area = statlog.area();
    core::check(area.setFilter(""));
    int users = 0;
    for (auto s = area.goTop(); s.ok() && !area.eof(); s = area.skip(1))
        if (!area.deleted() && core::numberOf(area, "USER_NO") != 0) ++users;
    return users;
}

}  // namespace

std::string deleteAction(int page, const std::string& trxType) {
    if (page == 1) return "HISTORY - (" + core::trimBoth(trxType) + ") Delete";
    return transactions::pageSpec(page).table + " - Delete";
}

DeleteOutcome deleteRecord(core::RunState& rs) {
    if (!rs.ui().mainIsTop()) return DeleteOutcome::NotOnTop;
    const int page = rs.brno;
    const std::string table = transactions::pageSpec(page).table;
    dbf::WorkArea* area = rs.db().area(table);
    if (area == nullptr || area->eof() || area->bof()) return DeleteOutcome::NoRow;
    const QString inUse = QStringLiteral("Item is in use! Cannot delete!");
    if (core::numberOf(*area, "TRXSTN") != 0) {
        (void)core::MBox(rs.ui(), inUse, QStringLiteral("Notice!"));
        return DeleteOutcome::Held;
    }
    const std::string itemNo = core::textOf(*area, "ITEM_NO");
    if (page == 2 && itemNo == kMiscItem) {
        (void)core::MBox(rs.ui(),
                         QStringLiteral("Item 0000001 should not be deleted from merch, it is used "
                                        "for\rmiscalenous sales, repairs, etc. Please read "
                                        "instructions."),
                         QStringLiteral("Notice"));
        return DeleteOutcome::MiscItem;
    }
    const QString warning =
        QStringLiteral("WARNING! This will delete item No ") +
        QString::fromStdString(core::trimBoth(itemNo)) + QStringLiteral(" from ") +
        QString::fromStdString(table) +
        QStringLiteral(
            " and may confuse records in some cases.\rDo not use this for voiding "
            "transactions - use History TrxVoid instead.\rProceed only if absolutely "
            "sure.");
    if (!core::CHECKBOX(rs.ui(), warning, QStringLiteral("OC"), 2)) return DeleteOutcome::Cancelled;

    // The row is claimed like a transaction line (one try), so no station takes it meanwhile.
    core::check(rs.db().select(table));
    const uint32_t recno = area->recno();
    if (!transactions::trxmark(rs, transactions::MarkAction::Claim)) {
        (void)core::MBox(rs.ui(), inUse, QStringLiteral("Notice!"));
        return DeleteOutcome::Held;
    }
    const std::string trxNo = textIfAny(*area, "TRX_NO");
    const std::string trxType = textIfAny(*area, "TRX_TYPE");
    // The change and its change-log row in one unit of work: both are written or neither. A
    // change log that cannot be opened or written is raised (the error box names it).
    core::UnitResult written;
    try {
        const std::string changeLog = records::changeLogFile(rs);
        const bool logWasOpen = rs.db().areaOfTable(changeLog) != nullptr;
        core::UnitOfWork unit(rs,
                              "The deletion of item " + core::trimBoth(itemNo) + " from " + table);
        unit.change(table, recno, [&](dbf::WorkArea& row) {
            if (page == 2 || page == 4)
                core::check(row.replace("QTY", dbf::Value::number(0)));
            else
                core::check(row.deleteRow());
            return true;
        });
        unit.append(changeLog, records::changeLogRow(rs, trxNo, itemNo, localUserNo(rs),
                                                     deleteAction(page, trxType)));
        written = unit.run();
        if (!logWasOpen)
            if (dbf::WorkArea* log = rs.db().areaOfTable(changeLog))
                core::check(rs.db().close(log->number()));
    } catch (...) {
        (void)transactions::trxmark(rs, transactions::MarkAction::Release, table, recno);
        throw;
    }
    (void)transactions::trxmark(rs, transactions::MarkAction::Release, table, recno);
    if (!written.written()) {
        // Claimed, the row can only have gone with a pack elsewhere: nothing was changed.
        (void)core::MBox(rs.ui(),
                         QStringLiteral("Item No ") +
                             QString::fromStdString(core::trimBoth(itemNo)) +
                             QStringLiteral(" is no longer in ") + QString::fromStdString(table) +
                             QStringLiteral(". Nothing was deleted."),
                         QStringLiteral("Notice!"));
        return DeleteOutcome::NoRow;
    }

    // The photo goes only with the item's last open row.
    if (itemStillHeld(rs, itemNo) == std::optional<bool>(false))
        (void)core::PhotoIErase(rs, itemNo);
    rs.ui().transient(QStringLiteral("Record deleted"), 2000);
    if (rs.hooks.MBrefresh) rs.hooks.MBrefresh(rs);
    return DeleteOutcome::Deleted;
}

int deleteorphanphotos(core::RunState& rs) {
    const QString folder = core::photoFolder(rs);
    if (folder.isEmpty()) return 0;
    QDir dir(folder);
    // "I*.jpg" with the letter case ignored, as the shop's photo folders have always been read.
    const QStringList all = dir.entryList(QDir::Files);
    int erased = 0;
    for (const QString& name : all) {
        const QString lower = name.toLower();
        if (!lower.startsWith(QLatin1Char('i')) || !lower.endsWith(QLatin1String(".jpg"))) continue;
        const std::string itemNo = name.mid(1, 7).toStdString();
        const std::optional<bool> held = itemStillHeld(rs, itemNo);
        if (!held) return erased;  // a failed look-up keeps the rest
        if (*held) continue;
        if (core::erasePhoto(dir.filePath(name)).ok()) ++erased;
    }
    return erased;
}

namespace {
constexpr int kDoneNoteMs = 10000;  // or until the next key or click
}  // namespace

QString reindexPackDoneText(const std::vector<std::string>& tables, int photosErased) {
    QStringList names;
    for (const std::string& t : tables)
        names << QString::fromStdString(t);
    const QString count = tables.size() == 1 ? QStringLiteral("1 table")
                                             : QStringLiteral("%1 tables").arg(tables.size());
    QString text = QStringLiteral("Reindex/Pack done: ") + count +
                   QStringLiteral(" packed and reindexed (") + names.join(QStringLiteral(", ")) +
                   QStringLiteral(").");
    if (photosErased > 0)
        text +=
            QStringLiteral("\r%1 photo(s) of items no longer in stock erased.").arg(photosErased);
    return text;
}

bool reindexPack(core::RunState& rs) {
    if (usersLoggedIn(rs) > 1) {
        (void)core::MBox(rs.ui(),
                         QStringLiteral("This process requires exclusive use of data by this "
                                        "workstation.\rPlease log off other workstations or exit "
                                        "Kelvora and restart again before this."),
                         QStringLiteral("Notice"));
        return false;
    }
    const bool hadMain = rs.mainWindowOpen;
    if (hadMain && rs.hooks.releaseMainWindow) rs.hooks.releaseMainWindow(rs);
    const core::ReipackResult packed = core::reipackTables(rs);
    const std::string failed = rs.hooks.openDats ? rs.hooks.openDats(rs) : core::OpenDats(rs);
    // Photos are judged only against tables that were packed and reopened whole.
    const bool whole = packed.done && failed.empty();
    const int erased = whole ? deleteorphanphotos(rs) : 0;
    if (hadMain && rs.hooks.openMainWindow) {
        rs.hooks.openMainWindow(rs);
        if (rs.hooks.MBrefresh) rs.hooks.MBrefresh(rs);
    }
    // A clean run says what it did, over the main screen and without holding it up; a table
    // passed over was named already.
    if (whole) rs.ui().transient(reindexPackDoneText(packed.packed, erased), kDoneNoteMs);
    return true;
}

bool changeLogView(core::RunState& rs) {
    if (!core::tableExists(rs, "AMD")) {
        (void)core::MBox(
            rs.ui(), QStringLiteral("No report records exist yet since this feature was added!"),
            QStringLiteral("Notice"));
        return false;
    }
    core::savedb(rs);
    // Its destructor closes "mods" and restores the saved areas on every way out, including the
    // exception that check throws when AMD does not open.
    struct Restore {
        core::RunState& rs;
        ~Restore() {
            (void)rs.db().close("mods");
            core::restoredb(rs);
        }
    } restore{rs};
    dbf::AreaOpenOptions options;
    // The alias has to match the name in the GenSel text and in Restore's close. In that text the
    // five fields and five headings pair up by position.
    options.alias = "mods";
    auto opened = rs.db().open("AMD", options);
    core::check(opened.status());
    core::GenSelOptions genOptions;
    genOptions.topLine = QStringLiteral("EmpNum is employee number.");
    (void)core::GenSel(rs,
                       QStringLiteral("READONLY TAGSORT|Data Changes/Additions/Deletions by "
                                      "employees|mods||date_time,trx_no,item_no,user_no,action|"
                                      "Date&Time,TrxNo,ItemNo,EmpNum,Action"),
                       genOptions);
    return true;
}

std::optional<QString> choosePhoto(core::RunState& rs) {
    // A file dialog can change the process's current directory, which relative paths depend on, so
    // it is put back whatever was chosen.
    const QString before = QDir::currentPath();
    ui::FileDialogSpec spec;
    spec.folder = core::photoFolder(rs);
    spec.fileLabel = QStringLiteral("Which file?");
    spec.acceptLabel = QStringLiteral("Select");
    spec.filters = {QStringLiteral("*.jpg")};
    auto chosen = rs.ui().pickPicture(spec);
    QDir::setCurrent(before);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    return chosen;
}

}  // namespace kelvora::menu
