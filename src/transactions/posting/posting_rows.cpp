#include "transactions/posting/posting_rows.h"

#include <QString>

#include "core/library_tables.h"
#include "core/photo_names.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "transactions/numbering/trxmark.h"
#include "transactions/tables/open_rows.h"
#include "transactions/tables/trx_types.h"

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
void erasePhotoOfGoneItem(core::RunState& rs, const std::string& item) {
    if (!core::findItemPhoto(rs, item)) return;
    if (!itemStillOpen(rs, item)) (void)core::PhotoIErase(rs, item);
}

// `change` on row `recno` of `table`, run by the unit on the row re-read under its lock; the row's
// soft lock goes with it. A row gone or no longer held by this station refuses the whole unit, so
// no money is recorded without its effect on the loan or layaway.
template <typename Change>
void changeHeldRow(core::RunState& rs, PostedRows& rows, std::string_view table, uint32_t recno,
                   Change change) {
    rows.unit.change(std::string(table), recno, [&rs, &rows, change](dbf::WorkArea& area) {
        const int holder = static_cast<int>(core::numberOf(area, "TRXSTN"));
        if (holder != stationNumber(rs)) {
            rows.refusedHolder = holder;
            return false;
        }
        change(area);
        core::check(area.replace("TRXSTN", Value::number(0)));
        return true;
    });
}

dbf::Record freeRow(dbf::Record overrides = {}) {
    overrides.set("TRXSTN", Value::number(0));
    return overrides;
}

void releaseLater(core::RunState& rs, PostedRows& rows, std::string table, uint32_t recno) {
    if (recno == 0) return;
    rows.after.push_back(
        [&rs, table, recno] { (void)trxmark(rs, MarkAction::Release, table, recno); });
}

void erasePhotoLater(core::RunState& rs, PostedRows& rows) {
    const std::string item = core::varRawText(rs, core::var::kItemNo);
    rows.after.push_back([&rs, item] { erasePhotoOfGoneItem(rs, item); });
}

// A Buy or Refund: the quantity added to the item's MERCH row, which takes the line's fields.
void addToMerch(core::RunState& rs, PostedRows& rows) {
    const std::string item = core::varRawText(rs, core::var::kItemNo);
    const dbf::Record line = lineRecord(rs);
    const Decimal added = var(rs, core::var::kQty).decimal();
    uint32_t found = 0;
    {
        core::Borrow borrowed(rs, "MERCH");
        if (seekLiveItem(borrowed.area(), item)) found = borrowed.area().recno();
    }
    if (found != 0) {
        rows.unit.change("MERCH", found, [line, added](dbf::WorkArea& merch) {
            const Decimal qty = core::decimalOf(merch, "QTY");
            std::vector<std::string> shared;
            for (const auto& column : merch.columns()) {
                if (dbf::sameName(column.name, "QTY") || dbf::sameName(column.name, "TRXSTN"))
                    continue;
                if (line.has(column.name)) shared.push_back(column.name);
            }
            core::check(dbf::gather(merch, line, shared));
            core::check(merch.replace("QTY", Value::fromDecimal(qty + added)));
            return true;
        });
    } else if (auto staged = rows.newMerch.find(item); staged != rows.newMerch.end()) {
        // The item's new row of an earlier line of this transaction.
        dbf::Record& row = rows.unit.appendValues(staged->second);
        const Value* before = row.find("QTY");
        const Decimal qty = before != nullptr ? before->decimal() : Decimal();
        for (const auto& [name, value] : line.entries())
            if (!dbf::sameName(name, "QTY") && !dbf::sameName(name, "TRXSTN")) row.set(name, value);
        row.set("QTY", Value::fromDecimal(qty + added));
    } else {
        rows.newMerch[item] = rows.unit.append("MERCH", line, freeRow());
    }
    releaseLater(rs, rows, "HISTORY", lineRecno(rs));
}

void postPayment(core::RunState& rs, PostedRows& rows, const PaymentPeriodRule& period,
                 uint32_t trxRecno) {
    const Value prioramt = var(rs, core::var::kPriorAmt);
    const Value amtdue = var(rs, core::var::kAmtDue);
    const double setNo = rs.trx.msetno;
    const std::string feed = rs.trx.feed;
    auto change = [&rs, period, trxRecno, prioramt, amtdue, setNo, feed](dbf::WorkArea& pawn) {
        // The rule may read the line: the record variables are this line's again.
        dbf::WorkArea& trx = *rs.db().area("TRX");
        core::check(trx.goTo(trxRecno));
        rs.vars.load(trx);
        const LoanPeriod next =
            period ? period(rs, pawn)
                   : nextLoanPeriod(rs, core::fieldOf(pawn, "A_DATE").date(),
                                    core::fieldOf(pawn, "PREV_DATE").date(), today(rs));
        core::check(pawn.replace({{"PREV_DATE", Value::date(next.start)},
                                  {"DUEDATE", Value::date(next.due)},
                                  {"SET_NO", Value::number(setNo)},
                                  {"PRIORAMT", prioramt},
                                  {"AMTDUE", amtdue},
                                  {"FEES_COND", Value::character(feed)}}));
    };
    changeHeldRow(rs, rows, "PAWN", lineRecno(rs), change);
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

void RecordDBF(core::RunState& rs, PostedRows& rows, std::string_view trxtp,
               const PaymentPeriodRule& period, uint32_t trxRecno) {
    const auto type = trxTypeFromName(trxtp);
    if (!type) return;
    switch (*type) {
        case TrxType::Sale:
            erasePhotoLater(rs, rows);
            return;
        case TrxType::LaSale: {
            // The units left (counted down at entry) keep their price each and what the sale
            // did not use of the deposit.
            const Decimal used = core::varDecimal(rs, core::var::kDeposit);
            const uint32_t recno = lineRecno(rs);
            if (recno != 0)
                rows.unit.change("LAYAWAY", recno, [&rs, &rows, used](dbf::WorkArea& layaway) {
                    // A row freed or held elsewhere refuses the whole posting, as a payment's.
                    const int holder = static_cast<int>(core::numberOf(layaway, "TRXSTN"));
                    if (holder != stationNumber(rs)) {
                        rows.refusedHolder = holder;
                        return false;
                    }
                    const Decimal left = core::decimalOf(layaway, "QTY");
                    if (left.sign() <= 0) return true;
                    const Decimal price = core::decimalOf(layaway, "PRICE_EA") * left;
                    Decimal deposit = core::decimalOf(layaway, "DEPOSIT") - used;
                    if (deposit.sign() < 0) deposit = Decimal();
                    core::check(layaway.replace({{"PRICE", Value::fromDecimal(price)},
                                                 {"DEPOSIT", Value::fromDecimal(deposit)},
                                                 {"AMTDUE", Value::fromDecimal(price - deposit)}}));
                    return true;
                });
            erasePhotoLater(rs, rows);
            releaseLater(rs, rows, "LAYAWAY", recno);
            return;
        }
        case TrxType::Buy:
        case TrxType::Refund:
            addToMerch(rs, rows);
            return;
        case TrxType::Pawn: {
            dbf::Record pawn;
            pawn.set("FEES_COND", Value::character(rs.trx.feed));
            rows.unit.append("PAWN", lineRecord(rs), freeRow(pawn));
            releaseLater(rs, rows, "HISTORY", lineRecno(rs));
            return;
        }
        case TrxType::Paymt:
            postPayment(rs, rows, period, trxRecno);
            return;
        case TrxType::Redeem:
            changeHeldRow(rs, rows, "PAWN", lineRecno(rs),
                          [](dbf::WorkArea& pawn) { core::check(pawn.deleteRow()); });
            return;
        case TrxType::LayAw:
            rows.unit.append("LAYAWAY", lineRecord(rs), freeRow());
            return;
        case TrxType::LaPmt: {
            // The payment goes on the row as it stands: its quantity and price stay.
            const Decimal payment = core::varDecimal(rs, core::var::kAmount);
            const Value duedate = var(rs, core::var::kDueDate);
            changeHeldRow(rs, rows, "LAYAWAY", lineRecno(rs), [=](dbf::WorkArea& layaway) {
                const Decimal deposit = core::decimalOf(layaway, "DEPOSIT") + payment;
                const Decimal amtdue = core::decimalOf(layaway, "PRICE") - deposit;
                core::check(layaway.replace({{"DEPOSIT", Value::fromDecimal(deposit)},
                                             {"AMTDUE", Value::fromDecimal(amtdue)},
                                             {"DUEDATE", duedate}}));
            });
            return;
        }
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return;
    }
}

size_t RecordHist(core::RunState& rs, PostedRows& rows, const std::string& postingTime) {
    return rows.unit.append("HISTORY", lineRecord(rs), postedStamp(rs, postingTime));
}

void RecordFeesRow(core::RunState& rs, PostedRows& rows, const std::string& postingTime) {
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

    {
        core::Borrow borrowed(rs, "HISTORY");
        if (hasFeesRow(borrowed.area(), trxNo)) return;
    }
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
    rows.unit.append("HISTORY", first, fees);
}

}  // namespace kelvora::transactions
