#include "reports/reptrx.h"

#include "core/library_tables.h"
#include "core/pcdone.h"
#include "core/record_fields.h"
#include "core/small_services.h"
#include "platform/os/code_page.h"
#include "platform/ui/hot_keys.h"
#include "records/customer_register.h"
#include "reports/report_pattern.h"
#include "reports/repshow.h"
#include "reports/trx_chart.h"
#include "reports/trx_lines.h"

namespace kelvora::reports {

namespace {

const QString kDetailHeading = QStringLiteral(
    "     TrxNo   Date   IC     CustNo  Name                 Amount      Tax     Cost   User");

dbf::Date jd(const QDate& d) {
    return dbf::Date{static_cast<int32_t>(d.toJulianDay())};
}

// The customer of a one-customer report and its name prefix; 0 when the picker was quit.
int chooseCustomer(core::RunState& rs, int custNo, std::string& prefix) {
    core::Borrow vendors(rs, "VENDORS");
    dbf::WorkArea& area = vendors.area();
    if (custNo == 0) {
        core::check(area.setOrder("LFNAME"));
        custNo = records::vendsrch(rs, 0);
        if (custNo == 0) return 0;
    }
    CustomerNames names(rs);
    std::string last, first;
    if (names.names(custNo, last, first)) prefix = namePrefix(last, first);
    return custNo;
}

// The hot keys saved and cleared for the viewer, the line details bound on Alt+F12 for details.
class ViewerKeys {
  public:
    ViewerKeys(core::RunState& rs, bool details) : keys_(rs.ui().hotKeys()) {
        keys_.push();
        keys_.clearAll();
        if (details)
            keys_.bind(
                lineDetailsKey(), [&rs] { LineDetV(rs); }, QStringLiteral("LineDetV"));
    }
    ~ViewerKeys() { keys_.pop(); }
    ViewerKeys(const ViewerKeys&) = delete;
    ViewerKeys& operator=(const ViewerKeys&) = delete;

  private:
    ui::HotKeys& keys_;
};

// The option cursor RepTrx of one run: one row holding the choices.
class RepTrxCursor {
  public:
    explicit RepTrxCursor(core::RunState& rs) : rs_(rs) {
        const core::SelectionKeeper keep(rs.db());
        auto made = rs.db().createCursor("RepTrx", {{"SHOWDATE", 'N', 1, 0},
                                                    {"MDATE1", 'D', 8, 0},
                                                    {"MDATE2", 'D', 8, 0},
                                                    {"SUMDET", 'N', 1, 0},
                                                    {"CUST", 'N', 1, 0},
                                                    {"VIEWPRINT", 'N', 1, 0},
                                                    {"CHART", 'L', 1, 0}});
        core::check(made.status());
        area_ = *made;
        core::check(area_->appendBlank().status());
    }
    ~RepTrxCursor() { (void)rs_.db().close("RepTrx"); }
    RepTrxCursor(const RepTrxCursor&) = delete;
    RepTrxCursor& operator=(const RepTrxCursor&) = delete;

    void store(const RepTrx& c) {
        core::check(area_->replace({{"SHOWDATE", dbf::Value::number(c.showdate)},
                                    {"MDATE1", dbf::Value::date(jd(c.mdate1))},
                                    {"MDATE2", dbf::Value::date(jd(c.mdate2))},
                                    {"SUMDET", dbf::Value::number(c.sumdet)},
                                    {"CUST", dbf::Value::number(c.cust)},
                                    {"VIEWPRINT", dbf::Value::number(c.viewprint)},
                                    {"CHART", dbf::Value::logical(c.chart)}}));
    }

  private:
    core::RunState& rs_;
    dbf::WorkArea* area_ = nullptr;
};

// One run: PawnTemp and RepTrx made and the hot keys saved and cleared before the choices are
// asked, all given back however it ends.
template <typename Choose>
void run(core::RunState& rs, core::PrintServices& print, int custNo, Choose choose) {
    PawnTemp temp(rs, {{"RECNO", 'N', 10, 0}});
    RepTrxCursor options(rs);
    const ui::ClearedHotKeys cleared(rs.ui().hotKeys());
    const RepTrx choices = choose();
    options.store(choices);
    ViewPrintV(rs, print, choices, custNo);
}

}  // namespace

void reptrx(core::RunState& rs, core::PrintServices& print) {
    core::hidemain(rs);
    struct Show {
        core::RunState& rs;
        ~Show() { core::showmain(rs); }
    } show{rs};
    run(rs, print, 0, [&rs] {
        RepTrxForm form(rs);
        (void)rs.ui().runModal(form);
        return form.choices();
    });
}

void reptrx(core::RunState& rs, core::PrintServices& print, int custNo, int mode) {
    RepTrx choices;
    choices.showdate = 3;
    choices.mdate1 = firstHistoryDate(rs);
    choices.mdate2 = rs.clock().today();
    choices.cust = 2;
    choices.sumdet = 2;
    choices.viewprint = mode;
    run(rs, print, custNo, [&choices] { return choices; });
}

void ViewPrintV(core::RunState& rs, core::PrintServices& print, const RepTrx& choices, int custNo) {
    if (choices.viewprint == 0) return;
    std::string prefix;
    int customer = 0;
    if (choices.cust == 2) {
        customer = chooseCustomer(rs, custNo, prefix);
        if (customer == 0) return;
    }
    dbf::WorkArea* temp = rs.db().area(kPawnTemp);
    if (!temp) return;
    const bool summary = choices.sumdet == 1;

    TrxRange range;
    range.all = choices.showdate == 3;
    range.first = jd(choices.mdate1);
    range.last = jd(choices.mdate2);
    range.customer = customer;
    const QString generating = QString::fromLatin1(kGeneratingReport);
    (void)core::pcdone(rs, true, 0, generating);
    TrxReportData data;
    {
        struct Close {
            core::RunState& rs;
            ~Close() { (void)core::pcdone(rs); }
        } close{rs};
        data = GetSums(rs, range);
        (void)core::pcdone(rs, true, 50, generating);
        CustomerNames names(rs);
        const LineContext context{ui::DateFormat::fromLocale(), choices.mdate1, choices.mdate2,
                                  prefix, [&names](int n) { return names.CustName(n); }};
        const std::vector<ReportLine> lines =
            summary ? ShowBrif(data.sums, context) : ShowFull(data.rows, data.sums, context);
        for (const ReportLine& line : lines) {
            dbf::Row row;
            row.values = {dbf::Value::character(line.text),
                          dbf::Value::number(static_cast<double>(line.recno))};
            core::check(temp->appendRow(row).status());
        }
        (void)core::pcdone(rs, true, 100, generating);
    }
    core::check(temp->goTop());
    const uint32_t stood = temp->recno();

    const std::string today = reportDate(ui::DateFormat::fromLocale(), rs.clock().today());
    ReportHeadings headings;
    if (summary) {
        headings.footerL = today + " - Transactions Summary Report";
    } else {
        const LineContext span{
            ui::DateFormat::fromLocale(), choices.mdate1, choices.mdate2, {}, {}};
        headings.footerL = today + " - Transactions Detail Report " + reportSpan(span);
        headings.headLine = kDetailHeading.toStdString();
    }

    if (choices.viewprint == 1) {
        const ViewerKeys keys(rs, !summary);
        Repshow(rs, os::decodeText(headings.footerL), os::decodeText(headings.headLine),
                os::decodeText(headings.headLine0), !summary);
    } else {
        (void)printPawnTemp(rs, print, headings);
    }
    if (choices.chart) chartHandOff(rs, data.sums, choices, choices.viewprint == 2);
    // Back on the line it stood on, or the last one when that one is gone.
    core::check(temp->goTo(stood));
    if (temp->eof() || temp->deleted()) core::check(temp->goBottom());
}

void LineDetV(core::RunState& rs) {
    dbf::WorkArea* temp = rs.db().area(kPawnTemp);
    if (!temp || temp->eof()) return;
    const auto recno = static_cast<uint32_t>(core::numberOf(*temp, "RECNO"));
    if (recno == 0) return;
    core::Borrow history(rs, "HISTORY");
    dbf::WorkArea& area = history.area();
    core::check(area.setFilter(""));
    core::check(area.goTo(recno));
    if (area.eof()) return;
    const std::string trxNo = core::rawTextOf(area, "TRX_NO");
    core::check(area.setFilter("TRX_NO == '" + trxNo + "' AND !DELETED() AND !PBVOID"));
    core::check(area.goTo(recno));
    if (rs.hooks.histDet) rs.hooks.histDet(rs);
}

}  // namespace kelvora::reports
