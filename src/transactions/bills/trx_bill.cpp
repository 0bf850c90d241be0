#include "transactions/bills/trx_bill.h"

#include <QTime>

#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "platform/os/program_error.h"
#include "transactions/bills/bill_amounts.h"
#include "transactions/bills/bill_codes.h"
#include "transactions/bills/bill_print.h"
#include "transactions/bills/bill_texts.h"
#include "transactions/charges/loan_dates.h"
#include "transactions/numbering/pawnbuy_numbers.h"
#include "transactions/bills/reprint.h"
#include "transactions/lines/trx_lines.h"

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

bool feeListProduced(core::RunState& rs) {
    return !amountOf(rs.trx.loancharge).isZero() || !amountOf(rs.trx.feetotal).isZero();
}

void fill(std::string& text, const char* group, const std::array<std::string, 15>& values) {
    text = Bcode2Val(group, values, text, kAmountSlots);
}
void fill(std::string& text, const char* group, const std::array<std::string, 10>& values) {
    text = Bcode2Val(group, values, text, kFeeSlots);
}

}  // namespace

std::optional<BillValues> makeBillValues(core::RunState& rs, BillServices& services) {
    dbf::WorkArea& trx = billTrx(rs);
    const std::vector<uint32_t> lines = billLines(rs);
    if (lines.empty()) return std::nullopt;

    // Step 2: the first line, the loan charge, the print texts.
    core::check(trx.goTo(lines.front()));
    BillValues values;
    values.trxtype = core::trimBoth(core::trimRightPadding(core::textOf(trx, "TRX_TYPE")));
    const std::string& type = values.trxtype;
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
    if (auto texts = printTextsOf(rs, type)) {
        values.bv_str = texts->bvalue_str;
        values.lv_str = texts->trx_fnote;
        values.copies = texts->copies;
    }

    // Step 3 and 4: the subtotal and the taxes.
    const LineSums sums = sumLines(rs, lines);
    const Decimal& S = sums.trxval;
    BillSlotGroups groups;
    groups.current.s[0] = slotMoney(S);
    const Decimal rateSum = readShopTaxes(rs).rateSum;
    Decimal taxes;
    if (type == "Sale" || type == "LaSale" || type == "Refund") {
        for (uint32_t recno : lines) {
            core::check(trx.goTo(recno));
            const Decimal tax = core::logicalOf(trx, "TAXABLE")
                                    ? core::decimalOf(trx, "TRXVAL").percent(rateSum, 2)
                                    : Decimal();
            put(trx, "TAX", Value::fromDecimal(tax));
            taxes += tax;
        }
        groups.current.s[8] = slotMoney(taxes);
    }

    // Step 5: by type.
    const dbf::Date today = dbf::Date{static_cast<int32_t>(rs.clock().today().toJulianDay())};
    bool defaultComputed = false;
    bool maturityComputed = false;
    bool currentFeesComputed = false;
    if (type == "Buy" || type == "LayAw" || type == "Pawn")
        values.origtrx = values.trxnum;
    else
        values.origtrx = rs.trx.origtrx.empty()
                             ? std::string()
                             : core::trimBoth(core::trimRightPadding(rs.trx.origtrx.front()));
    const bool datedOrigin =
        !(type == "Sale" || type == "Refund" || type == "Buy" || type == "Pawn" || type == "LayAw");
    if (datedOrigin && !rs.trx.origdatec.empty())
        values.origdatec = billDate(rs.trx.origdatec.front(), false);

    if (type == "Pawn") {
        BillCharges& charges = chargesOf(services);
        const dbf::Date maturity = charges.MatDate(rs, today);
        BillChargeSpan span{rs.trx.msetno, 0, today, maturity, S, "Redeem", today};
        charges.GetFC(rs, feeListProduced(rs) ? 3 : 2, S, span, groups.maturity, Decimal());
        groups.maturity.s[5] = billDate(maturity, fourDigits);
        const Decimal charge = amountOf(core::GetLC(rs));
        const dbf::Date due = charges.DefDate(rs, today);
        for (uint32_t recno : lines) {
            core::check(trx.goTo(recno));
            const Decimal cost = core::decimalOf(trx, "COST");
            put(trx, "AMTDUE", Value::fromDecimal(cost + cost * ratio(charge, S)));
            put(trx, "SET_NO", Value::number(rs.trx.msetno));
            put(trx, "DUEDATE", Value::date(due));
        }
        span.end = due;
        charges.GetFC(rs, 2, S, span, groups.deflt, Decimal());
        groups.deflt.s[5] = billDate(due, fourDigits);
        maturityComputed = defaultComputed = true;
    } else if (type == "Paymt") {
        BillCharges& charges = chargesOf(services);
        charges.GetCurr(rs, S, "Paymt", feeListProduced(rs) ? 3 : 2, &groups.current);
        currentFeesComputed = true;
        const Decimal charge = amountOf(core::GetLC(rs));
        const Decimal forward = amountOf(rs.trx.forward);
        const Decimal fees = amountOf(rs.trx.feetotal);
        for (uint32_t recno : lines) {
            core::check(trx.goTo(recno));
            const Decimal share = ratio(core::decimalOf(trx, "COST"), S);
            put(trx, "AMOUNT", Value::fromDecimal(share * charge));
            put(trx, "PRIORAMT", Value::fromDecimal(share * forward));
        }
        groups.current.s[5] = slotMoney(amountOf(rs.trx.mprioramt));
        groups.current.s[6] = slotMoney(forward);
        groups.current.s[7] = slotMoney(charge + fees);
        const SavedFees kept = saveFees(rs);
        const PaymentLoan loan = paymentLoan(rs, lines.front());
        rs.trx.feed = loan.feesCond;
        dbf::Date oldMaturity;
        if (loan.feesCond.size() < 10 || loan.feesCond[9] != 'T')
            oldMaturity = loan.duedate;
        else if (renewFromTrxDate(rs))
            oldMaturity = today;
        else if (loan.prevDate == loan.aDate)
            oldMaturity = charges.MatDate(rs, loan.aDate);
        else
            oldMaturity = charges.RenDate(rs, loan.prevDate);
        const dbf::Date newMaturity = charges.RenDate(rs, oldMaturity);
        BillChargeSpan next{rs.trx.msetno, 1, oldMaturity, newMaturity, S, "Redeem", loan.aDate};
        charges.GetFC(rs, 2, S, next, groups.maturity, forward);
        groups.maturity.s[5] = billDate(newMaturity, fourDigits);
        const Decimal nextCharge = amountOf(core::GetLC(rs));
        const Value* held = rs.vars.find("duedate");
        Value due = held != nullptr ? *held : Value();
        if (due.type() != dbf::ValueType::Date || due.date().empty())
            due = Value::date(charges.RenDate(rs, loan.duedate));
        rs.vars.set("duedate", due);
        for (uint32_t recno : lines) {
            core::check(trx.goTo(recno));
            const Decimal principal = core::decimalOf(trx, "PRINCIPAL");
            put(trx, "AMTDUE", Value::fromDecimal(principal + principal * ratio(nextCharge, S)));
            put(trx, "DUEDATE", due);
        }
        groups.deflt.s[5] = billDate(dbf::Date{newMaturity.jd + graceDays(rs)}, fourDigits);
        restoreFees(rs, kept);
        maturityComputed = defaultComputed = true;
    } else if (type == "Redeem") {
        BillCharges& charges = chargesOf(services);
        rs.trx.nendstart = charges.GetCurr(rs, S, "Redeem", feeListProduced(rs) ? 3 : 2, nullptr);
        const Decimal charge = amountOf(core::GetLC(rs));
        groups.current.s[5] = slotMoney(amountOf(rs.trx.mprioramt));
        const ShopTaxes shop = readShopTaxes(rs);
        Decimal redeemTax;
        for (uint32_t recno : lines) {
            core::check(trx.goTo(recno));
            const Decimal cost = core::decimalOf(trx, "COST");
            const Decimal amount = (cost + cost * ratio(charge, S)).rounded(2);
            put(trx, "AMOUNT", Value::fromDecimal(amount));
            if (shop.taxRedeem && core::logicalOf(trx, "TAXABLE")) {
                const Decimal tax = amount.percent(shop.rateSum, 2);
                put(trx, "TAX", Value::fromDecimal(tax));
                redeemTax += tax;
            }
        }
        charges.fillSlots(rs, S, rs.trx.nendstart, groups.current, redeemTax);
        if (shop.taxRedeem) groups.current.s[8] = slotMoney(redeemTax);
        groups.current.s[0] = slotMoney(S);
        currentFeesComputed = true;
    } else if (type == "LaSale") {
        groups.current.s[4] = slotMoney(S + taxes - sums.deposit);
        groups.current.s[5] = slotMoney(sums.deposit);
        groups.current.s[6] = slotMoney(S - sums.deposit);
    } else if (type == "LayAw") {
        groups.current.s[6] = slotMoney(S - sums.deposit);
        groups.current.s[7] = slotMoney(sums.deposit);
        groups.deflt.s[5] = billDate(sums.firstDuedate, fourDigits);
        defaultComputed = true;
    } else if (type == "LaPmt") {
        groups.current.s[5] = slotMoney(sums.deposit - sums.amount);
        groups.current.s[6] = slotMoney(S - sums.deposit);
        groups.current.s[7] = slotMoney(sums.amount);
        groups.deflt.s[5] = billDate(sums.firstDuedate, fourDigits);
        defaultComputed = true;
    } else if (type == "PrPmt") {
        groups.current.s[7] = slotMoney(sums.amount);
        groups.current.s[8] = slotMoney(S - sums.amount);
    } else {  // Sale, Refund
        groups.current.s[4] = slotMoney(S + taxes);
    }

    // Step 6: the codes, each group where the type computed it, SC for every type.
    std::string& bv = values.bv_str;
    if (maturityComputed) {
        fill(bv, "SM", groups.maturity.s);
        fill(bv, "FM", groups.maturity.f);
    }
    if (currentFeesComputed) fill(bv, "FC", groups.current.f);
    if (defaultComputed) fill(bv, "SD", groups.deflt.s);
    fill(bv, "SC", groups.current.s);
    if (type == "Paymt" || type == "Pawn") {
        fill(bv, "SD", groups.deflt.s);
        fill(bv, "FD", type == "Paymt" ? BillSlots().f : groups.deflt.f);
    }

    // Step 7: the customer block.
    GetVendorsData(rs, values, partyNo);
    values.itemdat = itemText(rs, lines);
    return values;
}

std::optional<BillValues> TrxBill(core::RunState& rs, BillServices& services) {
    std::optional<BillValues> values = makeBillValues(rs, services);
    if (!values) return values;
    const std::string& type = values->trxtype;
    // Step 8: the extra number.
    if (extraNumbersOn(rs) && (type == "Pawn" || (type == "Buy" && !shopLayoutExists(rs, "PCu"))))
        values->pbno = takePawnBuyNumber(rs, values->trxnum);
    // Step 9: a Buy from a house or store account is neither stored nor printed.
    const int vendNo = firstVendorNo(rs);
    if (!(type == "Buy" && vendNo >= 1 && vendNo <= 99)) {
        SaveReprint(rs, *values);
        TrxBillPrint(rs, services, *values);
    }
    // Step 10.
    core::check(rs.db().flushAll());
    return values;
}

}  // namespace kelvora::transactions
