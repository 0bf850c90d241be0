#include "transactions/posting/posting_rows.h"

#include <QString>
#include <set>

#include "core/library_tables.h"
#include "core/photo_names.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "transactions/tables/open_rows.h"
#include "core/record_lock.h"
#include "transactions/tables/trx_types.h"
#include "transactions/numbering/trxmark.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;
using dbf::Value;

constexpr int kFeeNameWidth = 30;

// The line as TRX holds it: only the record variables named like a TRX field, so a variable
// another step left behind (a FALOG row's) never reaches an inventory row.
dbf::Record lineRecord(const core::RunState& rs) {
    dbf::Record line;
    for (const auto& column : core::trxColumns())
        if (const Value* v = rs.vars.find(column.name)) line.set(column.name, *v);
    return line;
}

Value var(const core::RunState& rs, std::string_view name) {
    const Value* v = rs.vars.find(name);
    return v != nullptr ? *v : Value();
}

uint32_t lineRecno(const core::RunState& rs) {
    return static_cast<uint32_t>(core::varNumber(rs, core::var::kRecno));
}

dbf::Date today(core::RunState& rs) {
    const QDate d = rs.clock().today();
    return dbf::Date::fromYmd(d.year(), d.month(), d.day());
}

// The first row of `item` that is not marked deleted, in item-number order; false when none.
bool seekLiveItem(dbf::WorkArea& area, const std::string& item) {
    core::check(area.setFilter(""));
    core::check(area.setOrder("item_no"));
    auto found = area.seek(Value::character(item));
    core::check(found.status());
    if (!*found) return false;
    while (!area.eof()) {
        if (core::fieldOf(area, "ITEM_NO").bytes() != item) return false;
        if (!area.deleted()) return true;
        core::check(area.skip(1));
    }
    return false;
}

// Whether MERCH, PAWN or LAYAWAY still has an open row of the item.
bool itemStillOpen(core::RunState& rs, const std::string& item) {
    for (InventoryTable table :
         {InventoryTable::Merch, InventoryTable::Pawn, InventoryTable::Layaway}) {
        const std::string name(tableName(table));
        core::Borrow borrowed(rs, name);
        dbf::WorkArea& area = borrowed.area();
        core::check(area.setFilter(""));
        core::check(area.setOrder("item_no"));
        auto found = area.seek(Value::character(item));
        core::check(found.status());
        while (*found && !area.eof() && core::fieldOf(area, "ITEM_NO").bytes() == item) {
            if (isOpenRow(table, core::numberOf(area, "QTY"), area.deleted())) return true;
            core::check(area.skip(1));
        }
    }
    return false;
}

// A photo goes only with the item's last open row: an erase can't be undone.
void erasePhotoOfGoneItem(core::RunState& rs) {
    const std::string item = core::varRawText(rs, core::var::kItemNo);
    if (!core::findItemPhoto(rs, item)) return;
    if (!itemStillOpen(rs, item)) (void)core::PhotoIErase(rs, item);
}

// Row `recno` of the borrowed area, locked (waiting) and re-read; its holder checked.
bool heldHere(core::RunState& rs, dbf::WorkArea& area, uint32_t recno) {
    const int holder = static_cast<int>(core::numberOf(area, "TRXSTN"));
    const int station = stationNumber(rs);
    if (holder == station) return true;
    showTrxmarkError(rs, area.alias(), recno, station, holder);
    return false;
}

// Runs `change` on row `recno` of `table` under its record lock after re-reading it, then
// writes it through. A row that is gone is reported like a freed soft lock.
template <typename Change>
void changeHeldRow(core::RunState& rs, std::string_view table, uint32_t recno, Change change) {
    core::Borrow borrowed(rs, table);
    dbf::WorkArea& area = borrowed.area();
    auto count = area.recordCount();
    core::check(count.status());
    if (recno == 0 || recno > *count) {
        showTrxmarkError(rs, area.alias(), recno, stationNumber(rs), 0);
        return;
    }
    core::check(area.goTo(recno));
    core::HeldRecordLock lock(rs, area);
    core::check(lock.status());
    if (!heldHere(rs, area, recno)) return;
    change(area);
    core::check(area.replace("TRXSTN", Value::number(0)));
    core::check(area.commit());
}

void appendRow(core::RunState& rs, std::string_view table, const dbf::Record& overrides) {
    core::Borrow borrowed(rs, table);
    dbf::WorkArea& area = borrowed.area();
    dbf::Record free = overrides;
    free.set("TRXSTN", Value::number(0));
    auto added = dbf::appendFrom(area, lineRecord(rs), free);
    core::check(added.status());
}

// A Buy or Refund: the quantity added to the item's MERCH row, which takes the line's fields.
void addToMerch(core::RunState& rs) {
    const std::string item = core::varRawText(rs, core::var::kItemNo);
    {
        core::Borrow borrowed(rs, "MERCH");
        dbf::WorkArea& merch = borrowed.area();
        if (seekLiveItem(merch, item)) {
            core::HeldRecordLock lock(rs, merch);
            core::check(lock.status());
            const Decimal qty = core::decimalOf(merch, "QTY");
            std::vector<std::string> shared;
            for (const auto& column : merch.columns()) {
                if (dbf::sameName(column.name, "QTY") || dbf::sameName(column.name, "TRXSTN"))
                    continue;
                if (rs.vars.has(column.name)) shared.push_back(column.name);
            }
            core::check(dbf::gather(merch, lineRecord(rs), shared));
            core::check(
                merch.replace("QTY", Value::fromDecimal(qty + var(rs, core::var::kQty).decimal())));
            core::check(merch.commit());
        } else {
            auto added = dbf::appendFrom(merch, lineRecord(rs), [] {
                dbf::Record r;
                r.set("TRXSTN", Value::number(0));
                return r;
            }());
            core::check(added.status());
        }
    }
    if (lineRecno(rs) != 0) (void)trxmark(rs, MarkAction::Release, "HISTORY", lineRecno(rs));
}

void postPayment(core::RunState& rs, const PaymentPeriodRule& period) {
    changeHeldRow(rs, "PAWN", lineRecno(rs), [&](dbf::WorkArea& pawn) {
        const LoanPeriod next =
            period ? period(rs, pawn)
                   : nextLoanPeriod(rs, core::fieldOf(pawn, "A_DATE").date(),
                                    core::fieldOf(pawn, "PREV_DATE").date(), today(rs));
        core::check(pawn.replace({{"PREV_DATE", Value::date(next.start)},
                                  {"DUEDATE", Value::date(next.due)},
                                  {"SET_NO", Value::number(rs.trx.msetno)},
                                  {"PRIORAMT", var(rs, core::var::kPriorAmt)},
                                  {"AMTDUE", var(rs, core::var::kAmtDue)},
                                  {"FEES_COND", Value::character(rs.trx.feed)}}));
    });
}

std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

bool hasFeesRow(dbf::WorkArea& history, const std::string& trxNo) {
    core::check(history.setFilter(""));
    core::check(history.setOrder("hist1"));
    auto found = history.seek(Value::character(trxNo + feesItemNo()));
    core::check(found.status());
    while (*found && !history.eof() && core::fieldOf(history, "TRX_NO").bytes() == trxNo) {
        const bool fees = trxTypeFromName(core::textOf(history, "TRX_TYPE")) == TrxType::Fees;
        if (!history.deleted() && fees) return true;
        core::check(history.skip(1));
    }
    return false;
}

dbf::Record postedStamp(core::RunState& rs, const std::string& postingTime) {
    dbf::Record stamp;
    stamp.set("WRKSTN", Value::number(stationNumber(rs)));
    stamp.set("TIME", Value::character(postingTime));
    stamp.set("TRXSTN", Value::number(0));
    stamp.set("PBVOID", Value::logical(false));
    return stamp;
}

}  // namespace

std::vector<ChargedFee> chargedFees(core::RunState& rs) {
    std::vector<ChargedFee> fees;
    for (const core::FeeLine& fee : rs.trx.feedata) {
        if (fee.excluded || fee.amount <= Decimal()) continue;
        fees.push_back({padded(fee.name, kFeeNameWidth), fee.amount});
    }
    return fees;
}

std::string feesMemo(std::string_view type, const std::vector<ChargedFee>& fees) {
    std::string memo = "Pawn " + std::string(type) + " Fees:";
    for (const ChargedFee& fee : fees)
        memo += "\r\n" + fee.name + " " + fee.amount.fieldText(8, 2).value_or("********");
    return memo;
}

std::string feesItemNo() {
    return padded(std::string(1, static_cast<char>(160)), 7);
}

void RecordDBF(core::RunState& rs, std::string_view trxtp, const PaymentPeriodRule& period) {
    const auto type = trxTypeFromName(trxtp);
    if (!type) return;
    switch (*type) {
        case TrxType::Sale:
            erasePhotoOfGoneItem(rs);
            return;
        case TrxType::LaSale:
            erasePhotoOfGoneItem(rs);
            (void)trxmark(rs, MarkAction::Release, "LAYAWAY", lineRecno(rs));
            return;
        case TrxType::Buy:
        case TrxType::Refund:
            addToMerch(rs);
            return;
        case TrxType::Pawn: {
            dbf::Record pawn;
            pawn.set("FEES_COND", Value::character(rs.trx.feed));
            appendRow(rs, "PAWN", pawn);
            if (lineRecno(rs) != 0)
                (void)trxmark(rs, MarkAction::Release, "HISTORY", lineRecno(rs));
            return;
        }
        case TrxType::Paymt:
            postPayment(rs, period);
            return;
        case TrxType::Redeem:
            changeHeldRow(rs, "PAWN", lineRecno(rs),
                          [](dbf::WorkArea& pawn) { core::check(pawn.deleteRow()); });
            return;
        case TrxType::LayAw:
            appendRow(rs, "LAYAWAY", {});
            return;
        case TrxType::LaPmt:
            changeHeldRow(rs, "LAYAWAY", lineRecno(rs), [&](dbf::WorkArea& layaway) {
                core::check(layaway.replace({{"DEPOSIT", var(rs, core::var::kDeposit)},
                                             {"AMTDUE", var(rs, core::var::kAmtDue)},
                                             {"DUEDATE", var(rs, core::var::kDueDate)}}));
            });
            return;
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return;
    }
}

void RecordHist(core::RunState& rs, const std::string& postingTime) {
    core::Borrow borrowed(rs, "HISTORY");
    dbf::WorkArea& history = borrowed.area();
    core::check(history.setOrder("hist1"));
    auto added = dbf::appendFrom(history, lineRecord(rs), postedStamp(rs, postingTime));
    core::check(added.status());
    rs.brrec[1] = *added;
}

std::vector<std::string_view> tablesWrittenBy(std::string_view trxtp, uint32_t rowRecno) {
    const auto type = trxTypeFromName(trxtp);
    if (!type) return {};
    switch (*type) {
        case TrxType::Buy:
        case TrxType::Refund:
            if (rowRecno != 0) return {"MERCH", "HISTORY"};
            return {"MERCH"};
        case TrxType::Pawn:
            if (rowRecno != 0) return {"PAWN", "HISTORY"};
            return {"PAWN"};
        case TrxType::Paymt:
        case TrxType::Redeem:
            return {"PAWN"};
        case TrxType::LayAw:
        case TrxType::LaSale:
        case TrxType::LaPmt:
            return {"LAYAWAY"};
        case TrxType::Sale:
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return {};
    }
    return {};
}

void writeThrough(core::RunState& rs, const std::set<std::string_view>& tables) {
    for (std::string_view table : tables)
        if (dbf::WorkArea* area = rs.db().area(table)) core::check(area->flush());
}

void RecordFeesRow(core::RunState& rs, const std::string& postingTime) {
    const Decimal total = rs.trx.feetotal;
    if (total.isZero()) return;
    dbf::WorkArea& trx = *rs.db().area("TRX");
    Decimal costs;
    dbf::Record first;
    bool haveFirst = false;
    auto count = trx.recordCount();
    core::check(count.status());
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        core::check(trx.goTo(recno));
        if (trx.deleted()) continue;
        if (!haveFirst) {
            first.load(trx);
            haveFirst = true;
        }
        costs += core::decimalOf(trx, "COST");
    }
    if (!haveFirst) return;
    const std::string trxNo = first.find("TRX_NO")->bytes();
    std::string type = first.find("TRX_TYPE")->bytes();
    while (!type.empty() && type.back() == ' ')
        type.pop_back();

    core::Borrow borrowed(rs, "HISTORY");
    dbf::WorkArea& history = borrowed.area();
    if (hasFeesRow(history, trxNo)) return;
    dbf::Record fees = postedStamp(rs, postingTime);
    fees.set("TRX_TYPE", Value::character(storedTrxType(TrxType::Fees)));
    fees.set("ITEM_NO", Value::character(feesItemNo()));
    fees.set("CATEGORY", Value::character(std::string(8, '\0')));
    fees.set("QTY", Value::number(0));
    fees.set("UNIT", Value::character({}));
    fees.set("PRICE", Value::number(0));
    fees.set("TAX", Value::number(0));
    fees.set("COST", Value::fromDecimal(costs));
    fees.set("AMOUNT", Value::fromDecimal(total));
    fees.set("MEMO", Value::character(feesMemo(type, chargedFees(rs))));
    auto added = dbf::appendFrom(history, first, fees);
    core::check(added.status());
}

}  // namespace kelvora::transactions
