// The system-use view: one line per station with a user logged in, in station order, with the
// user's name and level; a station logged out (user 0) has none even when USERS has a user 0.
#include "reports/sysrep.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "cash_fixture.h"
#include "core/record_fields.h"
#include "platform/ui/table_grid_model.h"
#include "platform/ui/table_grid_view.h"

namespace kelvora::reports::test {
namespace {

class SysRep : public CashShop {};

TEST_F(SysRep, ListsTheStationsLoggedInInStationOrder) {
    {
        auto created = dbf::Table::create(
            data() + "/STATLOG.DBF",
            {{"USER_NO", 'N', 4, 0}, {"STATION_NO", 'N', 2, 0}, {"TIME_DATE", 'C', 20, 0}});
        ASSERT_TRUE(created.ok());
        ASSERT_TRUE(created->close().ok());
    }
    using transactions::test::addRow;
    addRow(data(), "USERS", {{"USER_NO", num(0)}, {"NAME", text("NOBODY")}, {"ACCESS", num(1)}});
    // Record number = station number; a station logged out keeps its old station number.
    addRow(data(), "STATLOG", {{"USER_NO", num(0)}, {"STATION_NO", num(1)}});
    addRow(data(), "STATLOG",
           {{"USER_NO", num(150)},
            {"STATION_NO", num(2)},
            {"TIME_DATE", text("09:01:02  12/21/2026")}});
    addRow(data(), "STATLOG", {{"USER_NO", num(0)}, {"STATION_NO", num(0)}});
    addRow(
        data(), "STATLOG",
        {{"USER_NO", num(4)}, {"STATION_NO", num(4)}, {"TIME_DATE", text("08:00:00  12/21/2026")}});
    ASSERT_TRUE(s->db.select("PARAMS").ok());
    const int selectedBefore = s->db.selectedNumber();
    QStringList lines;
    s->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral(" Current Kelvora System Use"));
        auto* grid = f.findChild<ui::TableGridView*>(QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        QAbstractItemModel* model = grid->model();
        QStringList headings;
        for (int c = 0; c < model->columnCount(); ++c)
            headings << model->headerData(c, Qt::Horizontal).toString().trimmed();
        EXPECT_EQ(headings,
                  QStringList({QStringLiteral("User Name"), QStringLiteral("StnNo"),
                               QStringLiteral("Access"), QStringLiteral("Loged in Time/Date")}));
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->data(model->index(r, c)).toString().trimmed();
            lines << cells.join(QLatin1Char('|'));
        }
        f.findChild<QAbstractButton*>(QStringLiteral("Exit"))->click();
    });
    sysrep(s->rs);
    EXPECT_EQ(lines, QStringList({QStringLiteral("CAROL|2|5|09:01:02  12/21/2026"),
                                  QStringLiteral("BOB|4|5|08:00:00  12/21/2026")}));
    EXPECT_EQ(s->db.selectedNumber(), selectedBefore);
    EXPECT_EQ(s->db.area("SysUse"), nullptr);
}

}  // namespace
}  // namespace kelvora::reports::test
