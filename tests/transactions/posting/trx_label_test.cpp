// Item labels from the menu: which layout prints for which kind, page, last transaction and
// label settings, and the refusals; the label rows of an inventory row; the outside label
// programs' results handed to the layout. The label run: the sheet's lead-in rows and flags, the
// sheet position kept until labels are really printed, the quantities asked per line, and the
// address labels of the marked customers.

#include "transactions/posting/trx_label.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <deque>
#include <functional>
#include <optional>
#include <set>

#include "core/library_text.h"
#include "platform/os/program_error.h"
#include "posting_fixture.h"
#include "transactions/posting/trx_bak.h"
#include "transactions/window/qcheck.h"

namespace kelvora::transactions::test {
namespace {

class TrxLabelTest : public PostingTest {
  protected:
    TrxLabelTest() {
        // The last transaction: two Pawn lines in TrxBak.
        for (const char* item : {"0000200", "0000201"})
            line(TrxType::Pawn, {{"ITEM_NO", text(item)}, {"QTY", num(1)}, {"COST", num(90)}});
        EXPECT_TRUE(copyTrxLines(rs(), programFolder() + "/TrxBak").ok());
        EXPECT_TRUE(area("TRX").zap().ok());
        rs().trx.items = 0;
        add("MERCH", {{"ITEM_NO", text("0000300")}, {"QTY", num(2)}, {"RETAIL_EA", num(25)}});
        add("PAWN", {{"ITEM_NO", text("0000301")},
                     {"QTY", num(3)},
                     {"COST", num(90)},
                     {"RETAIL", num(150)}});
        rs().dbfname[1] = "HISTORY";
        rs().dbfname[2] = "MERCH";
        rs().dbfname[3] = "PAWN";
        rs().dbfname[4] = "LAYAWAY";
        for (const char* page : {"HISTORY", "MERCH", "PAWN", "LAYAWAY"})
            EXPECT_TRUE(area(page).goTop().ok());
    }
};

TEST_F(TrxLabelTest, TheMenusLabelsByKindPageLastTypeAndSettings) {
    struct Case {
        const char* name;
        LabelKind kind;
        int page;
        const char* lastType;
        bool printIl;
        int labelsPerPage;
        const char* layout;  // nullptr: nothing printed
        int rows;
        const char* refusal;  // the box, or the wait message after the beep
    };
    const char* notice = "Last transaction for this station did not require labels.";
    const char* pages = "Labels reprinted only from MERCH and PAWN inventory pages";
    const Case cases[] = {
        {"last Pawn", LabelKind::ItemL, 1, "Pawn", true, 0, "itemlbl", 2, nullptr},
        {"last Buy, one a page", LabelKind::ItemL, 3, "Buy", true, 1, "itemlbl1", 2, nullptr},
        {"last Sale", LabelKind::ItemL, 2, "Sale", true, 0, nullptr, 0, notice},
        {"labels off", LabelKind::ItemL, 2, "Pawn", false, 0, nullptr, 0, kItemLabelsOff},
        {"Merch row", LabelKind::InvL, 2, "Sale", true, 0, "itemlbl", 1, nullptr},
        {"Pawn row, one a page", LabelKind::InvL, 3, "Sale", true, 1, "itemlbl1", 1, nullptr},
        {"History page", LabelKind::InvL, 1, "Pawn", true, 0, nullptr, 0, pages},
        {"LayAway page", LabelKind::InvL, 4, "Pawn", true, 0, nullptr, 0, pages},
        {"inventory labels off", LabelKind::InvL, 2, "Pawn", false, 0, nullptr, 0, kItemLabelsOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.jobs.clear();
        st->ui.clearTranscript();
        setParams({{"PRINT_IL", dbf::Value::logical(c.printIl)}});
        setLocal({{"TRX_TYPE", text(c.lastType)},
                  {"LABELS_PG", num(c.labelsPerPage)},
                  {"LAST_LABEL", num(0)}});
        if (rs().db().area("LOCAL")) {
            ASSERT_TRUE(rs().db().close("LOCAL").ok());
        }
        rs().brno = c.page;
        const bool box = c.refusal == notice || c.refusal == kItemLabelsOff;
        if (box) st->ui.expectBox(QString::fromLatin1(c.refusal), QStringLiteral("Notice!"));
        const int printed = TrxLabel(rs(), c.kind, LabelCaller::Menu, &print);
        EXPECT_TRUE(st->ui.verifyDone());
        EXPECT_EQ(printed, c.rows);
        if (c.layout == nullptr) {
            EXPECT_TRUE(sink.jobs.empty());
        } else {
            ASSERT_EQ(sink.jobs.size(), 1u);
            EXPECT_EQ(sink.jobs[0].layout.toStdString(), c.layout);
            EXPECT_EQ(sink.jobs[0].rows, c.rows);
            EXPECT_EQ(sink.jobs[0].copies, 1);
        }
        const QString transcript = st->ui.transcript().join(QLatin1Char('\n'));
        EXPECT_EQ(transcript.contains(QLatin1String(pages)), c.refusal == pages);
        EXPECT_FALSE(rs().db().area("PawnTemp"));  // the work cursor is gone
    }
}

// A run with nothing to label says so rather than ending silently.
TEST_F(TrxLabelTest, AMenuRunWithNothingToLabelSaysSo) {
    setParams({{"PRINT_IL", dbf::Value::logical(true)}});
    setLocal({{"TRX_TYPE", text("Pawn")}});
    if (rs().db().area("LOCAL")) {
        ASSERT_TRUE(rs().db().close("LOCAL").ok());
    }
    struct Case {
        const char* name;
        LabelKind kind;
        std::function<void()> empty;
    };
    const Case cases[] = {
        {"last transaction without lines", LabelKind::ItemL,
         [&] { ASSERT_TRUE(copyTrxLines(rs(), programFolder() + "/TrxBak").ok()); }},
        {"no current row", LabelKind::InvL,
         [&] {
             ASSERT_TRUE(area("MERCH").goBottom().ok());
             ASSERT_TRUE(area("MERCH").skip().ok());
         }},
    };
    rs().brno = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.empty();
        st->ui.expectBox(QString::fromLatin1(kNoLabels), QStringLiteral("Notice!"));
        EXPECT_EQ(TrxLabel(rs(), c.kind, LabelCaller::Menu, &print), 0);
        EXPECT_TRUE(st->ui.verifyDone());
        EXPECT_TRUE(sink.jobs.empty());
    }
}

TEST_F(TrxLabelTest, AnInventoryLabelTakesPerUnitAmounts) {
    ASSERT_TRUE(rs().db().createCursor("PawnTemp", core::itemLabelColumns()).ok());
    ASSERT_EQ(labeldbf(rs(), LabelKind::InvL, 1000, "PAWN").labels, 1);
    ASSERT_EQ(labeldbf(rs(), LabelKind::InvL, 1000, "MERCH").labels, 1);
    EXPECT_EQ(at("PawnTemp", 1, "ITEM_NO").bytes(), "0000301");
    EXPECT_EQ(at("PawnTemp", 1, "COST_EA").decimal(), dbf::Decimal(30));
    EXPECT_EQ(at("PawnTemp", 1, "RETAIL_EA").decimal(), dbf::Decimal(50));
    EXPECT_EQ(at("PawnTemp", 2, "RETAIL_EA").decimal(), dbf::Decimal(25));
}

TEST_F(TrxLabelTest, TheLabelProgramsResultsReachTheLayoutAndAFailedOneLeavesItsEmpty) {
    auto hook = [&](const char* name, const char* body) {
        QFile file(QString::fromStdString(programFolder() + "/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    hook("lbli1", "#!/bin/sh\ncat >/dev/null\necho '{\"result\": \"SHELF 4\"}'\n");
    hook("lbli3", "#!/bin/sh\nexit 2\n");
    setParams({{"PRINT_IL", dbf::Value::logical(true)}});
    setLocal({{"TRX_TYPE", text("Pawn")}});
    const core::ReportValues values = labelProgramValues(rs(), "ItemL", 2);
    EXPECT_EQ(values.find(QStringLiteral("lblc1"))->toString(), QStringLiteral("SHELF 4"));
    EXPECT_EQ(values.find(QStringLiteral("lblc2"))->toString(), QString());  // missing
    EXPECT_EQ(values.find(QStringLiteral("lblc3"))->toString(), QString());  // failed
    EXPECT_EQ(TrxLabel(rs(), LabelKind::ItemL, LabelCaller::Menu, &print), 2);
    EXPECT_EQ(sink.jobs.size(), 1u);  // printed all the same
}

// The rows of PawnTemp as the layout sees them: the lead-in rows (blank item number and last
// name) and the sheet flag of each label row ("T"/"F").
struct LabelRows {
    int leadIn = 0;
    std::string flags;
};

class LabelRunTest : public TrxLabelTest {
  protected:
    LabelRows labelRows() {
        LabelRows out;
        dbf::WorkArea& labels = area("PawnTemp");
        auto count = labels.recordCount();
        EXPECT_TRUE(count.ok());
        for (uint32_t r = 1; r <= *count; ++r) {
            const bool blank =
                core::trimBoth(bytes("PawnTemp", r, "ITEM_NO")).empty() && out.flags.empty();
            const bool flag = at("PawnTemp", r, "NEWPAGE").logical();
            if (blank) {
                EXPECT_TRUE(flag) << "lead-in row " << r;
                ++out.leadIn;
            } else {
                out.flags += flag ? "T" : "F";
            }
        }
        return out;
    }
    void sheet(int perSheet, int used) {
        if (rs().db().area("LOCAL")) {
            ASSERT_TRUE(rs().db().close("LOCAL").ok());
        }
        setLocal({{"LABELS_PG", num(perSheet)}, {"LAST_LABEL", num(used)}});
    }
    void freshCursor() {
        if (rs().db().area("PawnTemp")) {
            ASSERT_TRUE(rs().db().close("PawnTemp").ok());
        }
        ASSERT_TRUE(rs().db().createCursor("PawnTemp", core::itemLabelColumns()).ok());
    }
    double lastLabel() { return number("LOCAL", 1, "LAST_LABEL"); }
};

TEST_F(LabelRunTest, TheSheetGetsLeadInRowsAFlagPerSheetAndItsNewPosition) {
    struct Case {
        const char* name;
        int perSheet;
        int used;
        int labels;
        int leadIn;
        const char* flags;
        std::optional<int> lastLabel;  // none: left alone
    };
    const Case cases[] = {
        {"28 of 30 used", 30, 28, 5, 28, "TTFFF", 3},
        {"a fresh sheet filled", 30, 0, 30, 0, "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT", 0},
        {"a whole sheet used is fresh", 30, 30, 5, 0, "TTTTT", 5},
        {"one a page", 1, 7, 3, 0, "TFT", std::nullopt},
        {"a new station counts 30", 0, 5, 2, 5, "TT", 7},
    };
    line(TrxType::Pawn, {{"ITEM_NO", text("0000500")}, {"DESC0", text("RING")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet(c.perSheet, c.used);
        freshCursor();
        labelAnswers = {c.labels};
        const LabelRun run = labeldbf(rs(), LabelKind::ItemL, 1000, "TRX");
        EXPECT_EQ(run.labels, c.labels);
        EXPECT_EQ(run.lastLabel, c.lastLabel);
        const LabelRows got = labelRows();
        EXPECT_EQ(got.leadIn, c.leadIn);
        EXPECT_EQ(got.flags, c.flags);
        EXPECT_EQ(lastLabel(), c.used);  // stored only once printed
    }
}

TEST_F(LabelRunTest, AnInventoryLabelKeepsItsFlagSetAndNamesTheVendor) {
    add("VENDORS", {{"VEND_NO", num(120)}, {"LNAME", text("SMITH ")}, {"FNAME", text("JOHN")}});
    struct Case {
        const char* name;
        int vendNo;
        const char* vendorName;
    };
    const Case cases[] = {{"a customer", 120, "SMITH, JOHN"}, {"vendor 0", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dbf::WorkArea& merch = area("MERCH");
        ASSERT_TRUE(merch.goTop().ok());
        ASSERT_TRUE(merch.replace("VEND_NO", num(c.vendNo)).ok());
        sheet(30, 28);
        freshCursor();
        labelAnswers = {3};
        const LabelRun run = labeldbf(rs(), LabelKind::InvL, 1, "MERCH");
        EXPECT_EQ(run.labels, 3);
        EXPECT_EQ(run.lastLabel, 1);
        const LabelRows got = labelRows();
        EXPECT_EQ(got.leadIn, 28);
        EXPECT_EQ(got.flags, "TTT");  // no change at the sheet's end
        EXPECT_EQ(trimmed("PawnTemp", 29, "VENDORNAME"), c.vendorName);
    }
    EXPECT_EQ(labelPrompts, QStringList(2, QStringLiteral("Label Printing!")));
}

TEST_F(LabelRunTest, TransactionLabelsComeFromTheOpenTransactionElseTheLastOne) {
    sheet(30, 0);
    // No transaction open: the last one's rows, each prompt titled by its description.
    line(TrxType::Pawn, {{"ITEM_NO", text("0000200")}, {"DESC0", text(" RING ")}});
    line(TrxType::Pawn, {{"ITEM_NO", text("0000201")}, {"DESC0", text("TV")}});
    ASSERT_TRUE(copyTrxLines(rs(), programFolder() + "/TrxBak").ok());
    ASSERT_TRUE(area("TRX").zap().ok());
    freshCursor();
    EXPECT_EQ(labeldbf(rs(), LabelKind::ItemL, 1000, "TRX").labels, 2);
    EXPECT_EQ(labelPrompts, QStringList({QStringLiteral("RING Label Printing!"),
                                         QStringLiteral("TV Label Printing!")}));
    EXPECT_EQ(trimmed("PawnTemp", 1, "ITEM_NO"), "0000200");
    EXPECT_FALSE(rs().db().area(kTrxBakAlias));  // closed again

    // An open transaction with a struck-out line: the other two, printed 3 times and cancelled.
    labelPrompts.clear();
    line(TrxType::Buy, {{"ITEM_NO", text("0000510")}, {"DESC0", text("  GOLD CHAIN 14K  ")}});
    add("TRX", {{"ITEM_NO", text("0000511")}, {"DESC0", text("STRUCK")}}, /*deleted=*/true);
    line(TrxType::Buy, {{"ITEM_NO", text("0000512")}, {"DESC0", text("WATCH")}});
    freshCursor();
    labelAnswers = {3, 0};
    EXPECT_EQ(labeldbf(rs(), LabelKind::ItemL, 1000, "TRX").labels, 3);
    EXPECT_EQ(labelPrompts, QStringList(2, QStringLiteral("Label Printing!")));
    EXPECT_EQ(rows("PawnTemp"), 3u);
    for (uint32_t r = 1; r <= 3; ++r)
        EXPECT_EQ(trimmed("PawnTemp", r, "ITEM_NO"), "0000510");
}

TEST_F(LabelRunTest, TheQuantityPromptSaysWhatIsPrinted) {
    sheet(30, 0);
    freshCursor();
    line(TrxType::Buy,
         {{"DESC0", text("  A VERY LONG DESCRIPTION OF A DIAMOND RING SET IN GOLD")}});
    QString message;
    st->ui.onForm(QStringLiteral("qcheck"), [&](ui::Form& form) {
        auto& q = dynamic_cast<QcheckForm&>(form);
        message = q.messageLabel()->text() + QLatin1Char('|') + q.quantityLabel()->text() +
                  QLatin1Char('|') + q.quantityBox()->text();
        q.reject();
    });
    EXPECT_EQ(labeldbf(rs(), LabelKind::ItemL, 1000, "TRX").labels, 0);
    EXPECT_EQ(message, QStringLiteral("A VERY LONG DESCRIPTION OF A DIAMOND RIN\n"
                                      "Label printer ready? Enough labels?|Print |1"));
}

TEST_F(LabelRunTest, TheSheetPositionIsStoredOnlyAfterARealPrint) {
    setParams({{"PRINT_IL", dbf::Value::logical(true)}});
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::deque<int> answers;
        double lastLabel;
    };
    const std::string marker = programFolder() + "/lblpreview";
    const Case cases[] = {
        {"printed", [] {}, {4, 1}, 3},
        {"previewed",
         [&] { QFile(QString::fromStdString(marker)).open(QIODevice::WriteOnly); },
         {4, 1},
         28},
        {"refused: no printer",
         [&] {
             setLocal({{"LBL_PRT", text("")}});
             st->ui.expectBox(QStringLiteral("Cannot print label(s). No printer installed."),
                              QStringLiteral("Notice!"));
         },
         {4, 1},
         28},
        {"every prompt cancelled",
         [&] { st->ui.expectBox(QString::fromLatin1(kNoLabels), QStringLiteral("Notice!")); },
         {0, 0},
         28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet(30, 28);
        setLocal({{"TRX_TYPE", text("Pawn")}, {"LBL_PRT", text("Label printer")}});
        QFile::remove(QString::fromStdString(marker));
        c.arrange();
        labelAnswers = c.answers;
        (void)TrxLabel(rs(), LabelKind::ItemL, LabelCaller::Menu, &print);
        EXPECT_TRUE(st->ui.verifyDone());
        EXPECT_EQ(lastLabel(), c.lastLabel);
    }
    // A failed print is raised and leaves the position too.
    sheet(30, 28);
    sink.failing = true;
    labelAnswers = {4, 1};
    EXPECT_THROW((void)TrxLabel(rs(), LabelKind::ItemL, LabelCaller::Menu, &print),
                 os::ProgramError);
    EXPECT_EQ(lastLabel(), 28);
}

TEST_F(LabelRunTest, AddressLabelsAreTheMarkedCustomersAbove99InTheListsOrder) {
    const auto customer = [&](int no, const char* lname, const char* zip, bool deleted = false) {
        return add("VENDORS",
                   {{"VEND_NO", num(no)},
                    {"LNAME", text(lname)},
                    {"FNAME", text("ANN")},
                    {"ADDRESS1", text("1 MAIN ST")},
                    {"CITY", text("SPRINGFIELD")},
                    {"STATE_PROV", text("IL")},
                    {"POSTAL_ZIP", text(zip)}},
                   deleted);
    };
    const uint32_t house = customer(50, "HOUSE", "11111");
    const uint32_t young = customer(130, "YOUNG", "62704-1234");
    const uint32_t adams = customer(110, "ADAMS", "62701");
    const uint32_t unmarked = customer(120, "BAKER", "62702");
    const uint32_t gone = customer(140, "GONE", "62703", /*deleted=*/true);
    dbf::WorkArea& vendors = area("VENDORS");
    ASSERT_TRUE(vendors.setOrder("lname").ok());
    const std::set<uint32_t> marks{house, young, adams, gone};
    ASSERT_TRUE(rs().db().createCursor("PawnTemp", addressLabelColumns()).ok());
    sheet(30, 0);
    const LabelRun run = labeldbf(rs(), LabelKind::AddrsL, 1, "VENDORS",
                                  [&](uint32_t recno) { return marks.count(recno) > 0; });
    EXPECT_EQ(run.labels, 2);
    EXPECT_EQ(run.lastLabel, 2);
    (void)unmarked;
    ASSERT_EQ(rows("PawnTemp"), 2u);
    EXPECT_EQ(trimmed("PawnTemp", 1, "LNAME"), "ADAMS");
    EXPECT_EQ(trimmed("PawnTemp", 2, "LNAME"), "YOUNG");
    EXPECT_EQ(trimmed("PawnTemp", 2, "POSTAL_ZIP"), "62704-");
    EXPECT_EQ(trimmed("PawnTemp", 2, "ADDRESS1"), "1 MAIN ST");
    EXPECT_TRUE(at("PawnTemp", 2, "NEWPAGE").logical());
}

// Where the labels of a printed run land: the cells (1 to 30 across) holding an item number, per
// sheet. The item number is the layout's first object.
std::vector<std::vector<int>> itemCells(const print::RenderPlan& plan) {
    std::vector<std::vector<int>> sheets;
    for (const print::PlannedPage& page : plan.pages) {
        std::vector<int> cells;
        for (const print::DrawItem& item : page.items) {
            if (item.objectIndex != 0 || item.text.isEmpty()) continue;
            const int col = (item.rect.x() - 1875) / 27500;
            const int row = item.rect.y() / 10000;
            cells.push_back(row * 3 + col + 1);
        }
        sheets.push_back(cells);
    }
    return sheets;
}

TEST_F(LabelRunTest, APartlyUsedSheetPrintsOnItsFreeCellsThenANewSheet) {
    setParams({{"PRINT_IL", dbf::Value::logical(true)}});
    struct Case {
        const char* name;
        int perSheet;
        std::vector<std::vector<int>> sheets;
    };
    const Case cases[] = {
        {"30 a sheet", 30, {{29, 30}, {1, 2, 3}}},
        {"one a page", 1, {{1}, {1}, {1}, {1}, {1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet(c.perSheet, 28);
        setLocal({{"TRX_TYPE", text("Pawn")}});
        labelAnswers = {4, 1};
        EXPECT_EQ(TrxLabel(rs(), LabelKind::ItemL, LabelCaller::Menu, &print), 5);
        EXPECT_EQ(itemCells(sink.lastPlan), c.sheets);
    }
}

}  // namespace
}  // namespace kelvora::transactions::test
