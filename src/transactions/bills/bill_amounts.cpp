#include "transactions/bills/bill_amounts.h"

#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "platform/os/program_error.h"
#include "transactions/bills/bill_charges.h"
#include "transactions/charges/loan_dates.h"
#include "transactions/tables/deleted_rows_shown.h"

namespace kelvora::transactions {

namespace {

std::string flagsOf(core::RunState& rs) {
    core::Borrow params(rs, "PARAMS");
    const dbf::Value value = core::fieldOf(params.area(), "FLAGS");
    return value.type() == dbf::ValueType::Character ? value.bytes() : std::string();
}

}  // namespace

dbf::WorkArea& billTrx(core::RunState& rs) {
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (trx == nullptr) throw os::ProgramError(QStringLiteral("Alias 'TRX' is not found."));
    return *trx;
}

std::vector<uint32_t> billLines(core::RunState& rs) {
    dbf::WorkArea& trx = billTrx(rs);
    DeletedRowsShown shown(rs.db());
    auto count = trx.recordCount();
    core::check(count.status());
    std::vector<uint32_t> lines;
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        core::check(trx.goTo(recno));
        if (!trx.deleted()) lines.push_back(recno);
    }
    return lines;
}

LineSums sumLines(core::RunState& rs, const std::vector<uint32_t>& lines) {
    dbf::WorkArea& trx = billTrx(rs);
    LineSums sums;
    for (uint32_t recno : lines) {
        core::check(trx.goTo(recno));
        sums.trxval += core::decimalOf(trx, "TRXVAL");
        sums.deposit += core::decimalOf(trx, "DEPOSIT");
        sums.amount += core::decimalOf(trx, "AMOUNT");
        sums.price += core::decimalOf(trx, "PRICE");
        sums.cost += core::decimalOf(trx, "COST");
        if (recno == lines.front()) sums.firstDuedate = core::dateOf(trx, "DUEDATE");
    }
    return sums;
}

std::string itemText(core::RunState& rs, const std::vector<uint32_t>& lines) {
    dbf::WorkArea& trx = billTrx(rs);
    std::string text;
    for (uint32_t recno : lines) {
        core::check(trx.goTo(recno));
        if (!text.empty()) text += "\r\n\r\n";
        std::string qty;
        dbf::formatStr(core::decimalOf(trx, "QTY"), 8, 0, qty);
        const std::string desc = core::trimBothPadding(core::fieldOf(trx, "DESC0").bytes());
        text += core::fieldOf(trx, "ITEM_NO").bytes() + qty + " " + desc +
                (desc.empty() ? "" : ", ") +
                core::trimBothPadding(core::fieldOf(trx, "MEMO").bytes());
    }
    return text;
}

PaymentLoan paymentLoan(core::RunState& rs, uint32_t firstLine) {
    dbf::WorkArea& trx = billTrx(rs);
    core::check(trx.goTo(firstLine));
    PaymentLoan loan;
    loan.aDate = core::dateOf(trx, "A_DATE");
    loan.prevDate = core::dateOf(trx, "PREV_DATE");
    loan.duedate = core::dateOf(trx, "DUEDATE");
    const auto row = static_cast<uint32_t>(core::numberOf(trx, "RECNO"));
    if (row == 0) return loan;
    core::Borrow pawn(rs, "PAWN");
    DeletedRowsShown shown(rs.db());
    if (pawn.area().goTo(row).ok()) loan.feesCond = core::fieldOf(pawn.area(), "FEES_COND").bytes();
    return loan;
}

dbf::Date paymentOldMaturity(core::RunState& rs, BillCharges& charges, const PaymentLoan& loan,
                             dbf::Date today) {
    if (loan.feesCond.size() < 10 || loan.feesCond[9] != 'T') return loan.duedate;
    if (renewFromTrxDate(rs)) return today;
    if (loan.prevDate == loan.aDate) return charges.MatDate(rs, loan.aDate);
    return charges.RenDate(rs, loan.prevDate);
}

bool extraNumbersOn(core::RunState& rs) {
    return core::CBit(static_cast<int>(config::ParamsFlag::ExtraPawnBuyNumbers), flagsOf(rs));
}

int firstVendorNo(core::RunState& rs) {
    const auto lines = billLines(rs);
    if (lines.empty()) return 0;
    dbf::WorkArea& trx = billTrx(rs);
    core::check(trx.goTo(lines.front()));
    return static_cast<int>(core::numberOf(trx, "VEND_NO"));
}

}  // namespace kelvora::transactions
