#include "core/named_values.h"

#include <QFile>
#include <QImage>

#include "core/small_services.h"
#include "core/workarea_stack.h"
#include "core_test_support.h"

namespace kelvora::core {
namespace {

// `read` differs from `stored` only where the store shortens a text.
struct RoundTrip {
    const char* name;
    dbf::Value stored;
    dbf::Value read;
};

class SaveValGetVal : public ::testing::TestWithParam<RoundTrip> {
  protected:
    test::TestRun run;
};

// Saved as "value" and read as "VALUE", so the case of the name must not matter.
TEST_P(SaveValGetVal, GivesTheValueBackInItsType) {
    SaveVal(run.state, QStringLiteral("value"), GetParam().stored);
    EXPECT_EQ(GetVal(run.state, QStringLiteral("VALUE")), GetParam().read);
    // The calls must leave the session as they found it: exact comparison off again, and the work
    // area stack back at its one base entry.
    EXPECT_FALSE(run.db.settings().exact);
    EXPECT_EQ(stackDepth(run.state), 1u);
}

// The numbers are compared for equality, which works since 3 and -12.125 are exact in binary. Text
// is the one type that changes: trailing blanks go, and 60 characters come back as 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveValGetVal,
    ::testing::Values(RoundTrip{"Number", dbf::Value::number(3), dbf::Value::number(3)},
                      RoundTrip{"Fraction", dbf::Value::number(-12.125),
                                dbf::Value::number(-12.125)},
                      RoundTrip{"Date", dbf::Value::date(dbf::Date::fromYmd(2026, 2, 28)),
                                dbf::Value::date(dbf::Date::fromYmd(2026, 2, 28))},
                      RoundTrip{"EmptyDate", dbf::Value::date({}), dbf::Value::date({})},
                      RoundTrip{"False", dbf::Value::logical(false), dbf::Value::logical(false)},
                      RoundTrip{"True", dbf::Value::logical(true), dbf::Value::logical(true)},
                      RoundTrip{"TextLosesTrailingBlanks", dbf::Value::character("-----   "),
                                dbf::Value::character("-----")},
                      RoundTrip{"TextIsCutAt50", dbf::Value::character(std::string(60, 'x')),
                                dbf::Value::character(std::string(50, 'x'))}),
    [](const auto& info) { return std::string(info.param.name); });

// The second store finds the first row although the name is written in other letters, and
// overwrites both value and type. A record count of 1 shows that no second row was added.
TEST(NamedValues, ALaterValueReplacesTheEarlierOneAndKeepsItsOwnType) {
    test::TestRun run;
    SaveVal(run.state, QStringLiteral("qty0"), dbf::Value::number(5));
    SaveVal(run.state, QStringLiteral("QTY0"), dbf::Value::character("five"));
    EXPECT_EQ(GetVal(run.state, QStringLiteral("qty0")), dbf::Value::character("five"));
    EXPECT_EQ(run.db.area("SVALUES")->recordCount().value(), 1u);
}

// FreqPostCode has 12 characters and is kept as FREQPOSTCO, so two names that agree in their first
// 10 characters share one value.
TEST(NamedValues, NamesAreCutAtTenCharactersAndLookedUpExactly) {
    test::TestRun run;
    SaveVal(run.state, QStringLiteral("FreqPostCode"), dbf::Value::character("12345"));
    EXPECT_EQ(GetVal(run.state, QStringLiteral("FREQPOSTCO")), dbf::Value::character("12345"));
    // A shorter name is another name, not a prefix of the stored one.
    run.ui.expectBox(QStringLiteral("Freq: variable not stored yet in Svalue cursor!"),
                     QStringLiteral("GetVal Error:"));
    // The caller gets a logical false for an unknown name, the same as for a stored false; only
    // the box tells them apart.
    EXPECT_EQ(GetVal(run.state, QStringLiteral("Freq")), dbf::Value::logical(false));
    EXPECT_TRUE(run.ui.verifyDone());
}

// Here the answer is true, unlike the false for an unknown name once SVALUES exists.
TEST(NamedValues, ReadingBeforeAnyStoreSaysSoAndGivesTrue) {
    test::TestRun run;
    run.ui.expectBox(QStringLiteral("Svalues Cursor not created yet!"),
                     QStringLiteral("GetVal Error:"));
    EXPECT_EQ(GetVal(run.state, QStringLiteral("TrxHeader")), dbf::Value::logical(true));
    EXPECT_TRUE(run.ui.verifyDone());
}

TEST(NamedValues, StoringLeavesTheCallersWorkAreaSelected) {
    QTemporaryDir dir;
    test::makeTable(dir.path(), "OTHER", {{"NAME", 'C', 5, 0}}, {{test::text("A")}});
    test::TestRun run;
    run.db.setFolders({dir.path().toStdString()});
    auto other = run.db.open("OTHER");
    ASSERT_TRUE(other.ok());
    SaveVal(run.state, QStringLiteral("TrxHeader"), dbf::Value::character("-----"));
    // SaveVal has to create SVALUES in an area of its own, then go back to the one the caller had
    // selected.
    EXPECT_EQ(run.db.selected(), *other);
}

// The folder and the name must be joined by exactly one slash.
TEST(SmallServices, TempFileIsInTheTemporaryFolder) {
    const QString path = TempFile(QStringLiteral("TEMPHOTO.JPG"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/TEMPHOTO.JPG")));
    EXPECT_FALSE(path.contains(QStringLiteral("//")));
}

TEST(SmallServices, WaitWindowOpensWithATextAndClosesWithNone) {
    test::TestRun run;
    waitwin(run.state);  // nothing open: nothing happens
    EXPECT_FALSE(run.ui.progressShown());
    waitwin(run.state, QStringLiteral("Ordering main data files!"));
    EXPECT_TRUE(run.ui.progressShown());
    // An empty text closes the window, just as a missing argument would.
    waitwin(run.state, QString());
    EXPECT_FALSE(run.ui.progressShown());
}

TEST(SmallServices, HideAndShowTouchTheMainWindowOnlyWhenItExists) {
    test::TestRun run;
    int refreshed = 0;
    run.state.hooks.MBrefresh = [&](RunState&) { ++refreshed; };
    hidemain(run.state);
    EXPECT_TRUE(run.ui.mainWindowVisible());
    run.state.mainWindowOpen = true;
    hidemain(run.state);
    EXPECT_FALSE(run.ui.mainWindowVisible());
    showmain(run.state);
    EXPECT_TRUE(run.ui.mainWindowVisible());
    EXPECT_EQ(refreshed, 1);
}

TEST(SmallServices, ConvertWritesTheOutputInTheFormatItsNameSays) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("photo.bmp"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(in));
    test::TestRun run;
    const QString out = dir.filePath(QStringLiteral("photo.jpg"));
    // The blanks around the input path must be trimmed, or the file would not be found.
    EXPECT_EQ(Convert(run.state, QStringLiteral(" ") + in + QStringLiteral(" "), out), 0);
    EXPECT_FALSE(QImage(out).isNull());
    // A missing input gives -1 and must not leave an empty output file behind.
    EXPECT_EQ(Convert(run.state, dir.filePath(QStringLiteral("missing.bmp")),
                      dir.filePath(QStringLiteral("none.jpg"))),
              -1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.jpg"))));
}

}  // namespace
}  // namespace kelvora::core
