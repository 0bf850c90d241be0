#include "transactions/posting/posting.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

#include "core/error_handler.h"
#include "core/library_tables.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/record_variable_names.h"
#include "core/small_services.h"
#include "core/unit_of_work.h"
#include "transactions/lines/trx_cancel.h"
#include "transactions/numbering/activity.h"
#include "transactions/numbering/next_numbers.h"
#include "transactions/numbering/trxmark.h"
#include "transactions/posting/posting_rows.h"
#include "transactions/posting/spec_proc.h"
#include "transactions/posting/transfer_out.h"
#include "transactions/posting/trx_bak.h"
#include "transactions/posting/trx_label.h"
#include "transactions/posting/trx_steps.h"
#include "transactions/tables/item_numbers.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

using dbf::Value;

// The first step a line's inventory row is written in: before it a cancel still gives it back.
// Steps 5 and 6 are written together (postRows), so a line is at 4 or at 6 once they ran.
constexpr int kFirstWritingStep = 5;

const TrxMark kTrxmark = [](core::RunState& rs, int brandtype, std::string_view alias,
                            uint32_t recnum) {
    return trxmark(rs, static_cast<MarkAction>(brandtype), alias, recnum);
};

// Step 1: the struck-out lines given back; the others go on. A posting taken up again after a
// failure may find lines struck out since: one whose rows are not written yet is given back like
// any other, one whose rows are written is restored and finished (half a line is never posted).
void giveBackStruck(core::RunState& rs) {
    dbf::WorkArea& trx = trxArea(rs);
    for (const TrxLine& line : trxLines(rs)) {
        if (!line.struck || line.step <= 0) continue;
        if (line.step < kFirstWritingStep) {
            markStep(rs, line.recno, 0);
        } else {
            core::check(trx.goTo(line.recno));
            core::check(trx.recall());
        }
    }
    auto done = trxcanc(rs, kTrxmark);
    core::check(done.status());
    markAll(rs, 0, 1);
}

// Step 2: one number for every line at step 1. False when no number could be drawn (the
// numbering told the clerk).
bool numberLines(core::RunState& rs) {
    const std::vector<TrxLine> lines = trxLines(rs);
    if (lines.empty() || lines.front().step != 1) return true;
    dbf::WorkArea& trx = trxArea(rs);
    core::check(trx.goTo(lines.front().recno));
    std::string number = core::textOf(trx, "TRX_NO");
    if (number.empty() || number == kUnnumberedTrx) {
        auto drawn = NextTrxNo(rs);
        if (!drawn) return false;
        number = *drawn;
        // Told at the next start if a kill comes before the rows are written.
        core::noteUnfinished(rs, "Transaction " + number);
    }
    for (const TrxLine& line : lines) {
        if (line.step != 1) continue;
        core::check(trx.goTo(line.recno));
        core::check(trx.replace("TRX_NO", Value::character(number)));
        markStep(rs, line.recno, 2);
    }
    return true;
}

// The table of the row a line holds by this station's soft lock until its posting writes it;
// null for the lines that write no reserved row.
const char* reservedTableOf(const std::string& type) {
    const std::optional<TrxType> t = trxTypeFromName(type);
    if (t == TrxType::Paymt || t == TrxType::Redeem) return "PAWN";
    if (t == TrxType::LaPmt || t == TrxType::LaSale) return "LAYAWAY";
    return nullptr;
}

// Before anything is printed or written: every PAWN or LAYAWAY row a payment or redemption
// writes must still be this station's. A row freed or held elsewhere is reported and stops the
// posting; the transaction stays open to cancel.
bool reservedRowsStillHeld(core::RunState& rs) {
    const int station = stationNumber(rs);
    for (const TrxLine& line : trxLines(rs)) {
        if (line.struck || line.step >= kFirstWritingStep) continue;
        const char* table = reservedTableOf(line.type);
        if (table == nullptr) continue;
        core::Borrow borrowed(rs, table);
        dbf::WorkArea& area = borrowed.area();
        core::check(area.setFilter(""));
        auto count = area.recordCount();
        core::check(count.status());
        int holder = 0;
        if (line.rowRecno >= 1 && line.rowRecno <= *count) {
            core::check(area.goTo(line.rowRecno));
            core::HeldRecordLock lock(rs, area);
            core::check(lock.status());
            holder = static_cast<int>(core::numberOf(area, "TRXSTN"));
            if (holder == station) continue;
        }
        showTrxmarkError(rs, table, line.rowRecno, station, holder);
        return false;
    }
    return true;
}

void makeBill(core::RunState& rs, PostingServices& services) {
    if (!anyAtStep(trxLines(rs), 3)) return;
    core::check(rs.db().select("TRX"));
    if (services.bill) services.bill(rs);
    markAll(rs, 3, 4);
}

std::optional<TrxType> firstLineType(core::RunState& rs) {
    for (const TrxLine& line : trxLines(rs))
        if (!line.struck) return trxTypeFromName(line.type);
    return std::nullopt;
}

// A Pawn's lines point at their new PAWN rows (found by transaction and item number).
void pointAtNewPawnRows(core::RunState& rs) {
    dbf::WorkArea& trx = trxArea(rs);
    for (const TrxLine& line : trxLines(rs)) {
        if (line.struck || line.step != 6) continue;
        core::check(trx.goTo(line.recno));
        const std::string trxNo = core::fieldOf(trx, "TRX_NO").bytes();
        uint32_t found = 0;
        {
            core::Borrow borrowed(rs, "PAWN");
            dbf::WorkArea& pawn = borrowed.area();
            core::check(pawn.setFilter(""));
            core::check(pawn.setOrder("trx_no"));
            core::ExactLookup exact(rs.db().settings());
            auto sought = pawn.seek(Value::character(trxNo));
            core::check(sought.status());
            while (*sought && !pawn.eof() && core::fieldOf(pawn, "TRX_NO").bytes() == trxNo) {
                if (!pawn.deleted() && core::fieldOf(pawn, "ITEM_NO").bytes() == line.itemNo) {
                    found = pawn.recno();
                    break;
                }
                core::check(pawn.skip(1));
            }
        }
        if (found == 0) continue;
        core::check(trx.goTo(line.recno));
        core::check(trx.replace("RECNO", Value::number(found)));
        core::check(trx.commit());
    }
}

// The party field of the types that move the counters; null for the others.
const char* countedPartyOf(std::optional<TrxType> type) {
    if (!type) return nullptr;
    switch (*type) {
        case TrxType::Buy:
        case TrxType::Pawn:
        case TrxType::Redeem:
            return "VEND_NO";
        case TrxType::LaSale:
        case TrxType::LayAw:
            return "CUST_NO";
        case TrxType::Sale:
        case TrxType::LaPmt:
        case TrxType::Paymt:
        case TrxType::Refund:
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return nullptr;
    }
    return nullptr;
}

// The customer's counters, once per transaction.
void countActivity(core::RunState& rs, const std::string& type) {
    const char* party = countedPartyOf(trxTypeFromName(type));
    if (party == nullptr) return;
    int lines = 0;
    int partyNo = 0;
    dbf::WorkArea& trx = trxArea(rs);
    for (const TrxLine& line : trxLines(rs)) {
        if (line.struck) continue;
        if (lines++ == 0) {
            core::check(trx.goTo(line.recno));
            partyNo = static_cast<int>(core::numberOf(trx, party));
        }
    }
    Activity(rs, type, partyNo, lines);
}

// Step 7. The copies that can be made again (new rows' record numbers, TrxBak) come first and
// the counters last, so a failure here never counts a transaction twice when it is resumed.
void finishLines(core::RunState& rs, PostingServices& services) {
    const std::vector<TrxLine> lines = trxLines(rs);
    const auto first =
        std::find_if(lines.begin(), lines.end(), [](const TrxLine& l) { return l.step == 6; });
    if (first == lines.end()) return;
    core::waitwin(rs);
    const std::string type = first->type;
    if (trxTypeFromName(type) == TrxType::Pawn) pointAtNewPawnRows(rs);
    writeTrxBak(rs);
    core::check(rs.db().select("TRX"));
    core::check(trxArea(rs).goTo(first->recno));
    (void)TrxLabel(rs, LabelKind::ItemL, LabelCaller::Posting, services.print);
    countActivity(rs, type);
    markAll(rs, 6, 7);
}

// Steps 5 and 6 of every line in one unit of work: a failure or a kill leaves all of the
// transaction's inventory and history rows or none. False when a reserved row went away or was
// freed meanwhile (nothing is written then).
bool postRows(core::RunState& rs, PostingServices& services, const std::string& postingTime) {
    const std::vector<TrxLine> lines = trxLines(rs);
    auto due = [](const TrxLine& l) { return !l.struck && (l.step == 4 || l.step == 5); };
    const auto first = std::find_if(lines.begin(), lines.end(), due);
    if (first == lines.end()) return true;
    dbf::WorkArea& trx = trxArea(rs);
    core::check(trx.goTo(first->recno));
    PostedRows rows(rs, "Transaction " + core::textOf(trx, "TRX_NO"));
    for (const TrxLine& line : lines) {
        if (!due(line) || line.step != 4) continue;
        core::check(trx.goTo(line.recno));
        rs.vars.load(trx);
        RecordDBF(rs, rows, line.type, services.paymentPeriod, line.recno);
    }
    std::optional<size_t> lastHistory;
    for (const TrxLine& line : lines) {
        if (!due(line)) continue;
        core::check(trx.goTo(line.recno));
        rs.vars.load(trx);
        lastHistory = RecordHist(rs, rows, postingTime);
    }
    const std::optional<TrxType> type = firstLineType(rs);
    if (type == TrxType::Redeem || type == TrxType::Paymt) RecordFeesRow(rs, rows, postingTime);
    const core::UnitResult result = rows.unit.run();
    if (!result.written()) {
        const int holder = result.outcome == core::UnitOutcome::Refused ? rows.refusedHolder : 0;
        showTrxmarkError(rs, result.table, result.recno, stationNumber(rs), holder);
        return false;
    }
    if (lastHistory) rs.brrec[1] = rows.unit.appended(*lastHistory);
    for (const TrxLine& line : lines)
        if (due(line)) markStep(rs, line.recno, 6);
    for (const auto& after : rows.after)
        after();
    return true;
}

PostingOutcome runSteps(core::RunState& rs, PostingServices& services) {
    giveBackStruck(rs);
    if (!numberLines(rs)) return PostingOutcome::Failed;
    if (!reservedRowsStillHeld(rs)) return PostingOutcome::RowTakenAway;
    SpecProc(rs, services);
    makeBill(rs, services);
    const std::string postingTime =
        rs.clock().now().time().toString(QStringLiteral("HH:mm:ss")).toStdString();
    if (!postRows(rs, services, postingTime)) return PostingOutcome::RowTakenAway;
    finishLines(rs, services);
    return PostingOutcome::Ended;
}

// The state of no open transaction (TRX itself and the store-transfer box come later).
void resetTransaction(core::RunState& rs, PostingServices& services) {
    rs.trx.items = 0;
    rs.trx.trxtypeno = 0;
    rs.trx.loancharge = {};
    core::check(core::SaveLC(rs, {}));
    rs.trx.feetotal = {};
    rs.trx.feed = "TTTTTTTTTF";
    rs.trx.forward = {};
    rs.trx.mprioramt = {};
    rs.trx.feesListed = false;
    rs.vars.set(core::var::kVendNotes, Value::character({}));
    if (services.window != nullptr) services.window->resetTrxPanel();
}

bool hasLineLeft(core::RunState& rs) {
    const std::vector<TrxLine> lines = trxLines(rs);
    return std::any_of(lines.begin(), lines.end(), [](const TrxLine& l) { return !l.struck; });
}

void showAgain(core::RunState& rs, PostingServices& services) {
    if (services.window != nullptr) services.window->showAfterPosting();
    core::showmain(rs);
}

}  // namespace

PostingOutcome EndTrx(core::RunState& rs, PostingServices& services) {
    if (services.window != nullptr) services.window->hideForPosting();
    core::hidemain(rs);
    DeletedRowsShown shown(rs.db());
    auto count = trxArea(rs).recordCount();
    core::check(count.status());
    if (*count > 0) {
        core::waitwin(rs, QStringLiteral("Processing Transaction"));
        PostingOutcome outcome = PostingOutcome::Failed;
        bool ran = false;
        try {
            ran = core::runWritePath(rs, [&] { outcome = runSteps(rs, services); });
        } catch (...) {
            // The armed error handler reports it: the clerk gets the window back to try again.
            core::waitwin(rs);
            showAgain(rs, services);
            throw;
        }
        core::waitwin(rs);
        if (!ran) outcome = PostingOutcome::Failed;
        if (outcome != PostingOutcome::Ended) {
            showAgain(rs, services);
            return outcome;
        }
    }

    // The main window's reset unticks the store-transfer box, so whether this was a transfer-out
    // is read before it.
    const bool transferOut = rs.storeTransfer;
    resetTransaction(rs, services);
    core::waitwin(rs, QStringLiteral("Ending Transaction"));
    if (transferOut && hasLineLeft(rs) && firstLineType(rs) == TrxType::Sale) writeTransferOut(rs);
    rs.storeTransfer = false;

    core::check(trxArea(rs).zap());
    if (services.window != nullptr) services.window->unbindPrintAndCancel();
    showAgain(rs, services);
    rs.trx.platrx = std::string(kUnnumberedTrx);
    if (rs.hooks.logcheck) rs.hooks.logcheck(rs, "System logins violation!");
    core::waitwin(rs);
    return PostingOutcome::Ended;
}

std::optional<PostingOutcome> FinTrxV(core::RunState& rs, int fintrx, PostingServices& services) {
    DeletedRowsShown shown(rs.db());
    if (fintrx == 2) {
        const std::vector<TrxLine> lines = trxLines(rs);
        // Once a line's rows are written, the posting can only be finished, never given back.
        const bool written = std::any_of(lines.begin(), lines.end(), [](const TrxLine& l) {
            return l.step >= kFirstWritingStep;
        });
        if (!written) {
            dbf::WorkArea& trx = trxArea(rs);
            for (const TrxLine& line : lines) {
                core::check(trx.goTo(line.recno));
                if (!trx.deleted()) core::check(trx.deleteRow());
                markStep(rs, line.recno, 0);
            }
        }
    } else if (rs.trx.platrx != kUnnumberedTrx && services.window != nullptr) {
        const int left = services.window->ticketRowsStillShown(rs.trx.platrx);
        if (left > 0 &&
            !core::CHECKBOX(rs.ui(),
                            QStringLiteral("There are still ") + QString::number(left) +
                                QStringLiteral(" items in inventory list for this transaction. Do "
                                               "you want to exclude those and print now??"),
                            QStringLiteral("YN"), 2)) {
            services.window->returnToList();
            return std::nullopt;
        }
    }
    const PostingOutcome outcome = EndTrx(rs, services);
    if (services.window != nullptr) services.window->refreshAfterPosting();
    return outcome;
}

}  // namespace kelvora::transactions
