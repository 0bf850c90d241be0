#include "core/print_report.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/library_tables.h"
#include "core/work_area_rows.h"
#include "core_fixture.h"
#include "platform/os/paths.h"
#include "platform/os/program_error.h"
#include "platform/print/layout.h"
#include "platform/print/page_painter.h"
#include "platform/ui/form.h"

namespace kelvora::core {
namespace {

using testing::CoreFixture;
using testing::num;
using testing::text;

// Records what would go to the printers and the preview, and the temporary copy at that moment.
class RecordingOutput final : public ReportOutput {
  public:
    struct Job {
        bool preview = false;
        QString printer;
        int copies = 0;
        int pages = 0;
        bool labels = false;
        QString temprepSettings;  // the copy's print settings while it printed ("" for labels)
    };

    // The folder must be the one PrintReport works in, because temprep() looks for the temporary
    // copy there.
    explicit RecordingOutput(QString programFolder) : folder_(std::move(programFolder)) {}

    // The job is recorded before the result is decided, so a print made to fail through failWith
    // still appears in the list.
    os::Status print(const print::RenderPlan& plan, const print::PrintRequest& request) override {
        // The braces fill Job by position, so a change to the order of its members must be
        // repeated here and in preview().
        jobs.push_back({false, request.printerName, request.copies,
                        static_cast<int>(plan.pages.size()), plan.labels, temprep()});
        return failWith.isEmpty() ? os::Status{} : os::Status(os::ErrorCode::Failed, failWith);
    }
    // A preview has no printer and no copy count, so those members get an empty string and 0. It
    // returns nothing, so failWith has no effect here.
    void preview(const print::RenderPlan& plan, const QString&) override {
        jobs.push_back({true, {}, 0, static_cast<int>(plan.pages.size()), plan.labels, temprep()});
    }

    std::vector<Job> jobs;
    QString failWith;

  private:
    // Reads the copy from disk during the print or preview call, since the tests expect it to be
    // gone once PrintReport returns. A copy that cannot be loaded gives an empty string, which
    // looks the same as a copy without settings.
    QString temprep() const {
        auto doc = print::LayoutDocument::load(folder_ + QStringLiteral("/temprep.kly"));
        return doc ? doc->printSettings() : QString();
    }
    QString folder_;
};

class PrintReportTest : public CoreFixture {
  protected:
    // Runs after the members are initialised, so the handler below can capture this and count in
    // focusRestored. The layouts are copied rather than used in place, which keeps whatever a test
    // writes out of the source tree.
    PrintReportTest() {
        for (const char* name : {"genform", "itemlbl", "itemlbl1", "addrslbl", "addrslb1"}) {
            const QString file = QLatin1String(name) + QStringLiteral(".kly");
            QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") + file, dir.filePath(file));
        }
        // A bill-like report layout saved with its own copy count and a label whose folder name
        // holds "lb".
        writeLayout(dir.filePath(QStringLiteral("TransGr.kly")), "COPIES=5");
        // The folder has to exist before the next call, because opening a QFile for writing does
        // not create missing folders.
        QDir(dir.path()).mkdir(QStringLiteral("lbforms"));
        writeLayout(dir.filePath(QStringLiteral("lbforms/FAD.kly")), "COPIES=2");
        makeReportCursor();
        // Answers the GetFocus form at once with 0, so no test waits for a person, and counts how
        // often it was shown.
        ui.onForm(QStringLiteral("GetFocus"), [this](ui::Form& f) {
            ++focusRestored;
            f.done(0);
        });
    }

    // Returns void because ASSERT_TRUE needs that. A failure leaves only this helper: the
    // constructor carries on and the test shows the failure later.
    static void writeLayout(const QString& path, const char* settings) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The settings text is spliced into the JSON unescaped, so it must not hold quotes or
        // backslashes. The single detail field prints trim(xline), so the cursor used with this
        // layout needs an XLINE column.
        file.write(
            QByteArray(
                R"json({"format": "kelvora-layout/1", "name": "x", "printSettings": ")json") +
            settings + R"json(", "page": {"size": "Letter", "margins": [5000,5000,5000,5000]},
            "bands": [{"type": "detail", "height": 1500}],
            "objects": [{"kind": "field", "expr": "trim(xline)", "x": 0, "y": 0, "w": 70000,
                         "h": 1500}]})json");
    }

    void makeReportCursor() {
        auto made = db.createCursor("PawnTemp", {{"XLINE", 'C', 110, 0},
                                                 {"ITEM_NO", 'C', 7, 0},
                                                 {"TRX_NO", 'C', 6, 0},
                                                 {"DESC0", 'C', 70, 0},
                                                 {"MEMO", 'M', 4, 0},
                                                 {"A_DATE", 'D', 8, 0},
                                                 {"RETAIL_EA", 'N', 8, 2},
                                                 {"NEWPAGE", 'L', 1, 0}});
        ASSERT_TRUE(made.ok());
        // The six zeros plus one digit fill the seven characters of ITEM_NO exactly, so this
        // numbering works up to 9 rows.
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE((*made)->appendBlank().ok());
            set(**made, "XLINE", text("Line " + std::to_string(i)));
            set(**made, "ITEM_NO", text("000000" + std::to_string(i)));
            set(**made, "DESC0", text("Gold ring"));
            set(**made, "RETAIL_EA", num(19.5 * i));
            set(**made, "NEWPAGE", dbf::Value::logical(true));
        }
        rs->vars.set("HeadLine0", text(""));
        rs->vars.set("HeadLine", text("Item    Description"));
        rs->vars.set("FooterL", text("12/21/2026 - Report"));
        // Off by default; the shop address test switches it on before it plans the page.
        rs->vars.set("PrintAddress", dbf::Value::logical(false));
    }

    // The file stays empty: the tests rely on its presence in the program folder, not on content.
    // It is closed when the QFile goes out of scope.
    void marker(const char* name) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Note that the printer, the name of the report and the copies are in a different order here
    // than in PrintReport. The default "Report" is the word that shows up in the refusal box.
    bool run(const QString& layout, const QString& printer, int copies,
             const QString& what = QStringLiteral("Report")) {
        return PrintReport(*rs, services, layout, printer, what, copies, "PawnTemp");
    }

    // The second argument is the system default, which a job for "Windows default printer" must
    // end up on.
    print::FixedPrinterCatalog printers{{QStringLiteral("Office"), QStringLiteral("Labels")},
                                        QStringLiteral("Office")};
    RecordingOutput output{dir.path()};
    // Built from the two members above, so it has to stay declared after them.
    PrintServices services{printers, output};
    int focusRestored = 0;
};

// Each row is one complete PrintReport call on the same fixture, with its own marker, transfer
// flag, printer and copy count.
TEST_F(PrintReportTest, RoutingTable) {
    struct Case {
        const char* layout;
        const char* markerFile;  // nullptr: none
        bool storeTransfer;
        const char* printer;
        int copies;
        // expected
        bool printed;  // false: the "No printer installed" refusal
        // For previews the printer and copy columns that follow are placeholders and are not
        // compared.
        bool preview;
        bool labels;
        const char* onPrinter;
        int jobCopies;
    };
    // The rows pin these rules. Printer names are trimmed, so " Labels " finds Labels and a blank
    // name is refused, even with TESTMODE present. Label layouts go out as one copy whatever was
    // asked: itemlbl with 4 gives 1. TESTMODE turns both genform and itemlbl into previews, while
    // lblpreview does so for itemlbl but not for genform. A store transfer previews TransGr yet
    // still prints itemlbl.
    const std::vector<Case> cases = {
        {"genform", nullptr, false, "Office", 1, true, false, false, "Office", 1},
        {"TransGr", nullptr, false, "Office", 3, true, false, false, "Office", 3},
        {"TransGr", nullptr, false, " Labels ", 2, true, false, false, "Labels", 2},
        {"TransGr", nullptr, false, "Windows default printer", 1, true, false, false, "Office", 1},
        {"itemlbl", nullptr, false, "Labels", 4, true, false, true, "Labels", 1},
        {"ITEMLBL1", nullptr, false, "Labels", 1, true, false, true, "Labels", 1},
        {"lbforms/FAD", nullptr, false, "Office", 1, true, false, false, "Office", 1},
        {"lbforms\\FAD", nullptr, false, "Office", 1, true, false, false, "Office", 1},
        {"genform", "TESTMODE", false, "Office", 1, true, true, false, "", 0},
        {"itemlbl", "TESTMODE", false, "Labels", 1, true, true, true, "", 0},
        {"itemlbl", "lblpreview", false, "Labels", 1, true, true, true, "", 0},
        {"genform", "lblpreview", false, "Office", 1, true, false, false, "Office", 1},
        {"TransGr", nullptr, true, "Office", 2, true, true, false, "", 0},
        {"itemlbl", nullptr, true, "Labels", 1, true, false, true, "Labels", 1},
        {"genform", nullptr, false, "", 1, false, false, false, "", 0},
        {"itemlbl", "TESTMODE", false, "  ", 1, false, false, false, "", 0},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.layout) + " " + (c.markerFile ? c.markerFile : "-") +
                                 " " + (c.storeTransfer ? "transfer" : "-") + " '" + c.printer +
                                 "'";
        // The folder lasts for the whole loop, so markers of earlier rows must go first. A
        // leftover TESTMODE would turn the later genform row with lblpreview into a preview.
        for (const char* m : {"TESTMODE", "lblpreview"})
            QFile::remove(dir.filePath(QLatin1String(m)));
        if (c.markerFile) marker(c.markerFile);
        rs->storeTransfer = c.storeTransfer;
        output.jobs.clear();
        focusRestored = 0;
        // Gives the run a key binding to preserve; the description taken next is compared after
        // the call to show that bindings come back unchanged.
        keys.bind(
            QKeyCombination(Qt::Key_F5), [] {}, QStringLiteral("F5"));
        const QString bindings = keys.describe();
        // The box has to be announced before the run that raises it; verifyDone() then confirms
        // that it was shown.
        if (!c.printed)
            ui.expectBox(QStringLiteral("Cannot print Report. No printer installed."),
                         QStringLiteral("Notice!"));
        // Of all rows, just the two lbforms ones begin with "lb". They get a full path such as
        // <folder>/lbforms/FAD, while the others stay bare names that PrintReport must find by
        // itself.
        const QString layout = c.layout[0] == 'l' && c.layout[1] == 'b'
                                   ? dir.path() + QLatin1Char('/') + QLatin1String(c.layout)
                                   : QLatin1String(c.layout);
        EXPECT_EQ(run(layout, QLatin1String(c.printer), c.copies), c.printed) << name;
        EXPECT_TRUE(ui.verifyDone()) << name;
        EXPECT_EQ(keys.describe(), bindings) << name;
        EXPECT_FALSE(ui.progressShown()) << name;
        // The report cursor must be the selected area afterwards, on refused runs too.
        EXPECT_EQ(db.selected(), db.area("PawnTemp")) << name;
        EXPECT_TRUE(os::findFilesCI(dir.path(), QStringLiteral("temprep.*")).isEmpty()) << name;
        // The focus restorer runs once the printer is chosen, before the layout.
        EXPECT_EQ(focusRestored, c.printed ? 1 : 0) << name;
        if (!c.printed) {
            EXPECT_TRUE(output.jobs.empty()) << name;
            continue;
        }
        // ASSERT rather than EXPECT, because jobs[0] would be read out of range on an empty list.
        // A failure here also ends the remaining rows.
        ASSERT_EQ(output.jobs.size(), 1u) << name;
        const RecordingOutput::Job& job = output.jobs[0];
        EXPECT_EQ(job.preview, c.preview) << name;
        EXPECT_EQ(job.labels, c.labels) << name;
        EXPECT_GE(job.pages, 1) << name;
        if (!c.labels) {  // reports run from the copy whose settings are the copy count alone
            // TransGr was saved with COPIES=5, so a run asking for 3 must show COPIES=3: the saved
            // setting is replaced, not kept or added to.
            EXPECT_EQ(job.temprepSettings, QStringLiteral("COPIES=%1").arg(c.copies)) << name;
        }
        if (!c.preview) {
            EXPECT_EQ(job.printer, QLatin1String(c.onPrinter)) << name;
            EXPECT_EQ(job.copies, c.jobCopies) << name;
        }
    }
}

TEST_F(PrintReportTest, WindowsDefaultPrinterIsTheSystemDefaultAtThatMoment) {
    print::FixedPrinterCatalog changed{{QStringLiteral("Office"), QStringLiteral("Labels")},
                                       QStringLiteral("Labels")};
    // Shares the recorder with the fixture's services, so both jobs land in one list in call
    // order.
    PrintServices later{changed, output};
    EXPECT_TRUE(run(QStringLiteral("genform"), QLatin1String(kDefaultPrinterChoice), 1));
    EXPECT_TRUE(PrintReport(*rs, later, QStringLiteral("genform"),
                            QLatin1String(kDefaultPrinterChoice), QStringLiteral("Report"), 1,
                            "PawnTemp"));
    ASSERT_EQ(output.jobs.size(), 2u);
    EXPECT_EQ(output.jobs[0].printer, QStringLiteral("Office"));
    EXPECT_EQ(output.jobs[1].printer, QStringLiteral("Labels"));
}

TEST_F(PrintReportTest, AMissingLayoutOrAFailedPrintIsAnUnexpectedFailure) {
    // A false result stands for the refusal without a printer; a layout that cannot be found
    // raises ProgramError instead.
    EXPECT_THROW(run(QStringLiteral("nosuch"), QStringLiteral("Office"), 1), os::ProgramError);
    output.failWith = QStringLiteral("No printer named Gone");
    EXPECT_THROW(run(QStringLiteral("genform"), QStringLiteral("Gone"), 1), os::ProgramError);
    // The temporary copy and the progress display must be cleared on the way out of an exception
    // as well.
    EXPECT_TRUE(os::findFilesCI(dir.path(), QStringLiteral("temprep.*")).isEmpty());
    EXPECT_FALSE(ui.progressShown());
}

TEST_F(PrintReportTest, LabelKindComesFromTheLayoutsOwnName) {
    EXPECT_TRUE(isLabelLayout(QStringLiteral("itemlbl")));
    // Upper case and a backslash path still count: the last part, ADDRSLB1, decides. In the next
    // two checks "lb" is in the folder alone, so FAD is no label.
    EXPECT_TRUE(isLabelLayout(QStringLiteral("C:\\kelvora\\ADDRSLB1")));
    EXPECT_FALSE(isLabelLayout(QStringLiteral("C:\\lbshop\\FAD")));
    EXPECT_FALSE(isLabelLayout(QStringLiteral("/srv/lbshop/FAD")));
    EXPECT_FALSE(isLabelLayout(QStringLiteral("genform")));
}

TEST_F(PrintReportTest, ShippedLayoutsParseAndGenformPrintsToPdf) {
    for (const char* name : {"genform", "itemlbl", "itemlbl1", "addrslbl", "addrslb1", "FAD",
                             "TransGr", "TransTxt", "TransCu"}) {
        // Loads from the source tree, so TransGr here is the shipped layout and not the small one
        // the fixture writes.
        auto doc = print::LayoutDocument::load(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") +
                                               QLatin1String(name) + QStringLiteral(".kly"));
        ASSERT_TRUE(doc.ok()) << name << doc.status().message().toStdString();
        auto layout = doc->parse();
        ASSERT_TRUE(layout.ok()) << name << layout.status().message().toStdString();
        // Two sources must agree: the label section inside the layout and the kind that
        // isLabelLayout() derives from the name. A new label layout has to satisfy both.
        EXPECT_EQ(layout->label.has_value(), isLabelLayout(QLatin1String(name))) << name;
    }
    auto doc = print::LayoutDocument::load(dir.filePath(QStringLiteral("genform.kly")));
    auto layout = doc->parse();
    ASSERT_TRUE(layout.ok());
    WorkAreaRows rows(*rs, *db.area("PawnTemp"));
    auto plan = print::planLayout(*layout, rows);
    ASSERT_TRUE(plan.ok()) << plan.status().message().toStdString();
    EXPECT_EQ(plan->rows, 3);
    // All three rows fit on one page as three detail bands, although each row has NEWPAGE set.
    ASSERT_EQ(plan->pages.size(), 1u);
    EXPECT_EQ(plan->pages[0].detailBands, 3);
    QStringList texts;
    for (const print::DrawItem& item : plan->pages[0].items)
        texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Line 2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Item    Description")));
    EXPECT_TRUE(texts.contains(QStringLiteral("12/21/2026 - Report")));
    const QString pdf = dir.filePath(QStringLiteral("genform.pdf"));
    ASSERT_TRUE(print::renderToPdf(*plan, pdf, 300).ok());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares four of the five bytes read, so the check does not depend on what follows the PDF
    // signature.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

TEST_F(PrintReportTest, GenformPrintsTheShopAddressWhenAsked) {
    dbf::WorkArea& params = makeParams();
    set(params, "COMP_DAT", text("1 Main St\r\nSpringfield\r\nIL 62701\r\nline four\r\nline five"));
    rs->thecompany = "Kelvora Pawn";
    rs->vars.set("PrintAddress", dbf::Value::logical(true));
    auto doc = print::LayoutDocument::load(dir.filePath(QStringLiteral("genform.kly")));
    auto layout = doc->parse();
    ASSERT_TRUE(layout.ok());
    WorkAreaRows rows(*rs, *db.area("PawnTemp"));
    auto plan = print::planLayout(*layout, rows);
    ASSERT_TRUE(plan.ok()) << plan.status().message().toStdString();
    QStringList texts;
    for (const print::DrawItem& item : plan->pages[0].items)
        texts << item.text;
    for (const char* shown : {"Kelvora Pawn", "1 Main St", "Springfield", "IL 62701", "line four"})
        EXPECT_TRUE(texts.contains(QLatin1String(shown))) << shown;
    EXPECT_FALSE(texts.contains(QStringLiteral("line five")));
}

TEST_F(PrintReportTest, ItemLabelsFillTheSheet) {
    auto doc = print::LayoutDocument::load(dir.filePath(QStringLiteral("itemlbl.kly")));
    auto layout = doc->parse();
    ASSERT_TRUE(layout.ok());
    WorkAreaRows rows(*rs, *db.area("PawnTemp"));
    auto plan = print::planLayout(*layout, rows);
    ASSERT_TRUE(plan.ok()) << plan.status().message().toStdString();
    ASSERT_EQ(plan->pages.size(), 1u);
    EXPECT_EQ(plan->pages[0].detailBands, 3);
    QStringList texts;
    // Trimmed so that padding around a label's text does not matter to the comparisons.
    for (const print::DrawItem& item : plan->pages[0].items)
        texts << item.text.trimmed();
    EXPECT_TRUE(texts.contains(QStringLiteral("0000003")));
    // Row 3 again: 19.5 * 3 = 58.5, printed with two decimals.
    EXPECT_TRUE(texts.contains(QStringLiteral("58.50")));
}

TEST_F(PrintReportTest, AddressLabelsPrintOverTheirOwnCursor) {
    auto made = db.createCursor("AddrTemp", {{"LNAME", 'C', 30, 0},
                                             {"FNAME", 'C', 20, 0},
                                             {"MI", 'C', 1, 0},
                                             {"ADDRESS1", 'C', 30, 0},
                                             {"ADDRESS2", 'C', 30, 0},
                                             {"CITY", 'C', 20, 0},
                                             {"STATE_PROV", 'C', 3, 0},
                                             {"POSTAL_ZIP", 'C', 6, 0},
                                             {"NEWPAGE", 'L', 1, 0}});
    ASSERT_TRUE(made.ok());
    // Kept as a reference so that the loop can compare addresses and prove this very area is still
    // selected after printing.
    dbf::WorkArea& a = **made;
    ASSERT_TRUE(a.appendBlank().ok());
    set(a, "LNAME", text("Smith"));
    set(a, "FNAME", text("Ann"));
    set(a, "MI", text("B"));
    set(a, "ADDRESS1", text("1 Main St"));
    set(a, "CITY", text("Springfield"));
    set(a, "STATE_PROV", text("IL"));
    set(a, "POSTAL_ZIP", text("62701"));
    for (const char* name : {"addrslbl", "addrslb1"}) {
        // Both layouts use the same recorder, so the list is emptied to let jobs[0] belong to the
        // current one.
        output.jobs.clear();
        EXPECT_TRUE(PrintReport(*rs, services, QLatin1String(name), QStringLiteral("Labels"),
                                QStringLiteral("label(s)"), 3, "AddrTemp"));
        ASSERT_EQ(output.jobs.size(), 1u);
        EXPECT_TRUE(output.jobs[0].labels);
        // Three copies were requested, but label layouts go out as one.
        EXPECT_EQ(output.jobs[0].copies, 1);
        EXPECT_EQ(output.jobs[0].printer, QStringLiteral("Labels"));
        EXPECT_EQ(db.selected(), &a);
    }
    auto doc = print::LayoutDocument::load(dir.filePath(QStringLiteral("addrslbl.kly")));
    auto layout = doc->parse();
    ASSERT_TRUE(layout.ok());
    WorkAreaRows rows(*rs, a);
    auto plan = print::planLayout(*layout, rows);
    ASSERT_TRUE(plan.ok()) << plan.status().message().toStdString();
    QStringList texts;
    for (const print::DrawItem& item : plan->pages[0].items)
        texts << item.text;
    // The name is joined from FNAME, MI and LNAME without their column padding. The comparison is
    // exact, so the two blanks after IL in the next check matter.
    EXPECT_TRUE(texts.contains(QStringLiteral("Ann B Smith")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Springfield IL  62701")));
}

TEST_F(PrintReportTest, ExtraValuesReachTheLayoutListsByIndex) {
    ReportValues values;
    // Stored as "Lines" but looked up as "LINES" and "lines" below: names are matched without
    // regard to case.
    values.setList(QStringLiteral("Lines"), {"first", "second"});
    values.set(QStringLiteral("HeadLine"), QStringLiteral("from the caller"));  // wins
    WorkAreaRows rows(*rs, *db.area("PawnTemp"), &values);
    EXPECT_EQ(rows.variable(QStringLiteral("LINES"))->toList().size(), 2);
    EXPECT_EQ(rows.variable(QStringLiteral("headline"))->toString(),
              QStringLiteral("from the caller"));
    EXPECT_EQ(rows.variable(QStringLiteral("FooterL"))->toString(),
              QStringLiteral("12/21/2026 - Report"));  // the run's own values stay
    // Indexes start at 1, so lines[2] is "second"; lines[3] lies past the two entries and gives
    // null rather than an error.
    auto second = print::Expression::parse(QStringLiteral("lines[2]"));
    ASSERT_TRUE(second.ok());
    const auto lookup = [&](const QString& name) { return rows.variable(name); };
    EXPECT_EQ(second->evaluate(lookup, {})->toString(), QStringLiteral("second"));
    auto third = print::Expression::parse(QStringLiteral("lines[3]"));
    EXPECT_TRUE(third->evaluate(lookup, {})->isNull());  // past the end: nothing printed
}

}  // namespace
}  // namespace kelvora::core
