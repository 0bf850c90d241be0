#include "config/catmain.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/category_chooser.h"
#include "config/category_store.h"
#include "core/messages.h"
#include "core/record_variable_names.h"
#include "core/run_state.h"
#include "platform/os/code_page.h"

namespace kelvora::config {

namespace {

QLabel* guide(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CatMainForm::CatMainForm(core::RunState& state) : state_(state) {
    setObjectName(QStringLiteral("catmain"));
    setWindowTitle(QStringLiteral("Inventory Category Management"));
    setDecoration({.closeBox = true});
    setHidesMainWindow(true);
    // Must be set before the boxes are built, because they take their first text from these
    // descriptions. The codes stay empty, which is what makes replaceAll refuse until both choices
    // hold one.
    current_.description = new_.description = QString::fromLatin1(kNotSelected);

    auto* layout = new QGridLayout(this);
    layout->addWidget(
        guide(QStringLiteral("If you have created redundant or incorrect categories, you can "
                             "universally change from one specific category to another and then "
                             "delete the first one. This will replace 'old' category with 'new' "
                             "category in all inventories"),
              this),
        0, 0, 1, 2);
    layout->addWidget(
        guide(QStringLiteral("DO NOTcreate random main categories. Items should be placed in "
                             "proper sub-category instead of a new main category. Example: WELDER "
                             "should go under 'tools' and not in a main category. Don't hurry and "
                             "mess up."),
              this),
        1, 0, 1, 2);
    layout->addWidget(guide(QStringLiteral("Make proper category lists. Example: 'Stanley' is a "
                                           "tool BRAND code and does not go with "
                                           "hammer/saw/pliers... tool NAME code."),
                            this),
                      2, 0, 1, 2);
    auto* edit = new QPushButton(QStringLiteral("Add/Edit/Delete"), this);
    auto* current = new QPushButton(QStringLiteral("Current category"), this);
    auto* chosenNew = new QPushButton(QStringLiteral("New category"), this);
    auto* replace = new QPushButton(QStringLiteral("Replace all"), this);
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    currentBox_ = new QLineEdit(current_.description, this);
    newBox_ = new QLineEdit(new_.description, this);
    currentBox_->setReadOnly(true);
    newBox_->setReadOnly(true);
    layout->addWidget(edit, 3, 0);
    layout->addWidget(current, 4, 0);
    layout->addWidget(currentBox_, 4, 1);
    layout->addWidget(chosenNew, 5, 0);
    layout->addWidget(newBox_, 5, 1);
    layout->addWidget(replace, 6, 0);
    layout->addWidget(exitButton, 6, 1);
    connect(edit, &QPushButton::clicked, this, &CatMainForm::addEditDelete);
    connect(current, &QPushButton::clicked, this, &CatMainForm::chooseCurrent);
    connect(chosenNew, &QPushButton::clicked, this, &CatMainForm::chooseNew);
    connect(replace, &QPushButton::clicked, this, &CatMainForm::replaceAll);
    connect(exitButton, &QPushButton::clicked, this, &CatMainForm::exit);
    setEscapeButton(exitButton);
    resize(560, 360);
}

QString CatMainForm::currentText() const {
    return currentBox_->text();
}

QString CatMainForm::newText() const {
    return newBox_->text();
}

void CatMainForm::addEditDelete() {
    // The editor runs on top of this form: hiding a running modal dialog would end it.
    (void)category(state_, true);
}

// Serves both buttons and shares last_ between them, so a cancelled choice does not keep its old
// value. With A as current and B then chosen as new, cancelling a second pick of current makes it
// B too, and replaceAll refuses the equal codes. If nothing was chosen before, last_ is empty and
// the box turns from "Not Selected" to blank.
void CatMainForm::choose(Choice& choice, QLineEdit* box) {
    const std::string code = category(state_, false);
    if (code.empty()) {
        choice = last_;  // a cancelled choice shows the category chosen last, or nothing
    } else {
        // The description comes from a field of the shared run state, so it is copied right after
        // category() returns and before another choice can replace it.
        choice = {code, os::decodeText(state_.trx.tempdesc0)};
        last_ = choice;
    }
    box->setText(choice.description);
}

void CatMainForm::chooseCurrent() {
    choose(current_, currentBox_);
}

void CatMainForm::chooseNew() {
    choose(new_, newBox_);
}

void CatMainForm::replaceAll() {
    // A code alone is not enough: a choice whose description is only blanks is refused as well,
    // since the user could not see what is about to be replaced.
    const auto unusable = [](const Choice& c) {
        return c.code.empty() || c.description.trimmed().isEmpty() ||
               c.description == QString::fromLatin1(kNotSelected);
    };
    if (unusable(current_) || unusable(new_) || current_.code == new_.code) {
        core::MBox(state_.ui(), QStringLiteral("Invalid category selections"));
        return;
    }
    const uint32_t count = replaceCategoryCode(state_, current_.code, new_.code);
    core::MBox(state_.ui(), QString::number(count) +
                                QStringLiteral(" replacements made.\nYou can now go back and "
                                               "delete the old unused category!"));
}

void catmain(core::RunState& state) {
    if (state.vars.has(core::var::kDesc0))
        state.vars.set(core::var::kDesc0, dbf::Value::character(std::string()));
    CatMainForm form(state);
    state.ui().runModal(form);
}

}  // namespace kelvora::config
