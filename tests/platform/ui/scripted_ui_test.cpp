#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "platform/ui/form.h"
#include "platform/ui/hot_keys.h"
#include "test_support.h"

namespace kelvora::ui {
namespace {

class ScriptedUiTest : public ::testing::Test {
  protected:
    ScriptedUiTest() : ui(keys, clock) {
        ui.setFailureReporter([this](const QString& m) { failures.append(m); });
    }
    // The failures list is declared after the ui and so is destroyed before it. The ui reports
    // leftovers from its own destructor, so the reporter is removed first to keep it from
    // appending to a dead list.
    ~ScriptedUiTest() override { ui.setFailureReporter({}); }

    // The ui is constructed from the keys and the clock, so both are declared ahead of it and
    // outlive it.
    HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0))};
    ScriptedUi ui;
    QStringList failures;
};

TEST_F(ScriptedUiTest, AnswersScriptedInteractionsInOrderAndKeepsATranscript) {
    ui.expectBox(QStringLiteral("Delete it?"), QStringLiteral("Notice:"), Button::No,
                 box::kYesNo + box::kDefaultSecond)
        .expectInput(QStringLiteral("Start"), QStringLiteral("Next number?"), QStringLiteral("100"))
        .expectDialog(Interaction::SaveFile, QStringLiteral("Save to xls as"),
                      QStringLiteral("/tmp/Account.xls"))
        .expectWaitKey(QStringLiteral("Press any key"));

    ui.transient(QStringLiteral("Please Wait..."));
    ui.beep();
    EXPECT_EQ(ui.box(QStringLiteral("Delete it?"), QStringLiteral("Notice:"),
                     box::kYesNo + box::kDefaultSecond),
              Button::No);
    EXPECT_EQ(
        ui.inputBox(QStringLiteral("Start"), QStringLiteral("Next number?"), QStringLiteral("7")),
        QStringLiteral("100"));
    const FileDialogSpec save{.title = QStringLiteral("Save to xls as"),
                              .fileName = QStringLiteral("Account.xls")};
    EXPECT_EQ(ui.saveFile(save), QStringLiteral("/tmp/Account.xls"));
    ui.progress(QStringLiteral("Printing..... to X"));
    ui.progress(QString());
    ui.progress(QString());  // closing twice shows nothing
    ui.waitKey(QStringLiteral("Press any key"));
    ui.transient(QStringLiteral("Max set number is 9"), 1000);

    EXPECT_TRUE(ui.verifyDone());
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    const QStringList expected{
        QStringLiteral(R"(transient "Please Wait...")"),
        QStringLiteral("beep"),
        QStringLiteral(R"(box "Notice:" "Delete it?" -> No)"),
        QStringLiteral(R"(input "Start" "Next number?" -> (proposed "7") "100")"),
        QStringLiteral(R"(saveFile "Save to xls as" "Account.xls" -> "/tmp/Account.xls")"),
        QStringLiteral(R"(progress "Printing..... to X")"),
        QStringLiteral(R"(progress "" -> closed)"),
        QStringLiteral(R"(waitKey "Press any key")"),
        QStringLiteral(R"(transient "Max set number is 9" -> 1000 ms)"),
    };
    EXPECT_EQ(ui.transcript(), expected);
}

TEST_F(ScriptedUiTest, UnexpectedInteractionsFailAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"nothing scripted",
         [&] { ui.box(QStringLiteral("Hello"), QStringLiteral("Notice:"), 0); }},
        {"other title",
         [&] {
             ui.expectBox(QStringLiteral("Hello"), QStringLiteral("Notice!"));
             ui.box(QStringLiteral("Hello"), QStringLiteral("Notice:"), 0);
         }},
        {"other text (a CR counts)",
         [&] {
             ui.expectBox(QStringLiteral("a\rb"), QStringLiteral("Notice:"));
             ui.box(QStringLiteral("a\nb"), QStringLiteral("Notice:"), 0);
         }},
        {"other kind",
         [&] {
             ui.expectWaitKey(QStringLiteral("Hello"));
             ui.box(QStringLiteral("Hello"), QStringLiteral(""), 0);
         }},
        {"answer the box does not offer",
         [&] {
             ui.expectBox(QStringLiteral("Sure?"), QStringLiteral("Notice:"), Button::Yes);
             ui.box(QStringLiteral("Sure?"), QStringLiteral("Notice:"), box::kOkCancel);
         }},
        {"other code",
         [&] {
             ui.expectBox(QStringLiteral("Sure?"), QStringLiteral("Notice:"), Button::Ok, 1 + 256);
             ui.box(QStringLiteral("Sure?"), QStringLiteral("Notice:"), box::kOkCancel);
         }},
        {"printer not offered",
         [&] {
             ui.expectDialog(Interaction::PickPrinter, QStringLiteral("Printer"),
                             QStringLiteral("Z"));
             (void)ui.pickPrinter(QStringLiteral("Printer"), {QStringLiteral("A")}, QString());
         }},
        {"form without handler",
         [&] {
             Form f;
             f.setObjectName(QStringLiteral("nobody"));
             ui.runModal(f);
         }},
    };
    for (const Case& c : cases) {
        failures.clear();
        EXPECT_THROW(c.call(), ScriptFailure) << c.what;
        EXPECT_EQ(failures.size(), 1) << c.what;
        ui.verifyDone();  // drop what the case left, if anything
    }
}

TEST_F(ScriptedUiTest, LeftoversFailAtTheEnd) {
    ui.expectBox(QStringLiteral("Never shown"), QStringLiteral("Notice:"));
    EXPECT_FALSE(ui.verifyDone());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains(QStringLiteral("Never shown")));
    failures.clear();
    {
        // Never verified: the leftover has to be reported by the destructor when the block ends.
        ScriptedUi other(keys, clock);
        other.setFailureReporter([this](const QString& m) { failures.append(m); });
        other.expectWaitKey(QStringLiteral("Left over"));
    }
    EXPECT_EQ(failures.size(), 1);
}

class Dialog final : public Form {
  public:
    Dialog() {
        setObjectName(QStringLiteral("qcheck"));
        ok = new QPushButton(QStringLiteral("OK"), this);
        connect(ok, &QPushButton::clicked, this, [this] { done(1); });
        setHotKeyPolicy(HotKeyPolicy::SaveAndClearAll);
        setHidesMainWindow(true);
    }
    QPushButton* ok;
};

TEST_F(ScriptedUiTest, FormRunsThroughItsHandlerWithHotKeysAndMainWindowHandled) {
    keys.bindSwallow(Qt::Key_Escape);
    keys.bind(
        Qt::Key_F2, [] {}, QStringLiteral("Buy"));
    const QString before = keys.describe();
    int seenDepth = -1;
    QString seenKeys = QStringLiteral("unset");
    bool seenMain = true;
    ui.onForm(QStringLiteral("qcheck"), [&](Form& f) {
        seenDepth = ui.modalDepth();
        seenKeys = keys.describe();
        seenMain = ui.mainWindowVisible();
        static_cast<Dialog&>(f).ok->click();
    });
    Dialog d;
    EXPECT_EQ(ui.runModal(d), 1);
    EXPECT_EQ(seenDepth, 1);
    EXPECT_EQ(seenKeys, QString());
    EXPECT_FALSE(seenMain);
    EXPECT_TRUE(ui.mainWindowVisible());
    EXPECT_EQ(keys.describe(), before);
    EXPECT_EQ(keys.depth(), 0);
    EXPECT_EQ(ui.modalDepth(), 0);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(ScriptedUiTest, FormLeftOpenByItsHandlerFailsAndStillRestoresHotKeys) {
    keys.bindSwallow(Qt::Key_Escape);
    // The handler returns without closing the form. runModal() then throws, and the saved keys
    // must be restored on that path as well.
    ui.onForm(QStringLiteral("qcheck"), [](Form&) {});
    Dialog d;
    EXPECT_THROW(ui.runModal(d), ScriptFailure);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(keys.isBound(Qt::Key_Escape));
    EXPECT_EQ(keys.depth(), 0);
}

TEST(ScriptedUiGTest, FailuresReachGoogleTest) {
    HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 1, 1), QTime(0, 0))};
    ScriptedUi ui(keys, clock);
    // Sends failures to GoogleTest instead of to a list, so an unmatched call would fail this test
    // directly.
    test::reportToGTest(ui);
    ui.expectBox(QStringLiteral("x"), QStringLiteral("Notice:"));
    // The expectation names no button, and the answer is then Ok.
    EXPECT_EQ(ui.box(QStringLiteral("x"), QStringLiteral("Notice:"), 0), Button::Ok);
    EXPECT_TRUE(ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::ui
