#include "reports/report_pattern.h"

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "platform/os/code_page.h"

namespace kelvora::reports {

core::ReportValues reportValues(const ReportHeadings& headings) {
    core::ReportValues values;
    values.setText(QStringLiteral("HeadLine0"), headings.headLine0);
    values.setText(QStringLiteral("HeadLine"), headings.headLine);
    values.setText(QStringLiteral("FooterL"), headings.footerL);
    values.set(QStringLiteral("PrintAddress"), headings.printAddress);
    return values;
}

PawnTemp::PawnTemp(core::RunState& rs, std::vector<dbf::ColumnInfo> columns, int lineWidth)
    : rs_(rs) {
    const core::SelectionKeeper keep(rs.db());
    columns.insert(columns.begin(), dbf::ColumnInfo{"XLINE", 'C', lineWidth, 0});
    auto made = rs.db().createCursor(kPawnTemp, std::move(columns));
    core::check(made.status());
    area_ = made.value();
    // A report that rebuilds its lines marks the old ones deleted.
    core::check(area_->setFilter("!DELETED()"));
    for (const dbf::ColumnInfo& column : area_->columns())
        blank_.values.push_back(dbf::blankValue(column));
}

PawnTemp::~PawnTemp() {
    if (area_) (void)rs_.db().close(kPawnTemp);
}

void PawnTemp::add(std::string_view line, std::vector<dbf::Value> values) {
    dbf::Row row = blank_;
    row.values[0] = dbf::Value::character(std::string(line));
    for (size_t i = 0; i < values.size() && i + 1 < row.values.size(); ++i)
        row.values[i + 1] = std::move(values[i]);
    core::check(area_->appendRow(row).status());
}

std::vector<std::string> PawnTemp::lines() {
    std::vector<std::string> out;
    core::check(area_->goTop());
    for (; !area_->eof(); core::check(area_->skip()))
        out.push_back(core::rawTextOf(*area_, "XLINE"));
    return out;
}

QString reportPrinter(core::RunState& rs) {
    const dbf::WorkArea* local = rs.db().area("LOCAL");
    if (!local || local->eof()) return {};
    return os::decodeText(core::textOf(*local, "REP_PRT"));
}

bool printPawnTemp(core::RunState& rs, core::PrintServices& services,
                   const ReportHeadings& headings, core::PrintOutcome* outcome) {
    return core::PrintReport(rs, services, QString::fromLatin1(kListLayout), reportPrinter(rs),
                             QStringLiteral("Report"), 1, kPawnTemp, reportValues(headings),
                             outcome);
}

}  // namespace kelvora::reports
