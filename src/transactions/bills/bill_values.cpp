#include "transactions/bills/bill_values.h"

namespace kelvora::transactions {

core::ReportValues reportValuesOf(const BillValues& values) {
    core::ReportValues out;
    out.setText(QStringLiteral("cusdat"), values.cusdat);
    out.setText(QStringLiteral("bv_str"), values.bv_str);
    out.setText(QStringLiteral("lv_str"), values.lv_str);
    out.setText(QStringLiteral("itemdat"), values.itemdat);
    out.setText(QStringLiteral("pawntitle"), values.pawntitle);
    out.set(QStringLiteral("pbno"), QVariant::fromValue(values.pbno));
    out.setText(QStringLiteral("trxnum"), values.trxnum);
    out.setText(QStringLiteral("trxdate"), values.trxdate);
    out.setText(QStringLiteral("trxtime"), values.trxtime);
    out.setText(QStringLiteral("origtrx"), values.origtrx);
    out.setText(QStringLiteral("origdatec"), values.origdatec);
    out.setText(QStringLiteral("trxtype"), values.trxtype);
    return out;
}

}  // namespace kelvora::transactions
