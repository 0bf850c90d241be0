// The firearm log report's run over the fixture's log: the lines built once per change of the
// restrictions, cancelled rows listed, one customer chosen at each output, the viewer, and the
// text file as golden bytes, also after a failed write.
#include "reports/repfa.h"

#include <gtest/gtest.h>

#include <QFile>

#include "core/library_text.h"
#include "core/record_fields.h"
#include "falog_fixture.h"
#include "records/vendsrch_form.h"
#include "reports/repshow.h"
#include "support/fault_env.h"
#include "support/recorded_reports.h"

namespace kelvora::reports::test {
namespace {

// Latin-1 texts as a list.
QStringList strings(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromLatin1(t);
    return out;
}

class Repfa : public FalogShop {
  protected:
    void SetUp() override {
        FalogShop::SetUp();
        s->ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        ASSERT_TRUE(s->db.area("PARAMS")->goTop().ok());
        core::store(*s->db.area("PARAMS"), "COMP_DAT", text("12 Main St\r\nSpringfield IL\r\n"));
        s->rs.thecompany = "Kelvora Pawn";
        // The handgun: bought Oct 22, sold Dec 20 with a 4473; a cancelled acquisition.
        addFalog({{"ITEM_NO", text("0000103")},
                  {"MANUFACT", text("COLT")},
                  {"MODEL", text("PYTHON")},
                  {"SERIAL", text("K123")},
                  {"DATE_A", date(2026, 10, 22)},
                  {"TRXNO_A", text("000045")},
                  {"VEND_NO", num(103)},
                  {"NAME_A", text("NGUYEN, LINH")},
                  {"DATE_D", date(2026, 12, 20)},
                  {"TRXNO_D", text("000051")},
                  {"CUST_NO", num(101)},
                  {"NAME_D", text("SMITH, JOHN")},
                  {"FFL_4473", text("A12345")}});
        addFalog({{"MANUFACT", text("COLT")},
                  {"TRXNO_A", text("000046")},
                  {"NAME_A", text("Transaction Cancelled")}},
                 true);
        path = QString::fromStdString(dir.path() + "/GunLog.TXT");
    }

    void addFalog(const transactions::test::Fields& fields, bool deleted = false) {
        dbf::WorkArea& falog = *s->db.area("FALOG");
        ASSERT_TRUE(falog.appendBlank().ok());
        for (const auto& [name, value] : fields)
            ASSERT_TRUE(falog.replace(name, value).ok()) << name;
        if (deleted) {
            ASSERT_TRUE(falog.deleteRow().ok());
        }
    }

    static FalogChoice all() { return {}; }
    // A date as the report writes it: the program's order, two-digit years.
    static std::string yy(const QDate& d) {
        return ui::DateFormat::fromLocale().text(d, ui::YearDigits::Two).toStdString();
    }
    static FalogChoice day(QDate d) {
        FalogChoice c;
        c.restrict.dated = true;
        c.restrict.start = c.restrict.end = d;
        return c;
    }

    // The item number and record number of each row's first line, the one that ends in the
    // record number at column 88.
    QStringList rowsListed(FalogRun& run) {
        QStringList out;
        for (const std::string& line : run.temp().lines()) {
            const std::string recno = line.size() >= 88 ? core::trimBoth(line.substr(80, 8)) : "";
            if (!recno.empty() && recno.find_first_not_of("0123456789") == std::string::npos)
                out << QString::fromStdString(line.substr(0, 7) + "#" + recno);
        }
        return out;
    }

    testing::RecordedReports reports;
    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    core::PrintServices print{printers, reports};
    QString path;
};

TEST_F(Repfa, LinesAreBuiltAgainOnlyAfterAChange) {
    FalogRun run(s->rs, print);
    ASSERT_TRUE(run.GetLines(all()));
    EXPECT_EQ(rowsListed(run), strings({"0000110#1", "0000103#2", "       #3"}))
        << "the cancelled row listed under All";
    addFalog({{"ITEM_NO", text("0000120")}, {"DATE_A", date(2026, 12, 21)}});
    ASSERT_TRUE(run.GetLines(day(kFalogToday)));
    EXPECT_EQ(rowsListed(run).size(), 3) << "no restriction changed";
    run.changed();
    ASSERT_TRUE(run.GetLines(day(kFalogToday)));
    EXPECT_EQ(rowsListed(run), strings({"0000120#4"}));
}

TEST_F(Repfa, OneCustomerIsChosenAtEveryOutputAndLeavingTheChoiceCancelsIt) {
    FalogChoice one = all();
    one.oneCustomer = true;
    int picks = 0;
    bool choose = true;
    s->ui.onForm(QStringLiteral("vendsrch"), [&](ui::Form& form) {
        ++picks;
        auto& picker = dynamic_cast<records::VendSrchForm&>(form);
        if (!choose) return picker.pressQuit();
        // The picker stands on the first name in name order: NGUYEN, #103.
        picker.pressSelect();
    });
    QStringList shown;
    s->ui.onForm(QStringLiteral("Repshow"), [&](ui::Form& form) {
        auto& viewer = dynamic_cast<RepshowForm&>(form);
        shown << viewer.windowTitle() << viewer.columnHeading()
              << QString::number(viewer.lineCount());
        viewer.pressExit();
    });
    FalogRun run(s->rs, print);
    run.view(one);
    run.view(one);
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(shown, strings({"Firearm Log Report", kFalogHeading, "10", "Firearm Log Report",
                              kFalogHeading, "10"}));
    choose = false;
    EXPECT_FALSE(run.print(one));
    s->ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("GunLog Report File"), path);
    EXPECT_FALSE(run.saveToFile(one));
    EXPECT_EQ(picks, 4);
    EXPECT_TRUE(reports.jobs.empty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Repfa, TheFileHasTheStandardHeaderAndTheLines) {
    struct Case {
        const char* name;
        FalogChoice choice;
        std::string title;
    };
    FalogChoice range = day({2026, 12, 1});
    range.restrict.end = {2026, 12, 20};
    const Case cases[] = {
        {"one day", day({2026, 12, 20}), "GunLog REPORT for " + yy({2026, 12, 20})},
        {"a range", range, "GunLog REPORT from " + yy({2026, 12, 1}) + " to " + yy({2026, 12, 20})},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.choice.restrict.make = "colt";
        s->ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("GunLog Report File"), path);
        s->ui.expectBox(QStringLiteral("Report saved to file: ") + path, QStringLiteral("Notice"));
        FalogRun run(s->rs, print);
        ASSERT_TRUE(run.saveToFile(c.choice));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = written.readAll().split('\n');
        ASSERT_GE(lines.size(), 17);
        const QList<QByteArray> header{"Kelvora Pawn\r",
                                       "12 Main St\r",
                                       "Springfield IL\r",
                                       "\r",
                                       "\r",
                                       "\r",
                                       QByteArray::fromStdString(c.title) + "\r",
                                       "\r",
                                       QByteArray(kFalogHeading0) + "\r",
                                       QByteArray(kFalogHeading) + "\r",
                                       QByteArray(79, '-') + "\r"};
        EXPECT_EQ(lines.mid(0, 11), header);
        EXPECT_EQ(lines[11],
                  QByteArray::fromStdString("0000103 COLT                  " + yy({2026, 10, 22}) +
                                            " 000045               " + yy({2026, 12, 20}) +
                                            " 000051            2\r"));
        EXPECT_EQ(lines[12],
                  "                              NGUYEN, LINH                  SMITH, "
                  "JOHN\r")
            << "no trailing blanks";
        EXPECT_EQ(lines[13],
                  "  Model:PYTHON                12 Elm St                     "
                  "4473#:A12345\r");
        EXPECT_EQ(lines[14], "  Ser#:K123                   Springfield IL 62701\r");
        EXPECT_EQ(lines[15], "\r");
        EXPECT_TRUE(s->ui.verifyDone());
    }
}

TEST_F(Repfa, AllTitlesTheFileForAnEmptyDate) {
    s->ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("GunLog Report File"), path);
    s->ui.expectBox(QStringLiteral("Report saved to file: ") + path, QStringLiteral("Notice"));
    FalogRun run(s->rs, print);
    ASSERT_TRUE(run.saveToFile(all()));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[6], "GunLog REPORT for   /  /\r") << "an empty date, trailing blanks off";
}

TEST_F(Repfa, AFailedWriteKeepsTheOldFileAndSaysNoSuccess) {
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old report\r\n");
    }
    kelvora::testing::FaultEnv faults;
    const dbf::ScopedEnv installed(faults);
    faults.watch("GunLog.TXT");
    faults.failAt(1, true);
    s->ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("GunLog Report File"), path);
    s->ui.expectBoxTitled(QStringLiteral("Notice"));
    FalogRun run(s->rs, print);
    EXPECT_FALSE(run.saveToFile(all()));
    ASSERT_FALSE(s->ui.transcript().isEmpty());
    const QString failure = s->ui.transcript().last();
    EXPECT_TRUE(failure.contains(path)) << failure.toStdString();
    EXPECT_FALSE(failure.contains(QStringLiteral("Report saved to file"))) << failure.toStdString();
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old report\r\n"));
}

TEST_F(Repfa, ACancelledSaveDialogWritesNothing) {
    s->ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("GunLog Report File"),
                       std::nullopt);
    FalogRun run(s->rs, print);
    EXPECT_FALSE(run.saveToFile(all()));
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace kelvora::reports::test
