// The closed-weekdays screen over the shop record's pending edit: the days count for today as
// weekdays are ticked, the days box, the fee editor's button, and another station that sees
// nothing until the pending edit is stored.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <fstream>

#include "config/holidays_form.h"
#include "fee_fixture.h"
#include "support/stations.h"

namespace kelvora::config {
namespace {

using dbf::Value;
using kelvora::testing::readLines;
using kelvora::testing::runStations;

constexpr int kSunday = 1;
constexpr int kSaturday = 7;

class HolidaysTest : public test::FeeFixture {
  public:
    // Runs the screen over the pending edit; `play` acts as the clerk, Exit closes it.
    void runScreen(dbf::WorkArea& params, const std::function<void(HolidaysForm&)>& play) {
        ui.onForm(QStringLiteral("holidays"), [play](ui::Form& form) {
            auto& screen = dynamic_cast<HolidaysForm&>(form);
            play(screen);
            screen.exitButton->click();
        });
        holidays(state, params);
    }

    // HOLIDAYS and SKIPDAYS as another station reads them: "holidays skipdays".
    std::string seenByAnotherStation() {
        const std::string out = folder() + "/seen.txt";
        const std::string where = folder();
        const auto codes = runStations(1, [&](int) {
            dbf::Session other({where});
            auto params = other.open("PARAMS");
            if (!params || !(*params)->goTop()) return 1;
            std::ofstream(out) << core::numberOf(**params, "HOLIDAYS") << " "
                               << core::numberOf(**params, "SKIPDAYS") << "\n";
            return 0;
        });
        EXPECT_EQ(codes, std::vector<int>{0});
        const auto lines = readLines(out);
        return lines.empty() ? std::string() : lines.front();
    }
};

TEST_F(HolidaysTest, TheDaysCountFollowsTheTickedWeekdaysOnTheDayOfTheClock) {
    struct Case {
        const char* name;
        QDate today;
        std::vector<int> ticked;
        int days;
        int64_t holidays;
    };
    const Case cases[] = {
        {"Monday after a closed weekend", QDate(2027, 1, 4), {kSaturday, kSunday}, 2, 65},
        {"Sunday after a closed Saturday", QDate(2027, 1, 3), {kSaturday, kSunday}, 1, 65},
        {"Tuesday after an open Monday", QDate(2027, 1, 5), {kSaturday, kSunday}, 0, 65},
        {"every weekday closed", QDate(2027, 1, 5), {1, 2, 3, 4, 5, 6, 7}, 6, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dbf::WorkArea& params = pendingParams();
        ASSERT_TRUE(
            params.replace({{"HOLIDAYS", Value::number(0)}, {"SKIPDAYS", Value::number(0)}}).ok());
        state.curdate = c.today;
        runScreen(params, [&](HolidaysForm& screen) {
            for (int d : c.ticked)
                screen.dayBoxes[static_cast<size_t>(d - 1)]->click();
            EXPECT_EQ(screen.daysBox->valueText(), QString::number(c.days));
        });
        EXPECT_EQ(core::numberOf(params, "HOLIDAYS"), static_cast<double>(c.holidays));
        EXPECT_EQ(core::numberOf(params, "SKIPDAYS"), c.days);
        params.revert();
    }
}

TEST_F(HolidaysTest, TheBoxesShowTheStoredWeekdaysAndATypedCountIsStoredAsTyped) {
    dbf::WorkArea& params = pendingParams();
    ASSERT_TRUE(
        params.replace({{"HOLIDAYS", Value::number(65)}, {"SKIPDAYS", Value::number(2)}}).ok());
    runScreen(params, [&](HolidaysForm& screen) {
        for (int d = 1; d <= 7; ++d)
            EXPECT_EQ(screen.dayBoxes[static_cast<size_t>(d - 1)]->isChecked(),
                      d == kSunday || d == kSaturday)
                << d;
        EXPECT_EQ(screen.daysBox->valueText(), QStringLiteral("2"));
        screen.daysBox->setText(QStringLiteral("7"));
        EXPECT_FALSE(screen.daysLeft());
        EXPECT_EQ(core::numberOf(params, "SKIPDAYS"), 2);
        screen.daysBox->setText(QStringLiteral("5"));
        EXPECT_TRUE(screen.daysLeft());
    });
    EXPECT_EQ(core::numberOf(params, "SKIPDAYS"), 5);  // not counted again: 2 would be today's
    EXPECT_EQ(core::numberOf(params, "HOLIDAYS"), 65);
}

TEST_F(HolidaysTest, TheFeeEditorsButtonOpensTheScreen) {
    int opened = 0;
    ui.onForm(QStringLiteral("holidays"), [&](ui::Form& form) {
        ++opened;
        dynamic_cast<HolidaysForm&>(form).exitButton->click();
    });
    runEditor([](FeesForm& form) {
        EXPECT_TRUE(form.closedDaysButton->isEnabled());
        form.closedDaysButton->click();
    });
    EXPECT_EQ(opened, 1);
}

// The screen writes only into the pending edit: the other station sees the old weekdays and
// count until the edit is stored, and both change together.
TEST_F(HolidaysTest, AnotherStationSeesBothValuesChangeTogetherOnlyWithTheOk) {
    state.curdate = QDate(2027, 1, 4);  // a Monday
    dbf::WorkArea& params = pendingParams();
    auto tickWeekend = [&] {
        runScreen(params, [&](HolidaysForm& screen) {
            screen.dayBoxes[kSaturday - 1]->click();
            screen.dayBoxes[kSunday - 1]->click();
            EXPECT_EQ(seenByAnotherStation(), "0 0");
        });
    };
    tickWeekend();
    params.revert();  // the parameters form's Cancel
    EXPECT_EQ(seenByAnotherStation(), "0 0");
    EXPECT_EQ(core::numberOf(params, "HOLIDAYS"), 0);

    tickWeekend();
    ASSERT_TRUE(params.commit().ok());  // its OK
    EXPECT_EQ(seenByAnotherStation(), "65 2");
}

}  // namespace
}  // namespace kelvora::config
