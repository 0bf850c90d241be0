#include "platform/ui/barcode_reader.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace kelvora::ui {
namespace {

class BarcodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        // The edit can hold the keyboard focus only in an active window. A failed assertion here
        // makes GoogleTest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        keys.install();
        reader.arm();
    }
    // Types each character, the clock moving `gapMs` before each.
    void type(const QString& text, qint64 gapMs) {
        for (QChar c : text) {
            // Moving the clock first means the first gap is counted from the "+" pressed before
            // this call.
            clock.advanceMs(gapMs);
            if (c == QLatin1Char('\r')) {
                QTest::keyClick(edit, Qt::Key_Return);
            } else {
                QTest::keyClick(edit, c.toLatin1());
            }
        }
    }
    void plus() { QTest::keyClick(edit, '+'); }

    HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    QList<Scan> scans;
    BarcodeReader reader{keys, clock, [this](const Scan& s) { scans.append(s); }};
    QWidget window;
    QLineEdit* edit = nullptr;
};

TEST_F(BarcodeTest, ScanWithinTheTimeIsCollectedUpperCasedAndKeptFromTheField) {
    plus();
    EXPECT_TRUE(reader.capturing());
    EXPECT_FALSE(reader.armed());  // "+" is free while the scan is handled
    // Five keys at 10 ms each take 50 ms, well inside both limits. The Return ends the collection
    // and stays in the text.
    type(QStringLiteral("i123\r"), 10);
    EXPECT_FALSE(reader.capturing());
    QCoreApplication::processEvents();
    ASSERT_EQ(scans.size(), 1);
    EXPECT_EQ(scans[0].text, QStringLiteral("I123\r"));
    EXPECT_EQ(scans[0].kind(), QLatin1Char('I'));
    EXPECT_EQ(scans[0].number(), QStringLiteral("123"));
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(BarcodeTest, TimeLimitsEndTheCollection) {
    struct Case {
        const char* what;
        qint64 gapMs;
        const char* typed;
        const char* collected;  // what the scan holds
        const char* inField;    // keys that came too late reach the field
    };
    // At 100 ms, t and Return fall at 100 and 200, exactly on both limits. At 101 ms even the
    // first key is late, yet an empty scan is still delivered. At 70 ms, t and 1 arrive at 70 and
    // 140, but 2 would arrive at 210, so it and 3 go to the field.
    const Case cases[] = {
        {"both limits are inclusive", 100, "t\r", "T\r", ""},
        {"a key after more than 100 ms is late", 101, "t9\r", "", "t9"},
        {"the whole scan has 200 ms", 70, "t123\r", "T1", "23"},
    };
    for (const Case& c : cases) {
        scans.clear();
        edit->clear();
        // The "+" of the previous case used up the arming, so each case arms again.
        reader.arm();
        plus();
        type(QString::fromLatin1(c.typed), c.gapMs);
        reader.poll();
        QCoreApplication::processEvents();
        ASSERT_EQ(scans.size(), 1) << c.what;
        EXPECT_EQ(scans[0].text, QString::fromLatin1(c.collected)) << c.what;
        // A late Return would press nothing in a bare line edit; only printable keys show.
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.inField)) << c.what;
    }
}

TEST_F(BarcodeTest, PollEndsACollectionThatStopped) {
    plus();
    type(QStringLiteral("x"), 5);
    clock.advanceMs(100);
    reader.poll();
    EXPECT_TRUE(reader.capturing());  // exactly 100 ms: still waiting
    clock.advanceMs(1);
    reader.poll();
    EXPECT_FALSE(reader.capturing());
    QCoreApplication::processEvents();
    ASSERT_EQ(scans.size(), 1);
    EXPECT_EQ(scans[0].text, QStringLiteral("X"));
    EXPECT_TRUE(scans[0].kind().isNull());
}

TEST_F(BarcodeTest, GiveBackTypesEverythingAsItCameToTheFocusedField) {
    edit->setText(QStringLiteral("a"));
    plus();
    type(QStringLiteral("x1"), 5);
    clock.advanceMs(150);
    reader.poll();
    QCoreApplication::processEvents();
    ASSERT_EQ(scans.size(), 1);
    // The field gets the "+" as well, and a small x although scan text is upper-cased, so the keys
    // as typed must be kept beside the text.
    reader.giveBack(scans[0]);
    reader.arm();  // re-armed before the keys arrive: the typed "+" still reaches the field
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("a+x1"));
    EXPECT_FALSE(reader.capturing());
    EXPECT_TRUE(reader.armed());
}

TEST_F(BarcodeTest, KeysOtherThanTheScannerStartAreUntouched) {
    type(QStringLiteral("i1"), 5);
    EXPECT_EQ(edit->text(), QStringLiteral("i1"));
    EXPECT_TRUE(scans.isEmpty());
}

}  // namespace
}  // namespace kelvora::ui
