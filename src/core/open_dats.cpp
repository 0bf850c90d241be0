#include "core/open_dats.h"

#include <array>

#include "core/error_handler.h"
#include "core/library_tables.h"
#include "core/messages.h"
#include "core/rebuild_catalog.h"
#include "core/record_fields.h"
#include "core/soft_lock_cleanup.h"
#include "core/start_close.h"
#include "core/start_repair.h"
#include "core/table_access.h"
#include "core/table_definition.h"
#include "platform/dbf/replace_file.h"

namespace kelvora::core {

using dbf::ErrorCode;

bool isRepairCode(ErrorCode code) noexcept {
    switch (code) {
        case ErrorCode::NotATable:
        case ErrorCode::MemoInvalid:
        case ErrorCode::IndexMismatch:
        case ErrorCode::IndexMissing:
        case ErrorCode::TableDamaged:
            return true;
        default:
            return false;
    }
}

namespace {

constexpr std::array<std::string_view, 6> kMainTables = {"HISTORY", "MERCH", "PAWN",
                                                         "LAYAWAY", "FALOG", "VENDORS"};

constexpr std::string_view kOrderingAlias = "ORDERING";

}  // namespace

bool orderMainTables(RunState& rs, int dbrno) {
    SelectionKeeper keep(rs.db());
    for (size_t i = 0; i < kMainTables.size(); ++i) {
        const std::string_view name = kMainTables[i];
        closeStartIfRequested(rs);  // between two tables: none is held or half written
        if (rs.db().area(name)) (void)rs.db().close(name);
        auto area = rs.db().open(name, {.alias = std::string(kOrderingAlias), .exclusive = true});
        if (area) {
            // Held exclusively: nobody is replacing its files, so what such a replacement left is
            // of a process that died. Left in place when it cannot be removed (reported at once).
            if (auto path = rs.db().findTableFile(name))
                (void)runWritePath(rs, [&] { check(dbf::removeDeadReplacements(*path).status()); });
            // A folder made before the soft-lock tag was defined gets it here, once.
            (void)runWritePath(rs, [&] { check(addSoftLockTag(**area)); });
        }
        if (!area && area.code() == ErrorCode::IoError) {
            // Refused by the system (permissions, a lost share): no damage, nothing to repair.
            MBox(rs.ui(), cannotBeWritten(name, area.status().message()),
                 QStringLiteral("Notice:"));
            endProgram(rs, 1);  // does not return
        }
        if (!area && isRepairCode(area.code())) {
            // Does not return when the table cannot be repaired (the box says why).
            repairOrEnd(rs, name, Repair::UnlessSound);
            // The repair put back the catalogue's index, which lacks the tag when it is older.
            if (auto again =
                    rs.db().open(name, {.alias = std::string(kOrderingAlias), .exclusive = true}))
                (void)runWritePath(rs, [&] { check(addSoftLockTag(**again)); });
        } else if (area && static_cast<int>(i) + 1 == dbrno) {
            // A failed reindex is reported; the index keeps its mark and is rebuilt next time.
            (void)runWritePath(rs, [&] {
                check((*area)->store().reindex());
                check(rs.db().close(kOrderingAlias));
            });
        }
        if (rs.db().area(kOrderingAlias)) (void)rs.db().close(kOrderingAlias);
        rs.errorcode = 0;
    }
    return true;
}

std::string retvald(RunState& rs, std::string_view name, const QString& errorText) {
    MBox(rs.ui(),
         QStringLiteral("Error accessing ") + QString::fromStdString(std::string(name)) +
             QStringLiteral(" data file. ") + errorText,
         QStringLiteral("Notice:"));
    return std::string(name);
}

namespace {

struct WorkingSetTable {
    std::string_view name;
    std::string_view order;
    std::string_view filter;
    bool onlyWhenNotOpen;
};

constexpr std::array<WorkingSetTable, 10> kWorkingSet = {{
    {"MERCH", "desc0", "", false},
    {"PAWN", "vendorname", "", false},
    {"LAYAWAY", "custname", "", false},
    {"HISTORY", "hist1", "", false},
    {"VENDORS", "vend_no", "!DELETED()", false},
    {"VEKSYS", "", "", true},
    {"FEES", "feeseq", "!DELETED()", true},
    {"PARAMS", "", "", true},
    {"TRXPARAM", "trx_type", "", true},
    {"HoldCon", "item_no", "", true},
}};

}  // namespace

void noteMarkupSetMax(RunState& rs, dbf::WorkArea& fees) {
    int highest = 1;
    for (dbf::Status s = fees.goTop(); s && !fees.eof(); s = fees.skip(1))
        if (!fees.deleted() && numberOrZero(fees, "feetype") == 1)
            highest = static_cast<int>(numberOrZero(fees, "set_no"));
    rs.trx.msetnomax = highest;
    (void)fees.goTop();
}

std::string OpenDats(RunState& rs, WorkingSet which) {
    std::string failed;
    for (const auto& t : kWorkingSet) {
        if (which == WorkingSet::Defined && (rs.catalog == nullptr || !rs.catalog->find(t.name)))
            continue;
        if (rs.db().area(t.name)) {
            if (t.onlyWhenNotOpen) continue;
            (void)rs.db().close(t.name);
        }
        // Damage found here (the ordering covers only the main tables): repaired, then opened. A
        // table another station orders or repairs at this moment is waited for.
        auto area = openRepairingWith(
            rs, t.name, [&] { return openWaitingWhileInUse(rs, std::string(t.name)); });
        dbf::Status s = area.status();
        if (s && !t.order.empty()) s = (*area)->setOrder(t.order);
        if (s && !t.filter.empty()) s = (*area)->setFilter(t.filter);
        if (s) s = (*area)->goTop();
        if (!s) {
            failed = retvald(rs, t.name, QString::fromStdString(s.message()));
            break;
        }
        if (t.name == "FEES") {
            // msetno: the set of the first row in key order (only here; a transaction moves it).
            if (!(*area)->eof()) rs.trx.msetno = static_cast<int>(numberOrZero(**area, "set_no"));
            noteMarkupSetMax(rs, **area);
        }
    }
    ErrHandler(rs);
    return failed;
}

void installTableSteps(RunState& rs) {
    rs.hooks.orderTables = [](RunState& r) {
        const dbf::WorkArea* local = r.db().area("LOCAL");
        const int dbrno = local ? static_cast<int>(numberOrZero(*local, "dbrno")) : 0;
        (void)orderMainTables(r, dbrno);
    };
    rs.hooks.openDats = [](RunState& r) { return OpenDats(r); };
}

bool CheckUse(RunState& rs) {
    SelectionKeeper keep(rs.db());
    dbf::WorkArea* statlog = rs.db().area("STATLOG");
    const bool opened = statlog == nullptr;
    if (opened) {
        auto area = rs.db().open("STATLOG", {.alias = "STATLOGCHECK"});
        statlog = area ? *area : nullptr;
    }
    int loggedIn = 0;
    if (statlog) {
        const uint32_t keepRecno = statlog->recno();
        auto count = statlog->recordCount();
        for (uint32_t r = 1; count && r <= *count; ++r)
            if (statlog->goTo(r) && numberOrZero(*statlog, "user_no") != 0) ++loggedIn;
        if (opened) {
            (void)rs.db().close("STATLOGCHECK");
        } else if (keepRecno > 0) {
            (void)statlog->goTo(keepRecno);
        }
    }
    if (loggedIn > 1) {
        MBox(rs.ui(),
             QStringLiteral("Cannot proceed! More than one user logged in or improperly shutdown!"),
             QStringLiteral("Notice:"));
        return false;
    }
    return true;
}

}  // namespace kelvora::core
