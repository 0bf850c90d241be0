// The report pattern: the report file under its standard header, byte for byte and after a failed
// write; the viewer over PawnTemp as a person meets it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

#include "core/record_fields.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/table_grid_view.h"
#include "reports/report_file_header.h"
#include "reports/repshow.h"
#include "support/fault_env.h"
#include "transactions/station_support.h"

namespace kelvora::reports {
namespace {

using ::kelvora::testing::num;
using ::kelvora::testing::text;

class ReportPattern : public transactions::test::ShopTest {
  protected:
    void SetUp() override {
        makeShopWith();
        s = station(1);
        ASSERT_TRUE(s->db.open("PARAMS").ok());
        ASSERT_TRUE(s->db.open("LOCAL").ok());
        dbf::WorkArea* params = s->db.area("PARAMS");
        ASSERT_TRUE(params->goTop().ok());
        core::store(*params, "COMP_DAT", text("  12 Main St  \r\nSpringfield\r\n"));
        s->rs.thecompany = "  Kelvora Pawn  ";
        path = QString::fromStdString(dir.path() + "/REPORT.TXT");
    }

    std::unique_ptr<transactions::test::Station> s;
    QString path;
    const ReportHeadings headings{"", "Col A  Col B", "12/21/26 - Some Report", false};
};

TEST_F(ReportPattern, FileStartsWithTheStandardHeader) {
    PawnTemp temp(s->rs);
    temp.add("first line   ");
    temp.add("  second");
    ASSERT_TRUE(writeReportFile(s->rs, path, headings).ok());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray expected =
        "Kelvora Pawn\r\n"
        "12 Main St\r\n"
        "Springfield\r\n"
        "\r\n"
        "\r\n"
        "\r\n"
        "12/21/26 - Some Report\r\n"
        "\r\n"
        "\r\n"
        "Col A  Col B\r\n" +
        QByteArray(79, '-') +
        "\r\n"
        "first line\r\n"
        "  second\r\n";
    EXPECT_EQ(written.readAll(), expected);
}

TEST_F(ReportPattern, FailedWriteKeepsTheOldFile) {
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old report\r\n");
    }
    PawnTemp temp(s->rs);
    temp.add("a line");
    kelvora::testing::FaultEnv faults;
    const dbf::ScopedEnv installed(faults);
    faults.watch("REPORT.TXT");
    faults.failAt(1, true);
    const os::Status status = writeReportFile(s->rs, path, headings);
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.message().isEmpty());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old report\r\n"));
}

TEST_F(ReportPattern, ViewerShowsTheLinesFromTheFirstWithNoneSelected) {
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details);
        PawnTemp temp(s->rs, {{"RECNO", 'N', 10, 0}});
        temp.add("heading", {num(0)});
        temp.add("    000001 line", {num(7)});
        ASSERT_TRUE(temp.area().goBottom().ok());
        int detailsRan = 0;
        s->keys.push();
        s->keys.clearAll();
        s->keys.bind(
            lineDetailsKey(), [&] { ++detailsRan; }, QStringLiteral("LineDetV"));
        const QString bound = s->keys.describe();
        s->ui.onForm(QStringLiteral("Repshow"), [&](ui::Form& form) {
            auto& viewer = dynamic_cast<RepshowForm&>(form);
            EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Title"));
            EXPECT_EQ(viewer.headingLabel()->text(), QStringLiteral("heading line"));
            EXPECT_EQ(viewer.columnHeading(), QStringLiteral("Column heading"));
            EXPECT_EQ(viewer.lineCount(), 2);
            EXPECT_EQ(viewer.lineAt(0).trimmed(), QStringLiteral("heading"));
            EXPECT_EQ(temp.area().recno(), 1u) << "from the first line";
            EXPECT_FALSE(viewer.grid()->selectionModel()->hasSelection());
            EXPECT_EQ(viewer.detailsButton()->isVisibleTo(&viewer), details);
            if (details) {
                viewer.detailsButton()->click();
                QApplication::processEvents();
                EXPECT_EQ(detailsRan, 1);
            }
            viewer.pressExit();
        });
        Repshow(s->rs, QStringLiteral("Title"), QStringLiteral("Column heading"),
                QStringLiteral("heading line"), details);
        EXPECT_EQ(s->keys.describe(), bound) << "the caller's keys stay";
        s->keys.pop();
    }
}

}  // namespace
}  // namespace kelvora::reports
