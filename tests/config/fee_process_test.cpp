// The fee editor against other workstations: real processes on the same files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "config/fee_editor.h"
#include "fee_fixture.h"
#include "support/stations.h"

namespace kelvora::config {
namespace {

using dbf::Value;
using kelvora::testing::readLines;
using kelvora::testing::runStations;

// Adds a reader that runs in a process of its own and a helper that types with real key events.
// The other process cannot hand back its variables, so it writes its findings to a file and
// reports success through its exit code.
class FeeStations : public test::FeeFixture {
  public:
    // Each not-deleted row of `set` read by another process: "key=def_months" lines.
    std::vector<std::string> seenByAnotherStation(int set) {
        const std::string out = folder() + "/seen.txt";
        const std::string where = folder();
        const auto codes = runStations(1, [&](int) {
            dbf::Session other({where});
            auto fees = other.open("FEES");
            // A table that cannot be opened gives exit code 1, which the comparison with {0} below
            // turns into a failure.
            if (!fees) return 1;
            std::ofstream file(out);
            const uint32_t count = (*fees)->recordCount().value();
            for (uint32_t r = 1; r <= count; ++r) {
                if (!(*fees)->goTo(r) || (*fees)->deleted()) continue;
                const auto n = [&](const char* f) {
                    return static_cast<int>(core::numberOf(**fees, f));
                };
                if (n("SET_NO") != set) continue;
                file << feeKey(n("SET_NO"), n("FEETYPE"), n("FEE_NO"), n("PART_NO")) << "="
                     << n("DEF_MONTHS") << "\n";
            }
            return 0;
        });
        EXPECT_EQ(codes, std::vector<int>{0});
        return readLines(out);
    }

    // Focus into the box, type, Tab out: the way a person leaves a period box.
    static void typeAndTab(FeesForm& form, QWidget* box, const QString& text) {
        box->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        // An empty text means passing through the box without typing. Otherwise Ctrl+A selects the
        // old number first, so the keys replace it and are not added to it.
        if (!text.isEmpty()) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, text);
        }
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), box);
        (void)form;
    }
};

// Leaving a changed period box writes the new value to the rows of that set, other fees included
// (2211), without a save. Set 1 and the deleted row in record 5 keep their 1.
TEST_F(FeeStations, ChangedSetWidePeriodsReachEveryRowOfTheSetAtOnce) {
    const std::vector<dbf::FieldAssignment> one = {{"DEF_MONTHS", Value::number(1)}};
    addFees({{1, 1, 1, 1, one},
             {2, 1, 1, 1, one},
             {2, 1, 2, 1, one},
             {2, 2, 1, 1, one},
             {2, 1, 3, 1, one, true}});
    runEditor([&](FeesForm& form) {
        form.setSpin->setValue(2);
        // Keyboard focus needs a shown and active window, and typeAndTab asserts that the box
        // really has it.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        const QByteArray before = fileBytes("FEES.DBF");
        // Tabbing through without a change must not write; the whole file is compared, so a
        // changed byte anywhere would show.
        typeAndTab(form, form.periodBoxes[0], QString());  // left unchanged
        EXPECT_EQ(fileBytes("FEES.DBF"), before);
        typeAndTab(form, form.periodBoxes[0], QStringLiteral("2"));
        // No "Save entry": the rows of set 2 changed already, as another station sees them.
        EXPECT_EQ(seenByAnotherStation(2),
                  (std::vector<std::string>{"2111=2", "2121=2", "2211=2"}));
        EXPECT_EQ(seenByAnotherStation(1), (std::vector<std::string>{"1111=1"}));
        form.hide();
    });
    EXPECT_EQ(storedField(5, "DEF_MONTHS"), Value::number(1));  // the deleted row is left alone
}

// Each station saves one entry through its own editor over the same files.
int saveAs(const std::string& where, int station, const std::function<void(FeeEditor&)>& entry) {
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::HotKeys keys;
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db({where});
    core::RunState state{ui, clock, db};
    // Each station has a program folder of its own, where its unit of work keeps its journal.
    const std::string program = where + "/station" + std::to_string(station);
    std::filesystem::create_directories(program);
    state.localpath = program + "/";
    auto fees = db.open("FEES");
    auto params = db.open("PARAMS");
    if (!fees || !params || !(*fees)->setOrder(kFeesTag) || !(*params)->goTop()) return 1;
    FeeEditor editor(state, **fees, **params);
    editor.open();
    entry(editor);
    if (!editor.temp().replace("PERC1", Value::number(10 * station))) return 2;
    const int result = editor.SaveFee();
    editor.close();
    (void)db.closeAll();
    return result == 1 ? 0 : 4;
}

TEST_F(FeeStations, TwoStationsSavingTheSameNewEntryLeaveOneRow) {
    addFees({{1, 1, 1}});
    // The test closes its own tables first, so the stations do not compete with it for the files.
    ASSERT_TRUE(db.closeAll().ok());
    const std::string where = folder();
    // In the first round period 2 is new to the table; in the later ones it is already stored and
    // both stations save over it. The table must hold one such row after each round.
    for (int round = 0; round < 3; ++round) {
        const auto codes = runStations(2, [&](int station) {
            return saveAs(where, station, [](FeeEditor& e) { (void)e.FeeNoC(2); });
        });
        EXPECT_EQ(codes, (std::vector<int>{0, 0}));
        EXPECT_EQ(feeRows(), "1111 1121");
        const double perc1 = storedField(2, "PERC1").number();
        // Either station may finish last, so both values are right.
        EXPECT_TRUE(perc1 == 10 || perc1 == 20) << perc1;
    }
}

// One deleted record is free and two new entries want a place. The station that gets there first
// takes record 3 and the other appends record 4, so both orders are accepted, but a lost entry or
// a remaining "x" is not.
TEST_F(FeeStations, TwoStationsSavingDifferentEntriesNeverShareTheDeletedRow) {
    addFees({{1, 1, 1}, {1, 1, 2}, {1, 1, 3, 1, {}, true}});
    ASSERT_TRUE(db.closeAll().ok());
    const std::string where = folder();
    const auto codes = runStations(2, [&](int station) {
        return saveAs(where, station, [station](FeeEditor& e) {
            if (station == 1) {
                e.GetNewFee(FeeType::OtherFee, 1);
                (void)e.temp().replace(
                    {{"FEE_VAL", Value::number(3)}, {"FEE_NAME", Value::character("Lost ticket")}});
            } else {
                (void)e.FeeNoC(3);
            }
        });
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    const std::string rows = feeRows();
    EXPECT_TRUE(rows == "1111 1121 1211 1131" || rows == "1111 1121 1131 1211") << rows;
}

}  // namespace
}  // namespace kelvora::config
