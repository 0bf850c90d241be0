/*
 * Drives the category chooser and the catmain form through scripted handlers. A handler registered
 * for a form name runs when the code under test opens that form, so handlers and expected message
 * boxes are set up before category() or catmain() is called. The handler acts on the form, and the
 * test then checks the returned code, the run state and the tables. In the catmain test two
 * handlers nest: a choose button pressed in one opens the chooser, which plays the other.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <deque>

#include "category_fixture.h"
#include "config/category_chooser.h"
#include "config/category_desc.h"
#include "config/catmain.h"

namespace kelvora::config {
namespace {

using test::amount;
using test::key;

// Gives -1 when the name is not listed, because indexOf reports a missing entry that way.
int rowOf(const CategoryForm& form, const char* name) {
    return static_cast<int>(form.listedNames().indexOf(QString::fromLatin1(name)));
}

class CategoryForms : public test::CategoryFixture {
  public:
    // Plays the chooser: walks by names, then presses Done/Exit unless a leaf closed it.
    void playChooser(QStringList path) {
        // The path is captured by value because the handler runs later, when category() opens the
        // form and this call has long returned.
        ui.onForm(QStringLiteral("category"), [path](ui::Form& form) {
            auto& chooser = dynamic_cast<CategoryForm&>(form);
            for (const QString& name : path) {
                const int row = static_cast<int>(chooser.listedNames().indexOf(name));
                ASSERT_GE(row, 0) << name.toStdString();
                chooser.activate(row);
                if (chooser.isClosed()) return;
            }
            chooser.doneExit();
        });
    }
};

TEST_F(CategoryForms, ChoosingAMainCategoryReturnsItsByteAndItsName) {
    playChooser({QStringLiteral("JEWELRY")});
    // A leftover cost is planted to show that choosing a category sets COST_EA back to zero.
    state.vars.set("COST_EA", dbf::Value::number(12));
    EXPECT_EQ(category(state, false), key({1}));
    EXPECT_EQ(state.trx.tempdesc0, "JEWELRY");  // show flag off, a single level
    EXPECT_EQ(*state.vars.find("COST_EA"), dbf::Value::number(0));
}

TEST_F(CategoryForms, ALeafClosesTheChooserWithItsCode) {
    std::vector<std::string> seen;
    ui.onForm(QStringLiteral("category"), [&](ui::Form& form) {
        auto& chooser = dynamic_cast<CategoryForm&>(form);
        chooser.activate(rowOf(chooser, "TOOLS"));
        chooser.activate(rowOf(chooser, "HAMMER"));
        // HAMMER still has CLAW below it, so the chooser stays open here, and the code text shows
        // bytes 2 and 1 as 0201.
        seen.push_back(chooser.codeText().toStdString());
        EXPECT_FALSE(chooser.isClosed());
        chooser.activate(rowOf(chooser, "CLAW"));
        EXPECT_TRUE(chooser.isClosed());
    });
    EXPECT_EQ(category(state, false), key({2, 1, 5}));
    EXPECT_EQ(state.trx.tempdesc0, "TOOLS HAMMER CLAW");
    EXPECT_EQ(seen, std::vector<std::string>{"Cat. #: 0201"});
}

TEST_F(CategoryForms, NothingChosenGivesAnEmptyCode) {
    playChooser({});
    // The old text proves that an empty choice clears the description instead of leaving the
    // previous one in place.
    state.trx.tempdesc0 = "old";
    EXPECT_EQ(category(state, false), "");
    EXPECT_EQ(state.trx.tempdesc0, "");
}

TEST_F(CategoryForms, ExternalCodesShowTheNoticeAndThePoliceBox) {
    addNode({2, 3}, "DRILL", true, "", false, "");
    // addNode takes no external code, so the node is read back, given its code and written again
    // before the chooser opens.
    CategoryNode drill = *findCategoryNode(state, key({2, 3}));
    drill.extCode = "T12";
    writeCategoryNode(state, drill);
    ui.expectBox(QStringLiteral("Use ext codes only at one select category level for each main "
                                "category.\nDo not add/mix categories with and without ext code "
                                "at same level.\nYou can add category level without ext code "
                                "AFTER one with ext code.\nTo simplify search, you can delete "
                                "any category level if you are sure never to use it."),
                 QStringLiteral("This appears to have some external police codes."));
    QString police;
    ui.onForm(QStringLiteral("category"), [&](ui::Form& form) {
        auto& chooser = dynamic_cast<CategoryForm&>(form);
        chooser.activate(rowOf(chooser, "TOOLS"));
        chooser.activate(rowOf(chooser, "DRILL"));
        police = chooser.policeCode();
    });
    EXPECT_EQ(category(state, false), key({2, 3}));
    EXPECT_EQ(police.toStdString(), "T12");
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(CategoryForms, MaintenanceAddsAndRefusesWithoutASelection) {
    ui.expectBox(QStringLiteral("No selections made for delete!"), QStringLiteral("Notice!"));
    ui.onForm(QStringLiteral("category"), [&](ui::Form& form) {
        auto& editor = dynamic_cast<CategoryForm&>(form);
        editor.activate(rowOf(editor, "TOOLS"));
        // TOOLS has been entered, but no row of its list is selected, so delete shows the notice
        // and opens no panel.
        editor.startDelete();
        EXPECT_EQ(editor.panel(), CategoryForm::Panel::None);
        editor.startAdd();
        ASSERT_EQ(editor.panel(), CategoryForm::Panel::Add);
        EXPECT_TRUE(editor.showBox->isChecked());
        editor.nameEdit->setText(QStringLiteral("wrench"));
        editor.prePriceEdit->setText(QStringLiteral("7.5"));
        editor.ok();
        EXPECT_TRUE(editor.listedNames().contains(QStringLiteral("WRENCH")));
        // select() marks a row without going down into it, unlike activate(), so the code returned
        // at the end is still {2}.
        ASSERT_TRUE(editor.select(QStringLiteral("WRENCH")));
        editor.startEdit();
        EXPECT_EQ(editor.prePriceEdit->text().toStdString(), "7.50");
        editor.cancel();
        editor.doneExit();
    });
    EXPECT_EQ(category(state, true), key({2}));
    // HAMMER and SAW hold bytes 1 and 2 under TOOLS, so the new node gets 3. The name typed in
    // lower case is stored in upper case.
    EXPECT_EQ(findCategoryNode(state, key({2, 3}))->descr, "WRENCH");
    EXPECT_EQ(prePriceOf(state, key({2, 3})), amount("7.5"));
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(CategoryForms, CatmainReplacesAfterTwoDifferentChoices) {
    addInventoryRow("MERCH", key({2, 1}));
    addInventoryRow("HISTORY", key({2, 1}), 1, true);
    addInventoryRow("PAWN", key({2, 2}));
    // One entry for each time the chooser opens, in the order of the choose buttons pressed below.
    // HAMMER and SAW both have children and do not close the chooser, so the handler presses
    // Done/Exit itself. An empty path chooses nothing.
    std::deque<QStringList> choices = {
        {QStringLiteral("TOOLS"), QStringLiteral("HAMMER")},
        {QStringLiteral("TOOLS"), QStringLiteral("HAMMER")},
        {QStringLiteral("TOOLS"), QStringLiteral("SAW")},
        {},  // cancelled
        {},  // cancelled
    };
    ui.onForm(QStringLiteral("category"), [&](ui::Form& form) {
        auto& chooser = dynamic_cast<CategoryForm&>(form);
        // front() on an empty deque is undefined, so a chooser opened more often than planned has
        // to fail here first.
        ASSERT_FALSE(choices.empty());
        for (const QString& name : choices.front())
            chooser.activate(static_cast<int>(chooser.listedNames().indexOf(name)));
        choices.pop_front();
        chooser.doneExit();
    });
    const QString invalid = QStringLiteral("Invalid category selections");
    ui.expectBox(invalid, QStringLiteral("Notice:"));
    ui.expectBox(invalid, QStringLiteral("Notice:"));
    // The MERCH row and the deleted HISTORY row hold the old code {2, 1} and make the 2. The PAWN
    // row already has {2, 2} and is not counted.
    ui.expectBox(QStringLiteral("2 replacements made.\nYou can now go back and delete the old "
                                "unused category!"),
                 QStringLiteral("Notice:"));
    ui.onForm(QStringLiteral("catmain"), [&](ui::Form& form) {
        auto& main = dynamic_cast<CatMainForm&>(form);
        EXPECT_EQ(main.currentText().toStdString(), "Not Selected");
        main.replaceAll();  // nothing chosen
        main.chooseCurrent();
        EXPECT_EQ(main.currentText().toStdString(), "TOOLS HAMMER");
        main.chooseNew();
        main.replaceAll();  // the same code in both boxes
        main.chooseNew();
        EXPECT_EQ(main.newText().toStdString(), "TOOLS SAW");
        main.chooseNew();  // cancelled: the category chosen last stays
        EXPECT_EQ(main.newText().toStdString(), "TOOLS SAW");
        main.replaceAll();
        main.chooseCurrent();  // cancelled: shows the category chosen last with either button
        EXPECT_EQ(main.currentText().toStdString(), "TOOLS SAW");
        main.exit();
    });
    catmain(state);
    EXPECT_TRUE(ui.verifyDone());
    // Each opening takes one entry, so an empty queue shows that the chooser opened five times,
    // the cancelled ones included.
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(codeAt("MERCH", 1), key({2, 2}));
    EXPECT_EQ(codeAt("HISTORY", 1), key({2, 2}));
    EXPECT_EQ(codeAt("PAWN", 1), key({2, 2}));
}

}  // namespace
}  // namespace kelvora::config
