/*
 * Checks who may open, edit and save an item's memo through MemoMod. SetUp creates MERCH with one
 * row and PAWN with none, and registers a handler that plays the user at the form. A test sets the
 * access level and, where needed, `save` before it calls MemoMod; afterwards it reads what the
 * handler noted and what the table holds.
 */
#include "core/memo_mod.h"

#include <QPlainTextEdit>

#include "core_test_support.h"

namespace kelvora::core {
namespace {

class MemoModTest : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        test::makeTable(dir.path(), "MERCH", {{"ITEM_NO", 'C', 7, 0}, {"MEMO", 'M', 0, 0}},
                        {{test::text("0000100"), test::text("14K ring\r\nSER#123")}});
        test::makeTable(dir.path(), "PAWN", {{"ITEM_NO", 'C', 7, 0}, {"MEMO", 'M', 0, 0}});
        run.db.setFolders({dir.path().toStdString()});
        ASSERT_TRUE(run.db.open("PAWN").ok());
        ASSERT_TRUE(run.db.open("MERCH").ok());
        ASSERT_TRUE(run.db.area("MERCH")->goTop().ok());
        // Page 2 leads to the MERCH memo; the EmptyTable case replaces it with 3.
        run.state.brno = 2;
        run.ui.onForm(QStringLiteral("MemoMod"), [this](ui::Form& form) {
            auto& memo = dynamic_cast<MemoForm&>(form);
            ++shown;
            readOnly = memo.editor()->isReadOnly();
            shownText = memo.text();
            // Must return before the edit below: a read-only QPlainTextEdit still accepts
            // setPlainText from code.
            if (readOnly) {
                memo.quit();
                return;
            }
            memo.editor()->setPlainText(QStringLiteral("14K ring\nSER#124"));
            save ? memo.saveAndClose() : memo.quit();
        });
    }
    std::string storedMemo() { return run.db.area("MERCH")->field("MEMO")->bytes(); }

    QTemporaryDir dir;
    test::TestRun run;
    int shown = 0;
    bool readOnly = false;
    bool save = true;
    QString shownText;
};

// The stored line break is CR LF, the editor works with LF, and saving has to turn it back.
TEST_F(MemoModTest, LevelThreeEditsAndSavesWithCrLf) {
    run.state.maccess = 3;
    MemoMod(run.state);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(shownText, QStringLiteral("14K ring\nSER#123"));
    EXPECT_EQ(storedMemo(), "14K ring\r\nSER#124");
}

// The handler has already changed the text when it quits, so an unchanged memo proves that the
// edit was dropped.
TEST_F(MemoModTest, EscClosesWithoutSaving) {
    run.state.maccess = 5;
    save = false;
    MemoMod(run.state);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(storedMemo(), "14K ring\r\nSER#123");
}

TEST_F(MemoModTest, LevelTwoOnlyReads) {
    run.state.maccess = 2;
    MemoMod(run.state);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(readOnly);
}

struct NothingCase {
    const char* name;
    int level;
    bool mainIsTop;
    int page;
};

// A case breaks one condition and keeps the others good, so the missing form can be put down to
// that condition.
class MemoModDoesNothing : public MemoModTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(MemoModDoesNothing, WhenItDoesNotApply) {
    run.state.maccess = GetParam().level;
    run.ui.setMainIsTop(GetParam().mainIsTop);
    run.state.brno = GetParam().page;
    MemoMod(run.state);
    EXPECT_EQ(shown, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoModDoesNothing,
                         ::testing::Values(NothingCase{"NobodyLoggedIn", 0, true, 2},
                                           NothingCase{"DialogOnTop", 3, false, 2},
                                           NothingCase{"EmptyTable", 3, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::core
