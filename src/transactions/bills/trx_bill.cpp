#include "transactions/bills/trx_bill.h"

#include <QTime>

#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "platform/os/program_error.h"
#include "transactions/bills/bill_amounts.h"
#include "transactions/bills/bill_codes.h"
#include "transactions/bills/bill_print.h"
#include "transactions/bills/bill_texts.h"
#include "transactions/bills/reprint.h"
#include "transactions/charges/loan_dates.h"
#include "transactions/lines/trx_lines.h"
#include "transactions/numbering/pawnbuy_numbers.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;
using dbf::Value;

constexpr int kAmountSlots = 15;
constexpr int kFeeSlots = 10;

Decimal ratio(const Decimal& part, const Decimal& whole) {
    return whole.isZero() ? Decimal() : part.dividedBy(whole, 18);
}

void put(dbf::WorkArea& trx, const char* field, const Value& value) {
    core::check(trx.replace(field, value));
}

BillCharges& chargesOf(BillServices& services) {
    if (services.charges == nullptr)
        throw os::ProgramError(QStringLiteral("The bill needs the pawn charges."));
    return *services.charges;
}

// After "Charges/Fees" the bill charges what the fee list left, even a markup typed as 0.00.
bool feeListProduced(core::RunState& rs) {
    return rs.trx.feesListed;
}

void fill(std::string& text, const char* group, const std::array<std::string, 15>& values) {
    text = Bcode2Val(group, values, text, kAmountSlots);
}
void fill(std::string& text, const char* group, const std::array<std::string, 10>& values) {
    text = Bcode2Val(group, values, text, kFeeSlots);
}

// What a type's step reads and fills: the bill so far, the live lines and their sums, the slot
// groups, and which groups besides SC the step computed.
struct BillWork {
    core::RunState& rs;
    BillServices& services;
    dbf::WorkArea& trx;
    const std::vector<uint32_t>& lines;
    const LineSums& sums;
    const Decimal& subtotal;
    const Decimal& taxRate;
    dbf::Date today;
    bool fourDigits = false;
    BillValues& values;
    BillSlotGroups groups{};
    bool maturityFilled = false;     // SM, FM
    bool currentFeesFilled = false;  // FC
    bool defaultFilled = false;      // SD
    bool defaultFeesFilled = false;  // FD
};

std::string nameOf(TrxType type) {
    return std::string(trxTypeName(type));
}

// A type that opens a loan, layaway or purchase is its own origin.
void ownOrigin(BillWork& w) {
    w.values.origtrx = w.values.trxnum;
}

// A type that continues an earlier transaction names it, and with `dated` its date.
void earlierOrigin(BillWork& w, bool dated) {
    const core::TransactionState& t = w.rs.trx;
    w.values.origtrx = t.origtrx.empty()
                           ? std::string()
                           : core::trimBoth(core::trimRightPadding(t.origtrx.front()));
    if (dated && !t.origdatec.empty()) w.values.origdatec = billDate(t.origdatec.front(), false);
}

// Each line's tax at the shop's rate (0 when not taxable) into TRX.TAX; their sum, also in SC09.
Decimal taxLines(BillWork& w) {
    Decimal taxes;
    for (uint32_t recno : w.lines) {
        core::check(w.trx.goTo(recno));
        const Decimal tax = core::logicalOf(w.trx, "TAXABLE")
                                ? core::decimalOf(w.trx, "TRXVAL").percent(w.taxRate, 2)
                                : Decimal();
        put(w.trx, "TAX", Value::fromDecimal(tax));
        taxes += tax;
    }
    w.groups.current.s[8] = slotMoney(taxes);
    return taxes;
}

// Sale, Refund: taxes SC09 and the total SC05; writes TRX.TAX.
void saleValues(BillWork& w) {
    earlierOrigin(w, false);
    const Decimal taxes = taxLines(w);
    w.groups.current.s[4] = slotMoney(w.subtotal + taxes);
}

// LaSale: taxes SC09, balance SC05, deposit SC06, price less deposit SC07; writes TRX.TAX.
void laSaleValues(BillWork& w) {
    earlierOrigin(w, true);
    const Decimal taxes = taxLines(w);
    BillSlots& sc = w.groups.current;
    sc.s[4] = slotMoney(w.subtotal + taxes - w.sums.deposit);
    sc.s[5] = slotMoney(w.sums.deposit);
    sc.s[6] = slotMoney(w.subtotal - w.sums.deposit);
}

// LayAw: price less deposit SC07, deposit SC08, first due date SD06; writes no TRX field.
void layAwayValues(BillWork& w) {
    ownOrigin(w);
    w.groups.current.s[6] = slotMoney(w.subtotal - w.sums.deposit);
    w.groups.current.s[7] = slotMoney(w.sums.deposit);
    w.groups.deflt.s[5] = billDate(w.sums.firstDuedate, w.fourDigits);
    w.defaultFilled = true;
}

// LaPmt: deposit before SC06, balance SC07, paid SC08, first due date SD06; writes no TRX field.
void laPaymentValues(BillWork& w) {
    earlierOrigin(w, true);
    BillSlots& sc = w.groups.current;
    sc.s[5] = slotMoney(w.sums.deposit - w.sums.amount);
    sc.s[6] = slotMoney(w.subtotal - w.sums.deposit);
    sc.s[7] = slotMoney(w.sums.amount);
    w.groups.deflt.s[5] = billDate(w.sums.firstDuedate, w.fourDigits);
    w.defaultFilled = true;
}

// PrPmt: principal before SC01, paid SC08, principal left SC09; writes no TRX field.
void principalPaymentValues(BillWork& w) {
    earlierOrigin(w, true);
    const Decimal before = w.services.principalBefore.value_or(w.subtotal);
    w.groups.current.s[0] = slotMoney(before);
    w.groups.current.s[7] = slotMoney(w.sums.amount);
    w.groups.current.s[8] = slotMoney(before - w.sums.amount);
}

// Buy: the total SC05; writes no TRX field.
void buyValues(BillWork& w) {
    ownOrigin(w);
    w.groups.current.s[4] = slotMoney(w.subtotal);
}

// Pawn: maturity SM/FM, default SD/FD; writes TRX.AMTDUE/SET_NO/DUEDATE.
void pawnValues(BillWork& w) {
    ownOrigin(w);
    core::RunState& rs = w.rs;
    const Decimal& S = w.subtotal;
    BillCharges& charges = chargesOf(w.services);
    const dbf::Date maturity = charges.MatDate(rs, w.today);
    BillChargeSpan span{rs.trx.msetno, 0, w.today, maturity, S, nameOf(TrxType::Redeem), w.today};
    charges.GetFC(rs, feeListProduced(rs) ? 3 : 2, S, span, w.groups.maturity, Decimal());
    w.groups.maturity.s[5] = billDate(maturity, w.fourDigits);
    const Decimal charge = amountOf(core::GetLC(rs));
    const dbf::Date due = charges.DefDate(rs, w.today);
    for (uint32_t recno : w.lines) {
        core::check(w.trx.goTo(recno));
        const Decimal cost = core::decimalOf(w.trx, "COST");
        put(w.trx, "AMTDUE", Value::fromDecimal(cost + cost * ratio(charge, S)));
        put(w.trx, "SET_NO", Value::number(rs.trx.msetno));
        put(w.trx, "DUEDATE", Value::date(due));
    }
    span.end = due;
    charges.GetFC(rs, 2, S, span, w.groups.deflt, Decimal());
    w.groups.deflt.s[5] = billDate(due, w.fourDigits);
    w.maturityFilled = w.defaultFilled = w.defaultFeesFilled = true;
}

// Paymt: FC, SC06-08, next period SM/FM, SD06, FD blank; writes TRX.AMOUNT/PRIORAMT/AMTDUE/DUEDATE.
void paymentValues(BillWork& w) {
    earlierOrigin(w, true);
    core::RunState& rs = w.rs;
    const Decimal& S = w.subtotal;
    BillSlotGroups& groups = w.groups;
    BillCharges& charges = chargesOf(w.services);
    charges.GetCurr(rs, S, nameOf(TrxType::Paymt), feeListProduced(rs) ? 3 : 2, &groups.current);
    const Decimal charge = amountOf(core::GetLC(rs));
    const Decimal forward = amountOf(rs.trx.forward);
    const Decimal fees = amountOf(rs.trx.feetotal);
    for (uint32_t recno : w.lines) {
        core::check(w.trx.goTo(recno));
        const Decimal share = ratio(core::decimalOf(w.trx, "COST"), S);
        put(w.trx, "AMOUNT", Value::fromDecimal(share * charge));
        put(w.trx, "PRIORAMT", Value::fromDecimal(share * forward));
    }
    groups.current.s[5] = slotMoney(amountOf(rs.trx.mprioramt));
    groups.current.s[6] = slotMoney(forward);
    groups.current.s[7] = slotMoney(charge + fees);
    const SavedFees kept = saveFees(rs);
    const PaymentLoan loan = paymentLoan(rs, w.lines.front());
    // The fee list's clicks are the loan's choices from now on; without it, the stored ones.
    if (!rs.trx.feesListed) rs.trx.feed = loan.feesCond;
    const dbf::Date oldMaturity = paymentOldMaturity(rs, charges, loan, w.today);
    const dbf::Date newMaturity = charges.RenDate(rs, oldMaturity);
    BillChargeSpan next{rs.trx.msetno,           1,         oldMaturity, newMaturity, S,
                        nameOf(TrxType::Redeem), loan.aDate};
    charges.GetFC(rs, 2, S, next, groups.maturity, forward);
    groups.maturity.s[5] = billDate(newMaturity, w.fourDigits);
    const Decimal nextCharge = amountOf(core::GetLC(rs));
    const Value* held = rs.vars.find(core::var::kDueDate);
    Value due = held != nullptr ? *held : Value();
    if (due.type() != dbf::ValueType::Date || due.date().empty())
        due = Value::date(charges.RenDate(rs, loan.duedate));
    rs.vars.set(core::var::kDueDate, due);
    for (uint32_t recno : w.lines) {
        core::check(w.trx.goTo(recno));
        const Decimal principal = core::decimalOf(w.trx, "PRINCIPAL");
        put(w.trx, "AMTDUE", Value::fromDecimal(principal + principal * ratio(nextCharge, S)));
        put(w.trx, "DUEDATE", due);
    }
    groups.deflt.s[5] = billDate(dbf::Date{newMaturity.jd + graceDays(rs)}, w.fourDigits);
    restoreFees(rs, kept);
    w.currentFeesFilled = w.maturityFilled = w.defaultFilled = w.defaultFeesFilled = true;
}

// Redeem: current charges FC and SC, SC09 when redemptions are taxed; writes TRX.AMOUNT, TRX.TAX.
void redeemValues(BillWork& w) {
    earlierOrigin(w, true);
    core::RunState& rs = w.rs;
    const Decimal& S = w.subtotal;
    BillSlots& sc = w.groups.current;
    BillCharges& charges = chargesOf(w.services);
    rs.trx.nendstart =
        charges.GetCurr(rs, S, nameOf(TrxType::Redeem), feeListProduced(rs) ? 3 : 2, nullptr);
    const Decimal charge = amountOf(core::GetLC(rs));
    sc.s[5] = slotMoney(amountOf(rs.trx.mprioramt));
    const ShopTaxes shop = readShopTaxes(rs);
    Decimal redeemTax;
    for (uint32_t recno : w.lines) {
        core::check(w.trx.goTo(recno));
        const Decimal cost = core::decimalOf(w.trx, "COST");
        const Decimal amount = (cost + cost * ratio(charge, S)).rounded(2);
        put(w.trx, "AMOUNT", Value::fromDecimal(amount));
        if (shop.taxRedeem && core::logicalOf(w.trx, "TAXABLE")) {
            const Decimal tax = amount.percent(shop.rateSum, 2);
            put(w.trx, "TAX", Value::fromDecimal(tax));
            redeemTax += tax;
        }
    }
    charges.fillSlots(rs, S, rs.trx.nendstart, sc, redeemTax);
    if (shop.taxRedeem)
        sc.s[8] = slotMoney(redeemTax);
    else
        w.values.bv_str = withoutLinesOfCode(w.values.bv_str, "SC", 9);  // no "Tax:" line
    sc.s[0] = slotMoney(S);
    w.currentFeesFilled = true;
}

// A type no bill is made for, or an unknown one: the subtotal SC05; writes no TRX field.
void unbilledValues(BillWork& w) {
    earlierOrigin(w, true);
    w.groups.current.s[4] = slotMoney(w.subtotal);
}

// The bill's own step of each type; a type without one gets the unbilled step.
void typeValues(BillWork& w, std::optional<TrxType> type) {
    if (!type) return unbilledValues(w);
    switch (*type) {
        case TrxType::Sale:
        case TrxType::Refund:
            return saleValues(w);
        case TrxType::LaSale:
            return laSaleValues(w);
        case TrxType::LayAw:
            return layAwayValues(w);
        case TrxType::LaPmt:
            return laPaymentValues(w);
        case TrxType::PrPmt:
            return principalPaymentValues(w);
        case TrxType::Buy:
            return buyValues(w);
        case TrxType::Pawn:
            return pawnValues(w);
        case TrxType::Paymt:
            return paymentValues(w);
        case TrxType::Redeem:
            return redeemValues(w);
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return unbilledValues(w);
    }
    unbilledValues(w);
}

// The codes of each group the type computed; SC for every type.
void fillCodes(const BillWork& w, std::string& bv) {
    const BillSlotGroups& groups = w.groups;
    if (w.maturityFilled) {
        fill(bv, "SM", groups.maturity.s);
        fill(bv, "FM", groups.maturity.f);
    }
    if (w.currentFeesFilled) fill(bv, "FC", groups.current.f);
    if (w.defaultFilled) fill(bv, "SD", groups.deflt.s);
    fill(bv, "SC", groups.current.s);
    if (w.defaultFeesFilled) fill(bv, "FD", groups.deflt.f);
}

}  // namespace

std::optional<BillValues> makeBillValues(core::RunState& rs, BillServices& services) {
    dbf::WorkArea& trx = billTrx(rs);
    const std::vector<uint32_t> lines = billLines(rs);
    if (lines.empty()) return std::nullopt;

    // The first line, the loan charge, the print texts.
    core::check(trx.goTo(lines.front()));
    BillValues values;
    values.trxtype = core::trimBoth(core::trimRightPadding(core::textOf(trx, "TRX_TYPE")));
    const std::optional<TrxType> type = trxTypeFromName(values.trxtype);
    values.trxnum = core::trimBoth(core::trimRightPadding(core::textOf(trx, "TRX_NO")));
    const bool fourDigits = fourDigitBillYears(rs);
    const Value lineDate = core::fieldOf(trx, "DATE");
    const dbf::Date firstDate =
        lineDate.type() == dbf::ValueType::Date ? lineDate.date() : dbf::Date{};
    values.trxdate = billDate(firstDate, fourDigits);
    values.trxtime = core::trimBoth(core::trimRightPadding(core::textOf(trx, "TIME")));
    const int partyNo =
        static_cast<int>(core::numberOf(trx, partyIsCustomer(type) ? "CUST_NO" : "VEND_NO"));
    assignAmount(rs.trx.loancharge, amountOf(core::GetLC(rs)));
    if (auto texts = printTextsOf(rs, values.trxtype)) {
        values.bv_str = texts->bvalue_str;
        values.lv_str = texts->trx_fnote;
        values.copies = texts->copies;
    }

    // The subtotal, then the type's own values.
    const LineSums sums = sumLines(rs, lines);
    const Decimal rateSum = readShopTaxes(rs).rateSum;
    const dbf::Date today = dbf::Date{static_cast<int32_t>(rs.clock().today().toJulianDay())};
    BillWork work{rs, services, trx, lines, sums, sums.trxval, rateSum, today, fourDigits, values};
    work.groups.current.s[0] = slotMoney(sums.trxval);
    typeValues(work, type);
    fillCodes(work, values.bv_str);

    // The customer block.
    GetVendorsData(rs, values, partyNo);
    values.itemdat = itemText(rs, lines);
    return values;
}

std::optional<BillValues> TrxBill(core::RunState& rs, BillServices& services) {
    std::optional<BillValues> values = makeBillValues(rs, services);
    if (!values) return values;
    const std::optional<TrxType> type = trxTypeFromName(values->trxtype);
    // The extra number.
    if (extraNumbersOn(rs) &&
        (type == TrxType::Pawn || (type == TrxType::Buy && !shopLayoutExists(rs, "PCu"))))
        values->pbno = takePawnBuyNumber(rs, values->trxnum);
    // A Buy from a house or store account is neither stored nor printed.
    const int vendNo = firstVendorNo(rs);
    if (!(type == TrxType::Buy && vendNo >= 1 && vendNo <= 99)) {
        SaveReprint(rs, *values);
        TrxBillPrint(rs, services, *values);
    }
    core::check(rs.db().flushAll());
    return values;
}

}  // namespace kelvora::transactions
