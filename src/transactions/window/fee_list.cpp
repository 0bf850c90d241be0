#include "transactions/window/fee_list.h"

#include <string>

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "platform/ui/date_format.h"
#include "transactions/bills/bill_amounts.h"
#include "transactions/bills/fee_bill_charges.h"
#include "transactions/charges/loan_dates.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;

QString number(const Decimal& value, int width) {
    std::string text;
    dbf::formatStr(value, width, 2, text);
    return QString::fromStdString(text);
}

QString dateText(dbf::Date date) {
    return ui::DateFormat::fromLocale().text(date.empty() ? QDate()
                                                          : QDate::fromJulianDay(date.jd));
}

dbf::Date todayOf(core::RunState& rs) {
    const QDate day = rs.curdate.isValid() ? rs.curdate : rs.clock().today();
    return dbf::Date{static_cast<int>(day.toJulianDay())};
}

// TRX's position, put back when the list has read its lines.
class TrxKept {
  public:
    explicit TrxKept(dbf::WorkArea& trx) : trx_(trx), recno_(trx.eof() ? 0 : trx.recno()) {}
    ~TrxKept() {
        if (recno_ != 0) (void)trx_.goTo(recno_);
    }
    TrxKept(const TrxKept&) = delete;
    TrxKept& operator=(const TrxKept&) = delete;

  private:
    dbf::WorkArea& trx_;
    uint32_t recno_;
};

}  // namespace

FeeList::FeeList(core::RunState& rs, TrxType type) : rs_(rs), type_(type) {
    core::TransactionState& t = rs_.trx;
    total_ = t.loancharge + t.feetotal;
    t.feed.resize(10, 'T');
    for (int i = 0; i < static_cast<int>(t.feedata.size()); ++i) {
        const core::FeeLine& fee = t.feedata[static_cast<size_t>(i)];
        if (fee.amount.sign() <= 0) continue;
        listed_.push_back(i);
        lines_.append(lineOf(fee));
        t.feed[static_cast<size_t>(i)] = fee.excluded ? 'T' : 'F';
    }
    prior_ = t.mprioramt;
    pawnCharge_ = t.loancharge - t.mprioramt;
    caption_ = openingCaption();
}

QString FeeList::typeText() const {
    return QString::fromLatin1(trxTypeName(type_).data(),
                               static_cast<qsizetype>(trxTypeName(type_).size())) +
           QStringLiteral(" Charges ");
}

QString FeeList::lineOf(const core::FeeLine& fee) const {
    std::string name = fee.name.substr(0, 30);
    name.resize(30, ' ');
    return QStringLiteral("%1 ").arg(fee.feeNo, 2) + QString::fromStdString(name) +
           QStringLiteral(" (") + number(fee.amount, 8) + QStringLiteral(")") +
           (fee.excluded ? QStringLiteral("     0.00") : number(fee.amount, 9));
}

// Reads the first line not struck out for the dates, and the subtotal for the percent.
QString FeeList::openingCaption() {
    dbf::WorkArea& trx = billTrx(rs_);
    const TrxKept kept(trx);
    const std::vector<uint32_t> lines = billLines(rs_);
    Decimal subtotal;
    for (uint32_t recno : lines) {
        core::check(trx.goTo(recno));
        subtotal += core::decimalOf(trx, "TRXVAL");
    }
    percent_ = (subtotal.isZero()
                    ? QStringLiteral("0.00")
                    : QString::fromStdString(
                          (rs_.trx.loancharge * Decimal(100)).dividedBy(subtotal, 2).text(2))) +
               QStringLiteral("%");
    const dbf::Date today = todayOf(rs_);
    if (type_ == TrxType::Pawn)
        return QStringLiteral("Pawn charges/Fees to maturity ") + dateText(MatDate(rs_, today));
    if (lines.empty()) return {};
    if (type_ == TrxType::Paymt) {
        ShopBillCharges charges;
        const PaymentLoan loan = paymentLoan(rs_, lines.front());
        const dbf::Date from = paymentOldMaturity(rs_, charges, loan, today);
        return QStringLiteral("Paymt extends maturity from: ") + dateText(from) +
               QStringLiteral(" to ") + dateText(charges.RenDate(rs_, from));
    }
    core::check(trx.goTo(lines.front()));
    return QStringLiteral("Redeem Charges/Fees ") + dateText(core::dateOf(trx, "PREV_DATE")) +
           QStringLiteral(" to ") + dateText(today);
}

void FeeList::toggle(int row) {
    if (row < 0 || row >= static_cast<int>(listed_.size())) return;
    const auto index = static_cast<size_t>(listed_[static_cast<size_t>(row)]);
    core::TransactionState& t = rs_.trx;
    core::FeeLine& fee = t.feedata[index];
    fee.excluded = !fee.excluded;
    t.feed[index] = fee.excluded ? 'T' : 'F';
    const Decimal change = fee.excluded ? -fee.amount : fee.amount;
    t.feetotal += change;
    total_ += change;
    lines_[row] = lineOf(fee);
}

bool FeeList::setMarkup(const Decimal& amount) {
    if (amount.sign() < 0) return false;
    if (amount == rs_.trx.loancharge) return true;
    total_ += amount - rs_.trx.loancharge;
    rs_.trx.loancharge = amount;
    core::check(core::SaveLC(rs_, amount));
    return true;
}

void FeeList::setForward(const Decimal& amount) {
    rs_.trx.forward = amount;
}

void FeeList::close() {
    rs_.trx.feed.resize(10, 'T');
    rs_.trx.feed[9] = 'T';
}

}  // namespace kelvora::transactions
