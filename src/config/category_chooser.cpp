#include "config/category_chooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "config/category_code.h"
#include "config/category_desc.h"
#include "core/code_lists.h"
#include "core/error_handler.h"
#include "core/messages.h"
#include "core/record_variable_names.h"
#include "core/run_state.h"
#include "platform/os/code_page.h"

namespace kelvora::config {

namespace {

// Qt keeps one double-click interval for the whole application, so the list's 1100 ms must be
// replaced by 500 ms as soon as the list loses focus or the form closes.
constexpr int kListDoubleClickMs = 1100;
constexpr int kOtherDoubleClickMs = 500;

QString shown(const std::string& bytes) {
    return os::decodeText(bytes).trimmed();
}

// Upper-cases again although the edits do so while typing: text put in by setText() does not pass
// through that handler.
std::string stored(const QLineEdit* edit) {
    return os::encodeText(edit->text().trimmed().toUpper());
}

QLineEdit* upperEdit(int width, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(width);
    // textEdited fires for the user's typing but not for setText(), so the handler does not call
    // itself. setText() moves the cursor to the end, hence the saved position; without it, typing
    // in the middle of a word would jump.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
    return edit;
}

bool anyExternalCode(core::RunState& state) {
    for (const CategoryNode& node : loadCategoryNodes(state))
        if (!node.extCode.empty()) return true;
    return false;
}

}  // namespace

CategoryForm::CategoryForm(core::RunState& state, bool maintain)
    : state_(state), maintain_(maintain), tree_(state) {
    setObjectName(QStringLiteral("category"));
    setWindowTitle(QStringLiteral("Item Categories"));
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    setHelpTopic(QStringLiteral("InventoryCats.htm"));

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    list_ = new QListWidget(this);
    left->addWidget(list_);
    firearmNote_ = new QLabel(QStringLiteral("USA: use last cat level for IMPORTER"), this);
    left->addWidget(firearmNote_);
    auto* moves = new QHBoxLayout;
    resetButton_ = new QPushButton(QStringLiteral("Reset"), this);
    prevButton_ = new QPushButton(QStringLiteral("Prev"), this);
    doneButton_ = new QPushButton(QStringLiteral("Done/Exit"), this);
    moves->addWidget(resetButton_);
    moves->addWidget(prevButton_);
    moves->addWidget(doneButton_);
    left->addLayout(moves);
    layout->addLayout(left);

    auto* info = new QVBoxLayout;
    levelNames_ = new QLabel(this);
    codeLabel_ = new QLabel(this);
    details_ = new QLabel(this);
    info->addWidget(levelNames_);
    info->addWidget(codeLabel_);
    info->addWidget(details_);
    info->addWidget(new QLabel(QStringLiteral("Police Code:"), this));
    policeBox_ = new QLineEdit(this);
    policeBox_->setReadOnly(true);
    info->addWidget(policeBox_);

    editPanel_ = new QGroupBox(this);
    auto* panel = new QVBoxLayout(editPanel_);
    panel->addWidget(new QLabel(QStringLiteral("Category name:"), editPanel_));
    nameEdit = upperEdit(20, editPanel_);
    panel->addWidget(nameEdit);
    showBox = new QCheckBox(QStringLiteral("Show in item description"), editPanel_);
    panel->addWidget(showBox);
    restrictBox = new QCheckBox(QStringLiteral("Restrict to "), editPanel_);
    panel->addWidget(restrictBox);
    panel->addWidget(new QLabel(QStringLiteral("Code:"), editPanel_));
    codeEdit = upperEdit(10, editPanel_);
    panel->addWidget(codeEdit);
    panel->addWidget(new QLabel(QStringLiteral("Trx Process:"), editPanel_));
    specProcEdit = upperEdit(10, editPanel_);
    panel->addWidget(specProcEdit);
    panel->addWidget(new QLabel(QStringLiteral("Pawn pre-price:"), editPanel_));
    panel->addWidget(new QLabel(QStringLiteral("(Sugested PawnValue/unit)"), editPanel_));
    prePriceEdit = new QLineEdit(editPanel_);
    auto* priceRule = new QDoubleValidator(0, 99999.99, 2, prePriceEdit);
    priceRule->setNotation(QDoubleValidator::StandardNotation);
    prePriceEdit->setValidator(priceRule);
    panel->addWidget(prePriceEdit);
    brandBox = new QCheckBox(QStringLiteral("Brand"), editPanel_);
    panel->addWidget(brandBox);
    panel->addWidget(new QLabel(QStringLiteral("External Code:"), editPanel_));
    extCodeEdit = upperEdit(10, editPanel_);
    panel->addWidget(extCodeEdit);
    auto* answers = new QHBoxLayout;
    okButton_ = new QPushButton(QStringLiteral("Ok"), editPanel_);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Canc."), editPanel_);
    answers->addWidget(okButton_);
    answers->addWidget(cancelButton_);
    panel->addLayout(answers);
    info->addWidget(editPanel_);

    // When only choosing, these three pointers stay null, so code that touches them must test
    // maintain_ or the pointer first, as refresh() and setBrowsing() do.
    if (maintain_) {
        auto* changes = new QHBoxLayout;
        deleteButton_ = new QPushButton(QStringLiteral("Delete"), this);
        editButton_ = new QPushButton(QStringLiteral("Edit"), this);
        addButton_ = new QPushButton(QStringLiteral("AddNew"), this);
        changes->addWidget(deleteButton_);
        changes->addWidget(editButton_);
        changes->addWidget(addButton_);
        info->addLayout(changes);
        connect(deleteButton_, &QPushButton::clicked, this, &CategoryForm::startDelete);
        connect(editButton_, &QPushButton::clicked, this, &CategoryForm::startEdit);
        connect(addButton_, &QPushButton::clicked, this, &CategoryForm::startAdd);
    }
    layout->addLayout(info);

    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { activate(list_->row(item)); });
    connect(resetButton_, &QPushButton::clicked, this, &CategoryForm::reset);
    connect(prevButton_, &QPushButton::clicked, this, &CategoryForm::prev);
    connect(doneButton_, &QPushButton::clicked, this, &CategoryForm::doneExit);
    connect(okButton_, &QPushButton::clicked, this, &CategoryForm::ok);
    connect(cancelButton_, &QPushButton::clicked, this, &CategoryForm::cancel);
    // Alt+X leaves the form only while browsing. The test is needed because doneExit() would
    // otherwise cancel an open panel.
    auto* altX = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_X), this);
    connect(altX, &QShortcut::activated, this, [this] {
        if (panel_ == Panel::None) doneExit();
    });
    list_->installEventFilter(this);
    setEscapeButton(doneButton_);
    // Decided once, when the form is built; refresh() changes the box's text but not whether it
    // shows.
    policeBox_->setVisible(anyExternalCode(state_));
    resize(maintain_ ? 640 : 460, 420);
    setBrowsing(true);
    refresh();
}

bool CategoryForm::eventFilter(QObject* watched, QEvent* event) {
    // A slower double-click while the list has focus: people read the names before choosing.
    if (watched == list_ && event->type() == QEvent::FocusIn)
        QApplication::setDoubleClickInterval(kListDoubleClickMs);
    else if (watched == list_ && event->type() == QEvent::FocusOut)
        QApplication::setDoubleClickInterval(kOtherDoubleClickMs);
    return ui::Form::eventFilter(watched, event);
}

// Covers a form that closes while the list still has the focus.
void CategoryForm::onClose() {
    QApplication::setDoubleClickInterval(kOtherDoubleClickMs);
}

QStringList CategoryForm::listedNames() const {
    QStringList names;
    for (const CategoryNode& node : listed_)
        names << shown(node.descr);
    return names;
}

QString CategoryForm::codeText() const {
    return codeLabel_->text();
}

QString CategoryForm::detailsText() const {
    return details_->text();
}

QString CategoryForm::policeCode() const {
    return policeBox_->text();
}

// Row n of list_ must stay entry n of listed_, since activate() and selected() use the row as an
// index; both are therefore refilled together from the tree. Clearing the list also drops the
// selection, so an edit or delete after any refresh needs a new one.
void CategoryForm::refresh() {
    listed_ = tree_.list();
    list_->clear();
    for (const CategoryNode& node : listed_)
        list_->addItem(shown(node.descr));
    // At the top level there is no path to show and nothing to go back to, so the path labels,
    // Reset and Prev are hidden.
    const bool chosen = tree_.levels() > 0;
    QStringList names;
    for (const CategoryNode& node : tree_.path())
        names << shown(node.descr);
    levelNames_->setText(names.join(QLatin1Char('\n')));
    codeLabel_->setText(QStringLiteral("Cat. #: ") +
                        QString::fromStdString(core::string2hex(tree_.codeSoFar())));
    details_->setText(os::decodeText(tree_.details()));
    for (QWidget* w : {static_cast<QWidget*>(levelNames_), static_cast<QWidget*>(codeLabel_),
                       static_cast<QWidget*>(details_), static_cast<QWidget*>(resetButton_),
                       static_cast<QWidget*>(prevButton_)})
        w->setVisible(chosen);
    firearmNote_->setVisible(tree_.firearmBranch());
    policeBox_->setText(os::decodeText(policeCode_));
    if (maintain_)
        for (QPushButton* b : {deleteButton_, editButton_, addButton_})
            b->setVisible(tree_.levels() < kCodeBytes);
    list_->setFocus();
}

// Goes one level down. An open panel, a path already kCodeBytes long and a row outside the listing
// are ignored. An empty listing afterwards means a leaf: a choice ends there, while maintenance
// stays open so that a first child can be added.
void CategoryForm::activate(int row) {
    if (panel_ != Panel::None || tree_.levels() >= kCodeBytes) return;
    if (row < 0 || row >= static_cast<int>(listed_.size())) return;
    const CategoryNode node = listed_[static_cast<size_t>(row)];
    tree_.choose(node);
    // A node without an external code leaves the remembered one standing, so the code stays in the
    // box on deeper levels.
    if (!node.extCode.empty()) {
        policeCode_ = node.extCode;
        policeLevel_ = tree_.levels();
    }
    restrictLeft_ = false;
    refresh();
    // Choosing a leaf ends a choice at once.
    if (!maintain_ && listed_.empty()) done(1);
}

bool CategoryForm::select(const QString& name) {
    const int row = static_cast<int>(listedNames().indexOf(name));
    if (row < 0) return false;
    list_->setCurrentRow(row);
    return true;
}

void CategoryForm::prev() {
    if (panel_ != Panel::None || tree_.levels() == 0) return;
    tree_.back();
    // With a code taken at level 2, going back from level 3 to 2 keeps it, as 2 < 2 is false;
    // going on to level 1 clears it.
    if (tree_.levels() < policeLevel_) {
        policeCode_.clear();
        policeLevel_ = 0;
    }
    restrictLeft_ = false;
    refresh();
}

void CategoryForm::reset() {
    if (panel_ != Panel::None) return;
    tree_.reset();
    policeCode_.clear();
    policeLevel_ = 0;
    restrictLeft_ = false;
    refresh();
}

// With a panel open this is a cancel and the form stays; a second call then closes it.
void CategoryForm::doneExit() {
    if (panel_ != Panel::None) {
        cancel();
        return;
    }
    done(1);
}

// A list widget can have a current row that is not selected, so the row alone is no proof of the
// user's choice; the item must be selected as well.
std::optional<CategoryNode> CategoryForm::selected() const {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(listed_.size()) || !list_->currentItem() ||
        !list_->currentItem()->isSelected())
        return std::nullopt;
    return listed_[static_cast<size_t>(row)];
}

// Switches between the list and the panel. Escape follows the switch: it means Done while browsing
// and Canc. while the panel is open.
void CategoryForm::setBrowsing(bool browsing) {
    editPanel_->setVisible(!browsing);
    list_->setEnabled(browsing);
    for (QPushButton* b : {resetButton_, prevButton_, doneButton_})
        b->setEnabled(browsing);
    for (QPushButton* b : {deleteButton_, editButton_, addButton_})
        if (b) b->setEnabled(browsing);
    setEscapeButton(browsing ? doneButton_ : cancelButton_);
}

void CategoryForm::startDelete() {
    startPanel(Panel::Delete);
}
void CategoryForm::startEdit() {
    startPanel(Panel::Edit);
}
void CategoryForm::startAdd() {
    startPanel(Panel::Add);
}

// panel_ is set only after the selection test, so a refused edit or delete leaves the form
// browsing. Add needs no selection and makes no use of target_; for the other two, target_ keeps a
// copy of the node until ok() or cancel() clears it.
void CategoryForm::startPanel(Panel panel) {
    if (!maintain_ || panel_ != Panel::None || tree_.levels() >= kCodeBytes) return;
    target_ = selected();
    if (panel != Panel::Add && !target_) {
        core::MBox(
            state_.ui(),
            QStringLiteral("No selections made for ") +
                (panel == Panel::Delete ? QStringLiteral("delete") : QStringLiteral("edit")) +
                QStringLiteral("!"),
            QStringLiteral("Notice!"));
        return;
    }
    panel_ = panel;
    const int levels = tree_.levels();
    restrictBox->setText(QStringLiteral("Restrict to ") +
                         (levels > 0 ? shown(tree_.path().back().descr) : QString()));
    // Offered from the second level down. The path can be empty at the top, which is why the
    // caption tests levels before calling back().
    restrictBox->setVisible(levels > 1);
    restrictBox->setEnabled(levels > 1 && panel != Panel::Delete);
    // A new node starts from the restriction left by the last Ok or Canc. at this level;
    // activate(), prev() and reset() set that back to false. Edit and Delete show the node's own
    // values.
    const NodeValues values =
        panel == Panel::Add ? tree_.newValues(restrictLeft_) : tree_.valuesOf(*target_);
    showValues(values);
    const bool editable = panel != Panel::Delete;
    for (QLineEdit* e : {nameEdit, codeEdit, prePriceEdit, extCodeEdit})
        e->setReadOnly(!editable);
    showBox->setEnabled(editable);
    specProcEdit->setReadOnly(
        !editable || !tree_.specProcEditable(panel == Panel::Add ? std::nullopt : target_));
    const size_t count = listed_.size();
    const bool anyBrand =
        std::any_of(listed_.begin(), listed_.end(), [](const CategoryNode& n) { return n.brand; });
    // Brand can be set on a new node only if it is the first one below a chosen category. On an
    // edit, the listing may hold one node at most and none marked as brand: a single unmarked node
    // can be marked, but with two nodes, or one already marked, the box is locked.
    brandBox->setEnabled(panel == Panel::Add    ? count == 0 && levels > 0
                         : panel == Panel::Edit ? count <= 1 && !anyBrand
                                                : false);
    setBrowsing(false);
    nameEdit->setFocus();
}

// A pre-price of zero or less shows as an empty field, which panelValues() turns back into a
// default Decimal. Passing empty values clears the panel.
void CategoryForm::showValues(const NodeValues& values) {
    nameEdit->setText(shown(values.name));
    showBox->setChecked(values.show);
    restrictBox->setChecked(values.restricted);
    codeEdit->setText(shown(values.code));
    specProcEdit->setText(shown(values.specProc));
    prePriceEdit->setText(values.prePrice.sign() > 0 ? QString::fromLatin1(values.prePrice.text(2))
                                                     : QString());
    brandBox->setChecked(values.brand);
    extCodeEdit->setText(shown(values.extCode));
}

NodeValues CategoryForm::panelValues() const {
    NodeValues values;
    values.name = stored(nameEdit);
    values.show = showBox->isChecked();
    values.restricted = restrictBox->isChecked();
    values.code = stored(codeEdit);
    values.specProc = stored(specProcEdit);
    // The validator lets only a number of at most two places through; empty is no pre-price.
    values.prePrice =
        dbf::Decimal::parse(prePriceEdit->text().trimmed().toStdString()).value_or(dbf::Decimal());
    values.brand = brandBox->isChecked();
    values.extCode = stored(extCodeEdit);
    return values;
}

// The tree's own results are dropped, so a change it refuses closes the panel just as a successful
// one does. Only a false from runWritePath() keeps the panel open, with target_ and the typed
// values intact for another Ok.
void CategoryForm::ok() {
    if (panel_ == Panel::None) return;
    const Panel panel = panel_;
    const NodeValues values = panelValues();
    // Refusals were told to the user by the tree; a failed write is reported and the panel stays.
    const bool written = core::runWritePath(state_, [&] {
        if (panel == Panel::Add)
            (void)tree_.add(values);
        else if (panel == Panel::Edit)
            (void)tree_.edit(*target_, values);
        else
            (void)tree_.remove(*target_);
    });
    if (!written) return;
    // Must be read before showValues({}) overwrites the box.
    restrictLeft_ = restrictBox->isChecked();
    panel_ = Panel::None;
    target_.reset();
    showValues({});
    setBrowsing(true);
    refresh();
}

void CategoryForm::cancel() {
    if (panel_ == Panel::None) return;
    // Even a cancelled panel passes its restriction on to the next Add at this level, so it is
    // read here before the fields are cleared.
    restrictLeft_ = restrictBox->isChecked();
    panel_ = Panel::None;
    target_.reset();
    showValues({});
    setBrowsing(true);
    refresh();
}

std::string category(core::RunState& state, bool maintain) {
    if (state.vars.has(core::var::kCostEa))
        state.vars.set(core::var::kCostEa, dbf::Value::number(0));
    if (anyExternalCode(state))
        core::MBox(state.ui(),
                   QStringLiteral("Use ext codes only at one select category level for each main "
                                  "category.\nDo not add/mix categories with and without ext code "
                                  "at same level.\nYou can add category level without ext code "
                                  "AFTER one with ext code.\nTo simplify search, you can delete "
                                  "any category level if you are sure never to use it."),
                   QStringLiteral("This appears to have some external police codes."));
    CategoryForm form(state, maintain);
    state.ui().runModal(form);
    const std::string code = form.tree().chosenCode();
    state.trx.tempdesc0 = code.empty() ? std::string() : des0(state, code);
    return code;
}

}  // namespace kelvora::config
