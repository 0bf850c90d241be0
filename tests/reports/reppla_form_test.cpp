// The overdue list form over the small shop: the days box, ticking through the tick column, and
// the question a transfer asks unless the list was printed or saved.
#include "reports/reppla_form.h"

#include <gtest/gtest.h>

#include <QSpinBox>
#include <map>

#include "overdue_fixture.h"
#include "platform/ui/table_grid_view.h"
#include "reports/overdue_transfer.h"

namespace kelvora::reports::test {
namespace {

using ::kelvora::testing::RecordedReports;

class RepPlaFormTest : public OverdueShop {
  protected:
    // The form's row showing `item`, -1 when none.
    static int rowOf(RepPlaForm& form, const char* item) {
        for (int row = 0; row < form.lineCount(); ++row)
            if (form.cellAt(row, 1).contains(QLatin1String(item))) return row;
        return -1;
    }

    uint32_t delinquents() { return *s->db.area("HISTORY")->count("TRX_TYPE = 'Delinq'"); }

    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    RecordedReports reports;
    core::PrintServices print{printers, reports};
};

TEST_F(RepPlaFormTest, TheDaysBoxShowsOneWindowAtATime) {
    QStringList seen;
    s->ui.onForm(QStringLiteral("RepPLA"), [&](ui::Form& f) {
        auto& form = dynamic_cast<RepPlaForm&>(f);
        EXPECT_EQ(form.daysBox()->minimum(), -31);
        EXPECT_EQ(form.daysBox()->maximum(), 31);
        EXPECT_EQ(form.lineCount(), 9);
        EXPECT_EQ(form.cellAt(rowOf(form, "0000101"), 3), QStringLiteral("195.50"));
        EXPECT_EQ(form.cellAt(0, 3), QString()) << "no sums on a heading";
        form.showDays(2);
        for (int row = 0; row < form.lineCount(); ++row)
            seen << form.cellAt(row, 1).trimmed();
        form.pressExit();
    });
    RepPLA(s->rs, print);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], QStringLiteral("------- Pawns Due in 2 Days -------"));
    EXPECT_TRUE(seen[1].contains(QStringLiteral("0000107 CAMERA")));
}

TEST_F(RepPlaFormTest, TheTransferAsksUntilTheListIsKeptInAFile) {
    const QString path = QString::fromStdString(dir.path() + "/OVERDUE.TXT");
    s->ui.onForm(QStringLiteral("RepPLA"), [&](ui::Form& f) {
        auto& form = dynamic_cast<RepPlaForm&>(f);
        form.clickTick(rowOf(form, "0000102"));  // the whole ticket
        EXPECT_EQ(form.cellAt(rowOf(form, "0000101"), 0), QStringLiteral("X"));
        form.clickTick(rowOf(form, "0000105"));  // held: stays unticked
        EXPECT_EQ(form.cellAt(rowOf(form, "0000105"), 0), QString());
        form.pressTransfer();  // No
        EXPECT_EQ(delinquents(), 0u);
        form.pressFile();
        EXPECT_TRUE(form.printed());
        form.pressTransfer();  // asks nothing now
    });
    s->ui.expectBox(transferQuestion(3), QStringLiteral("Notice:"), ui::Button::No);
    s->ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("Overdue Pawns/Layaways file"),
                       path);
    RepPLA(s->rs, print);
    EXPECT_TRUE(s->ui.verifyDone());
    EXPECT_EQ(delinquents(), 3u);
}

TEST_F(RepPlaFormTest, TheOrdersKeepPawnsBeforeLayaways) {
    std::map<int, QStringList> items;
    s->ui.onForm(QStringLiteral("RepPLA"), [&](ui::Form& f) {
        auto& form = dynamic_cast<RepPlaForm&>(f);
        for (int order : {1, 2, 5}) {
            form.chooseOrder(order);
            for (int row = 0; row < form.lineCount(); ++row) {
                const QString line = form.cellAt(row, 1);
                items[order] << (line.startsWith(QLatin1Char(' ')) ? QStringLiteral("-")
                                                                   : line.mid(9, 7));
            }
        }
        form.pressExit();
    });
    RepPLA(s->rs, print);
    // By due date the ticket due eight days ago comes first; each kind under its heading.
    EXPECT_EQ(items[1].join(u' '),
              QStringLiteral("- 0000104 0000105 0000101 0000102 0000103 - 0000120 0000121"));
    EXPECT_EQ(items[2].join(u' '),
              QStringLiteral("- 0000101 0000102 0000103 0000104 0000105 - 0000120 0000121"));
    EXPECT_EQ(items[5].join(u' '),
              QStringLiteral("- 0000101 0000102 0000103 0000104 0000105 - 0000120 0000121"));
}

}  // namespace
}  // namespace kelvora::reports::test
