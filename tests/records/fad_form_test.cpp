// The Form 4473 print: the identification guess and the option clicks, the first four list lines,
// and Print into the print sink (layout, printer, "4473 form!", one copy, the values handed over);
// the shipped FAD layout renders to PDF.

#include "records/fad_form.h"

#include <gtest/gtest.h>

#include <QFile>

#include "core/work_area_rows.h"
#include "firearm_fixture.h"
#include "platform/print/layout.h"
#include "platform/print/page_painter.h"
#include "records/firearm_texts.h"
#include "records/firearm_values.h"
#include "support/recorded_reports.h"

namespace kelvora::records {
namespace {

using test::text;

using PrintSink = ::kelvora::testing::RecordedReports;

// Tests share the one-row PARAMS and LOCAL tables, six 4473 lines in `values`, and `services`,
// which joins the printer catalog to the recording sink. A test adds a buyer, queues a form script
// with play, and then calls FAD, which opens the form and runs the script.
class FadTest : public test::FirearmFixture {
  protected:
    FadTest() {
        QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/FAD.kly"),
                    dir.filePath(QStringLiteral("FAD.kly")));
        // FFL_NO supplies the number that the form shows after the title and that the print
        // carries as "FFL# 5-55-555-01".
        makeOneRow("PARAMS", {{"FFL_NO", 'C', 20, 0}, {"PRINT4473", 'L', 1, 0}},
                   {{"FFL_NO", text("5-55-555-01")}, {"PRINT4473", dbf::Value::logical(true)}});
        // REP_PRT names the printer for the job and matches the catalog's "Office"; the refusal
        // test blanks it.
        makeOneRow("LOCAL", {{"REP_PRT", 'C', 100, 0}}, {{"REP_PRT", text("Office")}});
        state->mtitle = "OWNER";
        state->thecompany = "Kelvora Pawn";
        // PrintReport gives the focus back before the layout runs.
        ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
        // Six lines, serials K121 to K126, are more than the form's list of four, so the first
        // test can see the list being cut.
        for (int i = 1; i <= 6; ++i)
            values.addLine(
                form4473Line("COLT", "PYTHON", "K12" + std::to_string(i), "REVOLVER", ".357"));
    }

    // A failed ASSERT leaves only this helper, not the constructor that called it, so later setup
    // steps still run.
    void makeOneRow(const char* name, const std::vector<dbf::FieldSpec>& fields,
                    const test::Fields& row) {
        auto made = dbf::Table::create(folder() + "/" + name, fields);
        ASSERT_TRUE(made.ok());
        ASSERT_TRUE(made->close().ok());
        // The table is created and closed first, then opened through the session, so that tests
        // can reach it by name, as in db.area("LOCAL").
        auto opened = db.open(name);
        ASSERT_TRUE(opened.ok());
        ASSERT_TRUE((*opened)->appendBlank().ok());
        for (const auto& [field, value] : row)
            ASSERT_TRUE((*opened)->replace(field, value).ok());
    }

    // Each call adds customer 120 again, and the next FAD is expected to read the ids just added.
    // A non-empty address2 is joined to the street, giving "1 Main St, Apt 4".
    void buyer(const char* id1, const char* id2, const char* address2 = "") {
        addVendor({{"VEND_NO", dbf::Value::number(120)},
                   {"LNAME", text("SMITH")},
                   {"FNAME", text("ANN")},
                   {"ADDRESS1", text("1 Main St")},
                   {"ADDRESS2", text(address2)},
                   {"CITY", text("Springfield")},
                   {"STATE_PROV", text("IL")},
                   {"POSTAL_ZIP", text("62701")},
                   {"ID1", text(id1)},
                   {"ID2", text(id2)}});
    }

    // Must be called before FAD, since the script runs only while the form is open. `body` is
    // copied into the handler, but what a test's lambda captures by reference must still be alive
    // when FAD runs.
    void play(std::function<void(FadForm&)> body) {
        ui.onForm(QStringLiteral("FAD"),
                  [body](ui::Form& form) { body(dynamic_cast<FadForm&>(form)); });
    }

    FirearmPostingValues values;
    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    PrintSink sink;
    // Members are built in declaration order, so the catalog and the sink stand above the services
    // made from them.
    core::PrintServices services{printers, sink};
};

TEST_F(FadTest, TheGuessTheOptionClicksAndTheFirstFourLines) {
    struct Case {
        const char* id1;
        const char* id2;
        int choice;
        const char* type;
        const char* number;
    };
    // The guess ignores case: "dl ... tx ..." selects option 1 and proposes the state, "TX", in
    // the number box, not the licence number. "PASSPORT 77" falls to option 3 with both boxes
    // empty.
    const std::vector<Case> cases = {
        {"dl a1234567 tx x:12/31/2026", "", 1, "Driver's License: ", "TX"},
        {"PASSPORT 77", "", 3, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id1);
        buyer(c.id1, c.id2);
        play([&](FadForm& form) {
            EXPECT_EQ(form.windowTitle(),
                      QStringLiteral("Printing Form 4473 Sect. B Information:"));
            EXPECT_EQ(form.idChoice(), c.choice);
            EXPECT_EQ(form.typeBox()->text(), QLatin1String(c.type));
            EXPECT_EQ(form.numberBox()->text(), QLatin1String(c.number));
            // Holds for both cases: a guessed option 3 leaves the type box hidden, and only a
            // click on that option reveals it.
            EXPECT_TRUE(form.typeBox()->isHidden());
            // Four of the six lines are listed; the ASSERT also guards the index 3 read below.
            ASSERT_EQ(form.listLines().size(), 4);
            EXPECT_EQ(form.listLines()[3].toStdString(), values.m4473_list[3]);
            EXPECT_EQ(form.titleAndFfl(), QStringLiteral("OWNER 5-55-555-01"));

            // Choosing the other ID clears the type text, shows its box and puts the cursor there;
            // the two fixed options below hide the box again and fill in their own text.
            form.clickOtherId();
            EXPECT_EQ(form.idChoice(), 3);
            EXPECT_EQ(form.typeBox()->text(), QString());
            EXPECT_FALSE(form.typeBox()->isHidden());
            EXPECT_EQ(form.cursorBox(), form.typeBox());
            form.clickPictureId();
            EXPECT_EQ(form.typeBox()->text(), QStringLiteral("Picture ID: "));
            EXPECT_TRUE(form.typeBox()->isHidden());
            form.clickDriversLicense();
            EXPECT_EQ(form.idChoice(), 1);
            // The click writes "Drivers License: " without the apostrophe that the guess uses, so
            // the two texts are checked separately.
            EXPECT_EQ(form.typeBox()->text(), QStringLiteral("Drivers License: "));
            EXPECT_TRUE(form.typeBox()->isHidden());
            form.pressExit();
        });
        // Exit makes FAD return false, and no job reaches the sink.
        EXPECT_FALSE(FAD(*state, services, values));
        EXPECT_TRUE(sink.jobs.empty());
    }
}

TEST_F(FadTest, PrintHandsTheValuesToTheFadLayoutOverParams) {
    buyer("DL D5551234 IL X:01/01/2030", "", "Apt 4");
    for (int i = 7; i <= 11; ++i)  // more than ten: all reach the layout's data
        values.addLine(form4473Line("RUGER", "10/22", "R" + std::to_string(i), "RIFLE", ".22"));
    // A binding of the caller's own makes the description non-empty, so the comparison after FAD
    // proves that the keys came back.
    keys.bind(
        QKeyCombination(Qt::Key_F11), [] {}, QStringLiteral("F11"));
    const QString bindings = keys.describe();
    play([&](FadForm& form) {
        // The licence number is typed in, and the print joins it to the guessed type as "Driver's
        // License: D5551234".
        form.numberBox()->setText(QStringLiteral("D5551234"));
        form.pressPrint();
        EXPECT_TRUE(form.isClosed());
    });
    EXPECT_TRUE(FAD(*state, services, values));
    EXPECT_EQ(keys.describe(), bindings);
    // The layout runs over PARAMS, and that area is still the selected one when FAD returns.
    EXPECT_EQ(db.selected(), db.area("PARAMS"));
    ASSERT_EQ(sink.jobs.size(), 1u);
    const PrintSink::Job& job = sink.jobs[0];
    EXPECT_FALSE(job.preview);
    EXPECT_EQ(job.printer, QStringLiteral("Office"));
    EXPECT_EQ(job.copies, 1);
    EXPECT_EQ(job.document, QStringLiteral("FAD"));
    for (const char* shown : {"Driver's License: D5551234", "ANN SMITH", "1 Main St, Apt 4",
                              "Springfield, IL 62701", "FFL# 5-55-555-01", "OWNER", "Kelvora Pawn"})
        EXPECT_TRUE(job.texts.contains(QLatin1String(shown)))
            << shown << "\n"
            << job.texts.join(QLatin1Char('\n')).toStdString();
    // The list is searched for whole entries, so the outer blanks of a 4473 line must be trimmed
    // to match the printed text.
    EXPECT_TRUE(job.texts.contains(QString::fromStdString(values.m4473_list[0]).trimmed()));
    // Index 9 is the tenth line, serial R10: the fixture's six lines come first, then R7 to R10.
    EXPECT_TRUE(job.texts.contains(QString::fromStdString(values.m4473_list[9]).trimmed()));
}

TEST_F(FadTest, WithoutAPrinterTheRefusalShowsAndNothingCountsAsPrinted) {
    buyer("", "");
    // A blank REP_PRT is enough for the refusal, even though the catalog still holds "Office".
    ASSERT_TRUE(db.area("LOCAL")->replace("REP_PRT", text("")).ok());
    ui.expectBox(QStringLiteral("Cannot print 4473 form!. No printer installed."),
                 QStringLiteral("Notice!"));
    play([](FadForm& form) {
        form.pressPrint();
        // The form closes after the refusal as it does after a print, so only FAD's false result
        // tells the caller that nothing was printed.
        EXPECT_TRUE(form.isClosed());
    });
    EXPECT_FALSE(FAD(*state, services, values));
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_TRUE(sink.jobs.empty());
}

TEST_F(FadTest, TheFadLayoutRendersToPdfWithFourListLines) {
    buyer("DL X1", "");
    // Starts the list anew; otherwise the fixture's six COLT lines would be counted along with the
    // four added here.
    values.start();
    for (int i = 1; i <= 4; ++i)
        values.addLine(form4473Line("COLT", "PYTHON", "K" + std::to_string(i), "REVOLVER", ".357"));
    auto doc = print::LayoutDocument::load(dir.filePath(QStringLiteral("FAD.kly")));
    ASSERT_TRUE(doc.ok()) << doc.status().message().toStdString();
    auto layout = doc->parse();
    ASSERT_TRUE(layout.ok()) << layout.status().message().toStdString();
    EXPECT_FALSE(layout->label.has_value());
    // The values are set by hand because FAD is not run here; the names are the ones the layout is
    // given to work with.
    core::ReportValues report;
    report.set(QStringLiteral("ID_type"), QStringLiteral("Driver's License: "));
    report.set(QStringLiteral("ID_no"), QStringLiteral("X1"));
    report.setText(QStringLiteral("VAddress"), "1 Main St\nSpringfield, IL 62701");
    report.setList(QStringLiteral("m4473_list"), values.m4473_list);
    report.setText(QStringLiteral("mtitle"), "OWNER");
    // `rows` receives a pointer to `report`, so `report` must outlive it.
    core::WorkAreaRows rows(*state, *db.area("PARAMS"), &report);
    auto plan = print::planLayout(*layout, rows);
    ASSERT_TRUE(plan.ok()) << plan.status().message().toStdString();
    ASSERT_EQ(plan->pages.size(), 1u);
    int listLines = 0;
    // A 4473 line begins with the brand, so counting items that start with "COLT" counts the list
    // lines drawn on the page.
    for (const print::DrawItem& item : plan->pages[0].items)
        if (item.text.startsWith(QStringLiteral("COLT"))) ++listLines;
    EXPECT_EQ(listLines, 4);
    const QString pdf = dir.filePath(QStringLiteral("FAD.pdf"));
    ASSERT_TRUE(print::renderToPdf(*plan, pdf, 300).ok());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF begins with "%PDF", so this shows that the renderer wrote a real document and not just
    // an empty file.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

}  // namespace
}  // namespace kelvora::records
