// Item labels from the menu: which layout prints for which kind, page, last transaction and
// label settings, and the refusals; the label rows of an inventory row; the outside label
// programs' results handed to the layout.

#include "transactions/posting/trx_label.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "posting_fixture.h"
#include "transactions/posting/trx_bak.h"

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
        setLocal({{"TRX_TYPE", text(c.lastType)}, {"LABELS_PG", num(c.labelsPerPage)}});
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
    ASSERT_EQ(labeldbf(rs(), LabelKind::InvL, 1000, "PAWN"), 1);
    ASSERT_EQ(labeldbf(rs(), LabelKind::InvL, 1000, "MERCH"), 1);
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

}  // namespace
}  // namespace kelvora::transactions::test
