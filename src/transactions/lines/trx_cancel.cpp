#include "transactions/lines/trx_cancel.h"

#include <QString>
#include <optional>
#include <vector>

#include "core/library_text.h"
#include "core/lock_waiting.h"
#include "core/record_fields.h"
#include "core/small_services.h"
#include "core/table_failure.h"
#include "core/unit_of_work.h"
#include "core/workarea_stack.h"
#include "platform/dbf/session_settings.h"
#include "transactions/tables/deleted_rows_shown.h"
#include "transactions/tables/item_numbers.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

using dbf::Status;
using dbf::Value;

// Struck-out lines at step 0 carry this step while they wait for the pack that removes them; the
// struck-out lines of any step above 0 are lifted above it so the pack keeps them.
constexpr int kGivenBack = -1;
constexpr int kKeptAside = 90;

struct StruckLine {
    uint32_t trxRecno = 0;
    std::string type;  // as stored, trailing blanks removed
    uint32_t rowRecno = 0;
    dbf::Decimal qty;
    dbf::Date prevDueDate;
};

// Runs `change` on row `recno` of `table` in a unit of work: under the row's lock, taken before
// re-reading it. A row that no longer exists is left alone; a failed write is put back and
// returned.
template <typename Change>
Status changeRow(core::RunState& rs, std::string_view table, uint32_t recno, Change change) {
    if (recno == 0) return {};
    core::UnitOfWork unit(rs, "The give-back of a struck line");
    Status result;
    unit.change(std::string(table), recno, [&](dbf::WorkArea& row) {
        result = change(row);
        return result.ok();
    });
    try {
        (void)unit.run();  // a row gone is left alone; a refusal is the change's own status
    } catch (const core::TableFailure& failure) {
        return {failure.code(), failure.message().toStdString()};
    }
    return result;
}

Status addQuantity(core::RunState& rs, std::string_view table, uint32_t recno, dbf::Decimal qty,
                   bool countedStockOnly) {
    return changeRow(rs, table, recno, [&](dbf::WorkArea& row) -> Status {
        if (countedStockOnly && !countsStock(core::trimRight(core::rawTextOrEmpty(row, "ITEM_NO"))))
            return {};
        return row.replace("QTY", Value::fromDecimal(core::decimalOrZero(row, "QTY") + qty));
    });
}

Status restoreDueDate(core::RunState& rs, uint32_t recno, dbf::Date dueDate) {
    return changeRow(rs, "PAWN", recno, [&](dbf::WorkArea& row) -> Status {
        return row.replace("DUEDATE", Value::date(dueDate));
    });
}

// Every deleted line at step 0, in row order.
dbf::Result<std::vector<StruckLine>> collectStruck(dbf::WorkArea& trx) {
    std::vector<StruckLine> lines;
    auto count = trx.recordCount();
    if (!count) return count.status();
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        if (Status at = trx.goTo(recno); !at) return at;
        if (!trx.deleted() || !core::decimalOrZero(trx, "TRXSTEP").isZero()) continue;
        StruckLine line;
        line.trxRecno = recno;
        line.type = core::trimRight(core::rawTextOrEmpty(trx, "TRX_TYPE"));
        line.rowRecno = static_cast<uint32_t>(
            core::decimalOrZero(trx, "RECNO").truncated(0).toInteger().value_or(0));
        line.qty = core::decimalOrZero(trx, "QTY");
        auto prev = trx.field("PREV_DDATE");
        if (prev && prev->type() == dbf::ValueType::Date) line.prevDueDate = prev->date();
        lines.push_back(line);
    }
    return lines;
}

// Undoes what the line's entry did to its row. False from trxmark counts as a refusal.
Status giveBack(core::RunState& rs, const StruckLine& line, const TrxMark& trxmark,
                GiveBack& done) {
    auto release = [&](int brandtype, std::string_view table) {
        if (line.rowRecno == 0) return;
        if (!trxmark || !trxmark(rs, brandtype, table, line.rowRecno)) ++done.releaseRefusals;
    };
    const auto type = trxTypeFromName(line.type);
    if (!type) return {};
    switch (*type) {
        case TrxType::Sale:
        case TrxType::LayAw:
            return addQuantity(rs, "MERCH", line.rowRecno, line.qty, true);
        case TrxType::Pawn:
        case TrxType::Refund:
            release(0, "HISTORY");
            return {};
        case TrxType::Paymt: {
            Status s = restoreDueDate(rs, line.rowRecno, line.prevDueDate);
            release(0, "PAWN");
            return s;
        }
        case TrxType::Redeem:
            release(-1, "PAWN");
            return {};
        case TrxType::LaSale: {
            Status s = addQuantity(rs, "LAYAWAY", line.rowRecno, line.qty, false);
            release(0, "LAYAWAY");
            return s;
        }
        case TrxType::LaPmt:
            release(0, "LAYAWAY");
            return {};
        case TrxType::Buy:  // its stock is added only at posting
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return {};
    }
    return {};
}

// Removes the given-back lines; every other line keeps its place in order, its step and its mark.
Status removeGivenBack(dbf::WorkArea& trx) {
    auto count = trx.recordCount();
    if (!count) return count.status();
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        if (Status at = trx.goTo(recno); !at) return at;
        const dbf::Decimal step = core::decimalOrZero(trx, "TRXSTEP");
        if (!trx.deleted() || step == dbf::Decimal(kGivenBack)) continue;
        if (Status s = trx.replace("TRXSTEP", Value::fromDecimal(step + dbf::Decimal(kKeptAside)));
            !s)
            return s;
        if (Status s = trx.recall(); !s) return s;
    }
    if (Status s = trx.pack(); !s) return s;
    count = trx.recordCount();
    if (!count) return count.status();
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        if (Status at = trx.goTo(recno); !at) return at;
        const dbf::Decimal step = core::decimalOrZero(trx, "TRXSTEP");
        if (step < dbf::Decimal(kKeptAside)) continue;
        if (Status s = trx.replace("TRXSTEP", Value::fromDecimal(step - dbf::Decimal(kKeptAside)));
            !s)
            return s;
        if (Status s = trx.deleteRow(); !s) return s;
    }
    return trx.goTop();
}

}  // namespace

Status strikeLine(core::RunState& rs, uint32_t recno) {
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (trx == nullptr) return {dbf::ErrorCode::NotFound, "TRX is not open"};
    if (Status at = trx->goTo(recno); !at) return at;
    return trx->deleteRow();
}

Status restoreLine(core::RunState& rs, uint32_t recno) {
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (trx == nullptr) return {dbf::ErrorCode::NotFound, "TRX is not open"};
    if (Status at = trx->goTo(recno); !at) return at;
    return trx->recall();
}

dbf::Result<GiveBack> trxcanc(core::RunState& rs, const TrxMark& trxmark) {
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (trx == nullptr) return Status{dbf::ErrorCode::NotFound, "TRX is not open"};
    DeletedRowsShown shown(rs.db());
    core::WaitWindowScope wait(rs, QStringLiteral("Checking TRX items!"));
    auto struck = collectStruck(*trx);
    if (!struck) return struck.status();
    if (struck->empty()) return GiveBack{};
    wait.show(QStringLiteral("Restoring Canceled ") + QString::fromStdString(struck->front().type) +
              QStringLiteral(" Transaction item(s). Please Wait...."));
    GiveBack done;
    Status failed;
    for (const StruckLine& line : *struck) {
        if (Status s = giveBack(rs, line, trxmark, done); !s && failed) failed = s;
        if (Status at = trx->goTo(line.trxRecno); !at) return at;
        if (Status s = trx->replace("TRXSTEP", Value::number(kGivenBack)); !s) return s;
        ++done.linesGivenBack;
    }
    Status removed = removeGivenBack(*trx);
    if (!failed) return failed;
    if (!removed) return removed;
    return done;
}

}  // namespace kelvora::transactions
