#include "reports/overdue_output.h"

#include <QFileInfo>

#include "platform/ui/date_format.h"
#include "reports/report_file_header.h"
#include "reports/trx_lines.h"

namespace kelvora::reports {

namespace {

const char* const kPrintedHeading =
    "DefDate  ItemNo  Description              Location  Cust/Vendor         Phone No";
const char* const kFileHeading =
    "DueDate  ItemNo  Description              Location  Cust/Vendor         Phone No";

}  // namespace

ReportHeadings overdueHeadings(core::RunState& rs, int window, bool forFile) {
    const ui::DateFormat dates = ui::DateFormat::fromLocale();
    const QDate today = rs.clock().today();
    ReportHeadings h;
    h.headLine = forFile ? kFileHeading : kPrintedHeading;
    h.footerL = reportDate(dates, today) + " OverDue Pawns & LayAways report to " +
                reportDate(dates, today.addDays(window));
    return h;
}

bool printOverdueList(core::RunState& rs, core::PrintServices& print, int window) {
    core::PrintOutcome outcome = core::PrintOutcome::Refused;
    (void)printPawnTemp(rs, print, overdueHeadings(rs, window, false), &outcome);
    return outcome == core::PrintOutcome::Printed;
}

bool saveOverdueList(core::RunState& rs, int window) {
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("Overdue Pawns/Layaways file");
    const QString proposed = proposedReportFile(QString::fromLatin1(kOverdueFileName));
    spec.folder = QFileInfo(proposed).absolutePath();
    spec.fileName = QString::fromLatin1(kOverdueFileName);
    spec.filters = {QStringLiteral("*.TXT")};
    spec.defaultSuffix = QStringLiteral("TXT");
    const auto path = rs.ui().saveFile(spec);
    if (!path || path->isEmpty()) return false;
    rs.ui().progress(QStringLiteral("Writing to file..."));
    const os::Status written = writeReportFile(rs, *path, overdueHeadings(rs, window, true));
    rs.ui().progress(QString());
    if (written.ok()) return true;
    rs.ui().box(QStringLiteral("Cannot write ") + *path + QStringLiteral(": ") + written.message(),
                QStringLiteral("Notice!"), ui::box::kOk);
    return false;
}

}  // namespace kelvora::reports
