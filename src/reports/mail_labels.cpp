#include "reports/mail_labels.h"

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "platform/ui/date_format.h"
#include "reports/report_pattern.h"

namespace kelvora::reports {

namespace {

// The address-label cursor of one run, closed however the run ends.
class AddressCursor {
  public:
    explicit AddressCursor(core::RunState& rs) : rs_(rs), keep_(rs.db()) {
        if (rs_.db().area(kPawnTemp)) core::check(rs_.db().close(kPawnTemp));
        core::check(rs_.db().createCursor(kPawnTemp, transactions::addressLabelColumns()).status());
    }
    ~AddressCursor() { (void)rs_.db().close(kPawnTemp); }
    AddressCursor(const AddressCursor&) = delete;
    AddressCursor& operator=(const AddressCursor&) = delete;

  private:
    core::RunState& rs_;
    core::SelectionKeeper keep_;
};

}  // namespace

bool hasListedCustomers(core::RunState& rs) {
    core::Borrow vendors(rs, "VENDORS");
    dbf::WorkArea& area = vendors.area();
    auto count = area.recordCount();
    core::check(count.status());
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        core::check(area.goTo(recno));
        if (!area.deleted() && core::numberOf(area, "VEND_NO") > 99) return true;
    }
    return false;
}

int printAddressLabels(core::RunState& rs, core::PrintServices& print,
                       const transactions::AddressMarks& marked) {
    AddressCursor cursor(rs);
    const transactions::LabelRun run =
        transactions::labeldbf(rs, transactions::LabelKind::AddrsL, 1, "VENDORS", marked);
    if (run.labels == 0) {
        (void)core::MBox(rs.ui(), QString::fromLatin1(kNothingMarked), QStringLiteral("Notice!"));
        return 0;
    }
    bool onePerPage = false;
    QString printer;
    {
        core::Borrow local(rs, "LOCAL");
        onePerPage = core::numberOf(local.area(), "LABELS_PG") == 1;
        printer = QString::fromStdString(core::textOf(local.area(), "LBL_PRT"));
    }
    if (core::PrintReport(rs, print,
                          onePerPage ? QStringLiteral("addrslb1") : QStringLiteral("addrslbl"),
                          printer, QStringLiteral("label(s)"), 1, kPawnTemp) &&
        !core::previewsLabels(rs))
        transactions::storeLastLabel(rs, run);
    return run.labels;
}

bool printActivityList(core::RunState& rs, core::PrintServices& print,
                       const std::vector<std::string>& lines, CustomerOrder order) {
    PawnTemp temp(rs);
    for (const std::string& line : lines)
        temp.add(line);
    ReportHeadings headings;
    headings.headLine = customerListHeading(false);
    headings.footerL = activityFooter(ui::DateFormat::fromLocale(), rs.curdate, order);
    return printPawnTemp(rs, print, headings);
}

}  // namespace kelvora::reports
