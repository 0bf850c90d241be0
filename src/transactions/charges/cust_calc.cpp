#include "transactions/charges/cust_calc.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/run_state.h"
#include "platform/os/code_page.h"
#include "platform/os/hooks.h"

namespace kelvora::transactions {

namespace {

// Amounts travel as decimal texts, so nothing is lost on the way.
QString amount(const dbf::Decimal& d) {
    return QString::fromStdString(d.text());
}

QString day(dbf::Date d) {
    return QString::fromStdString(d.dtos());
}

QJsonObject rowOf(const FeeEntry& e) {
    QJsonObject row{
        {QStringLiteral("set_no"), e.set},
        {QStringLiteral("feetype"), e.type},
        {QStringLiteral("fee_no"), e.number},
        {QStringLiteral("part_no"), e.part},
        {QStringLiteral("when"), e.when},
        {QStringLiteral("after"), e.after},
        {QStringLiteral("period"), e.period},
        {QStringLiteral("time_unit"), e.timeUnit},
        {QStringLiteral("prorate"), e.prorate},
        {QStringLiteral("min_amt"), amount(e.minAmt)},
        {QStringLiteral("max_amt"), amount(e.maxAmt)},
        {QStringLiteral("pror_after"), amount(e.prorAfter)},
        {QStringLiteral("pror_min"), e.prorMin},
        {QStringLiteral("pror_max"), e.prorMax},
        {QStringLiteral("no_skip"), e.noSkip},
        {QStringLiteral("cumulative"), e.cumulative},
        {QStringLiteral("cat_spcfc"), e.catSpcfc},
        {QStringLiteral("per_unit"), e.perUnit},
        {QStringLiteral("fee_name"), os::decodeText(e.name).trimmed()},
    };
    for (int i = 0; i < 4; ++i)
        row.insert(QStringLiteral("perc%1").arg(i + 1), amount(e.perc[i]));
    for (int i = 0; i < 3; ++i)
        row.insert(QStringLiteral("amt%1").arg(i + 1), amount(e.amt[i]));
    return row;
}

std::optional<dbf::Decimal> decimalOf(const QJsonValue& v) {
    if (v.isString()) return dbf::Decimal::parse(v.toString().toStdString());
    if (v.isDouble()) return dbf::Decimal::fromDouble(v.toDouble());
    return std::nullopt;
}

}  // namespace

CustCalcAnswer CustCalc(core::RunState& rs, const ChargeSpan& span,
                        const std::vector<FeeEntry>& entries) {
    CustCalcAnswer answer;
    if (rs.localpath.empty()) return answer;
    const os::HookRunner runner(QString::fromStdString(rs.localpath),
                                QString::fromStdString(rs.datapath));
    if (!runner.exists(QStringLiteral("CustCalc"))) return answer;
    QJsonArray rows;
    for (const FeeEntry& e : entries)
        rows.append(rowOf(e));
    const QJsonObject inputs{
        {QStringLiteral("xsetno"), span.set},
        {QStringLiteral("per0"), span.per0},
        {QStringLiteral("date0"), day(span.start)},
        {QStringLiteral("datetx"), day(span.end)},
        {QStringLiteral("loanvl"), amount(span.loan)},
        {QStringLiteral("trxtp"), QString::fromStdString(span.trxtp)},
        {QStringLiteral("acqdate"), day(span.acqdate)},
        {QStringLiteral("loancharge"), QStringLiteral("0")},
        {QStringLiteral("fees"), rows},
    };
    const os::HookResult result = runner.run(QStringLiteral("CustCalc"), inputs);
    if (!result.succeeded()) return answer;
    const auto charge = decimalOf(result.outputs.value(u"loancharge"));
    if (result.outputs.contains(u"loancharge") && !charge) return answer;  // nonsense: ignored
    if (charge) answer.loancharge = *charge;
    answer.dointerest = result.outputs.value(u"dointerest").toBool(true);
    answer.dootherfees = result.outputs.value(u"dootherfees").toBool(true);
    return answer;
}

}  // namespace kelvora::transactions
