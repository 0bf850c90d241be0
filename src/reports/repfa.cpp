#include "reports/repfa.h"

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/pcdone.h"
#include "core/record_fields.h"
#include "core/small_services.h"
#include "platform/os/code_page.h"
#include "platform/ui/hot_keys.h"
#include "records/customer_register.h"
#include "reports/repfa_form.h"
#include "reports/report_file_header.h"
#include "reports/repshow.h"
#include "reports/trx_lines.h"
#include "transactions/tables/deleted_rows_shown.h"

namespace kelvora::reports {

namespace {

// The customer of a one-customer output; 0 when the selection was left without one.
int chooseCustomer(core::RunState& rs) {
    core::Borrow vendors(rs, "VENDORS");
    core::check(vendors.area().setOrder("LFNAME"));
    return records::vendsrch(rs, 0);
}

ReportHeadings falogHeadings(core::RunState& rs, bool printed) {
    ReportHeadings headings;
    headings.headLine0 = kFalogHeading0;
    headings.headLine = printed ? kFalogPrintHeading : kFalogHeading;
    headings.footerL =
        reportDate(ui::DateFormat::fromLocale(), rs.clock().today()) + " - Firearm log Report ";
    headings.printAddress = printed;
    return headings;
}

}  // namespace

std::string gunLogTitle(const FalogRestrictions& r, const ui::DateFormat& dates) {
    const QDate start = r.dated ? r.start : QDate();
    const QDate end = r.dated ? r.end : QDate();
    // An empty date is blanks, which the file does not end a line with.
    if (start == end) return core::trimRight("GunLog REPORT for " + reportDate(dates, start));
    return "GunLog REPORT from " + reportDate(dates, start) + " to " + reportDate(dates, end);
}

FalogRun::FalogRun(core::RunState& rs, core::PrintServices& print)
    : rs_(rs), print_(print), temp_(rs) {}

bool FalogRun::GetLines(const FalogChoice& choice) {
    FalogRestrictions restrict = choice.restrict;
    if (choice.oneCustomer) {
        restrict.customer = chooseCustomer(rs_);
        if (restrict.customer == 0) return false;
    } else if (!stale_) {
        return true;
    }
    dbf::WorkArea& lines = temp_.area();
    core::check(lines.zap());

    core::Borrow falogBorrow(rs_, "FALOG");
    core::Borrow vendorsBorrow(rs_, "VENDORS");
    dbf::WorkArea& falog = falogBorrow.area();
    dbf::WorkArea& vendors = vendorsBorrow.area();
    core::check(vendors.setOrder("vend_no"));
    const transactions::DeletedRowsShown cancelled(rs_.db());
    core::check(falog.setFilter(""));
    core::check(falog.setOrder(""));
    const auto count = falog.recordCount();
    core::check(count.status());
    const uint32_t total = *count;
    const uint32_t step = total <= 100 ? 1 : total / 100;
    const QString scanning = QString::fromLatin1(kScanningData);
    const ui::DateFormat dates = ui::DateFormat::fromLocale();
    (void)core::pcdone(rs_, true, 0, scanning);
    struct Close {
        core::RunState& rs;
        ~Close() { (void)core::pcdone(rs); }
    } close{rs_};
    core::check(falog.goTop());
    for (uint32_t seen = 0; !falog.eof(); core::check(falog.skip())) {
        ++seen;
        if (seen % step == 0)
            (void)core::pcdone(rs_, true, 100.0 * seen / std::max<uint32_t>(total, 1), scanning);
        const FalogEntry row = falogEntryOf(falog);
        if (!falogListed(row, restrict)) continue;
        for (const std::string& line : falogRowLines(row, falogPartyOf(vendors, row.vendNo), dates))
            temp_.add(line);
    }
    core::check(lines.goTop());
    stale_ = choice.oneCustomer;
    return true;
}

void FalogRun::view(const FalogChoice& choice) {
    if (!GetLines(choice)) return;
    const ui::ClearedHotKeys cleared(rs_.ui().hotKeys());
    core::check(temp_.area().goTop());
    Repshow(rs_, QStringLiteral("Firearm Log Report"), QString::fromLatin1(kFalogHeading),
            QString::fromLatin1(kFalogHeading0), false);
}

bool FalogRun::print(const FalogChoice& choice) {
    if (!GetLines(choice)) return false;
    core::check(temp_.area().goTop());
    return printPawnTemp(rs_, print_, falogHeadings(rs_, true));
}

bool FalogRun::saveToFile(const FalogChoice& choice) {
    const QString proposed = proposedReportFile(QStringLiteral("GunLog.TXT"));
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("GunLog Report File");
    spec.folder = proposed.left(proposed.size() - QStringLiteral("GunLog.TXT").size());
    spec.fileName = QStringLiteral("GunLog.TXT");
    spec.filters = {QStringLiteral("*.TXT")};
    spec.defaultSuffix = QStringLiteral("TXT");
    const std::optional<QString> file = rs_.ui().saveFile(spec);
    if (!file || file->isEmpty()) return false;
    if (!GetLines(choice)) return false;
    ReportHeadings headings = falogHeadings(rs_, false);
    headings.footerL = gunLogTitle(choice.restrict, ui::DateFormat::fromLocale());
    const os::Status written = writeReportFile(rs_, *file, headings);
    if (!written.ok()) {
        (void)rs_.ui().box(QStringLiteral("Cannot save the report to file: ") + *file +
                               QStringLiteral("\r") + written.message(),
                           QStringLiteral("Notice"), ui::box::kOk | ui::box::kStop);
        return false;
    }
    (void)rs_.ui().box(QStringLiteral("Report saved to file: ") + *file, QStringLiteral("Notice"));
    return true;
}

void repfa(core::RunState& rs, core::PrintServices& print) {
    core::hidemain(rs);
    struct Show {
        core::RunState& rs;
        ~Show() { core::showmain(rs); }
    } show{rs};
    core::Borrow vendors(rs, "VENDORS");
    core::check(vendors.area().setOrder("vend_no"));
    core::Borrow falog(rs, "FALOG");
    core::check(falog.area().setOrder(""));
    FalogRun run(rs, print);
    const ui::ClearedHotKeys cleared(rs.ui().hotKeys());
    RepfaForm form(rs, run, print);
    (void)rs.ui().runModal(form);
}

}  // namespace kelvora::reports
