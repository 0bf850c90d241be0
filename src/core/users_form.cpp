#include "core/users_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "core/password_hash.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/users_table.h"
#include "core/workarea_stack.h"
#include "platform/os/code_page.h"
#include "platform/ui/box_codes.h"
#include "platform/ui/text_controls.h"

namespace kelvora::core {

namespace {

dbf::WorkArea& users(RunState& state) {
    dbf::WorkArea* area = state.db().area("USERS");
    // The dereference below relies on check not returning when the status is a failure.
    if (!area) check(dbf::Status(dbf::ErrorCode::NotFound, "USERS is not open"));
    return *area;
}

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString text(const dbf::WorkArea& area, const char* field) {
    return os::decodeText(textOf(area, field));
}

// The password column edits in a masked box, and what is typed goes to the form, never into the
// grid's model.
class PasswordDelegate final : public QStyledItemDelegate {
  public:
    PasswordDelegate(UsersForm& form) : QStyledItemDelegate(&form), form_(form) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return new ui::PasswordBox(parent);
    }
    // Left empty so that the editor opens blank instead of holding the cell's "****" as if it had
    // been typed.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        auto* box = static_cast<ui::PasswordBox*>(editor);
        // setPassword writes to the current row, so the edited row has to be selected first. The
        // box is cleared afterwards so the typed text does not linger in it.
        form_.selectRow(index.row());
        form_.setPassword(box->typed());
        box->clear();
    }

  private:
    UsersForm& form_;
};

}  // namespace

UsersForm::UsersForm(RunState& state, QWidget* parent)
    : ui::Form(parent),
      state_(state),
      grid_(new QTableWidget(0, 5, this)),
      add_(new QPushButton(QStringLiteral("Add New"), this)),
      delete_(new QPushButton(QStringLiteral("Delete"), this)),
      exit_(new QPushButton(QStringLiteral("Exit"), this)),
      help_(new QPushButton(QStringLiteral("Help"), this)) {
    setObjectName(QStringLiteral("Users"));
    setWindowTitle(QString());
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    setHidesMainWindow(true);
    setHelpTopic(QStringLiteral("UsersSetup.htm"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("UserNo"), QStringLiteral("Name"),
                                      QStringLiteral("Title"), QStringLiteral("Password"),
                                      QStringLiteral("Access Level")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->setItemDelegateForColumn(3, new PasswordDelegate(*this));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addWidget(new QLabel(QStringLiteral("Each user must have distinct Password."), this));
    auto* legal = new QLabel(
        QStringLiteral("For legal purposes DO NOT DELETE or REPLACE a user identity, just change "
                       "their password. Otherwise you may have newer users charged with wrong old "
                       "activity."),
        this);
    legal->setWordWrap(true);
    layout->addWidget(legal);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {add_, delete_, exit_, help_})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(add_, &QPushButton::clicked, this, [this] { addNew(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteUser(); });
    connect(exit_, &QPushButton::clicked, this, [this] { exitOrCancel(); });
    connect(help_, &QPushButton::clicked, this, [this] { showHelp(); });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0) current_ = row;
    });
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (row != current_ || !isRunning()) return;
        const QString value = grid_->item(row, column)->text();
        if (column == 1) setName(value);
        if (column == 2) setTitle(value);
        if (column == 4) setAccess(value.toInt());
    });
}

void UsersForm::onOpen() {
    // The form is where hashes are written: the password field is made wide enough first (before
    // USERS is borrowed), and no plain password of older data is left behind.
    (void)ensureWidePasswordField(state_);  // still narrow: storing a hash refuses, by itself
    convertPlainPasswords(state_);
    UseFile(state_, "USERS", std::string_view("USER_NO"));
    // Set only after UseFile has returned, so onClose gives back USERS only if it was really
    // borrowed.
    borrowed_ = true;
    reload();
}

void UsersForm::onClose() {
    if (borrowed_) EndFile(state_, "USERS");
    borrowed_ = false;
}

void UsersForm::reload() {
    dbf::WorkArea& area = users(state_);
    shown_.clear();
    check(area.goTop());
    for (; !area.eof(); check(area.skip(1)))
        if (!area.deleted()) shown_.push_back(area.recno());
    const QSignalBlocker quiet(grid_);
    grid_->setRowCount(static_cast<int>(shown_.size()));
    for (int r = 0; r < shownCount(); ++r) {
        gotoShown(r);
        auto* no = new QTableWidgetItem(twoDigits(static_cast<int>(numberOf(area, "USER_NO"))));
        no->setFlags(no->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(r, 0, no);
        grid_->setItem(r, 1, new QTableWidgetItem(text(area, "NAME")));
        grid_->setItem(r, 2, new QTableWidgetItem(text(area, "TITLE")));
        // The stored value is never shown, only whether there is one.
        grid_->setItem(r, 3,
                       new QTableWidgetItem(
                           textOf(area, "PASSWORD").empty() ? QString() : QStringLiteral("****")));
        grid_->setItem(r, 4, new QTableWidgetItem(QString::number(numberOf(area, "ACCESS"))));
    }
    current_ = std::clamp(current_, 0, std::max(0, shownCount() - 1));
    fitColumns();
}

void UsersForm::fitColumns() {
    // Every column as wide as its heading and its widest value, the name and the title as wide as
    // their fields hold for typing, and the grid as wide as all of them side by side.
    grid_->resizeColumnsToContents();
    const int charWidth = grid_->fontMetrics().averageCharWidth();
    for (const dbf::ColumnInfo& c : users(state_).columns()) {
        const std::string name = dbf::upperAscii(c.name);
        const int column = name == "NAME" ? 1 : name == "TITLE" ? 2 : -1;
        if (column > 0)
            grid_->setColumnWidth(column,
                                  std::max(grid_->columnWidth(column), charWidth * c.width));
    }
    grid_->setMinimumWidth(grid_->horizontalHeader()->length() + 2 * grid_->frameWidth() +
                           grid_->verticalScrollBar()->sizeHint().width());
}

// Moves the shared USERS record pointer although the method is const. A row outside the list makes
// at() throw instead of reaching a wrong record.
void UsersForm::gotoShown(int row) const {
    check(users(state_).goTo(shown_.at(static_cast<size_t>(row))));
}

int UsersForm::userNoAt(int row) const {
    gotoShown(row);
    return static_cast<int>(numberOf(users(state_), "USER_NO"));
}

// Out-of-range rows are clamped, so row 9 of 3 selects row 2. Setting the current cell fires
// currentCellChanged, which stores the same row again.
void UsersForm::selectRow(int row) {
    current_ = std::clamp(row, 0, std::max(0, shownCount() - 1));
    grid_->setCurrentCell(current_, 1);
}

void UsersForm::storeField(const char* field, const QVariant& value) {
    if (shown_.empty()) return;
    gotoShown(current_);
    dbf::WorkArea& area = users(state_);
    // An int goes into a numeric field, as for ACCESS; anything else is converted to the table's
    // code page and stored as text.
    if (value.typeId() == QMetaType::Int)
        store(area, field, dbf::Value::number(value.toInt()));
    else
        store(area, field, dbf::Value::character(os::encodeText(value.toString())));
}

void UsersForm::setName(const QString& name) {
    storeField("NAME", name.toUpper());
}
void UsersForm::setTitle(const QString& title) {
    storeField("TITLE", title.toUpper());
}
// A level of 9 is stored as 5. Cell text that is not a number arrives as 0 and is stored as 1.
void UsersForm::setAccess(int level) {
    storeField("ACCESS", std::clamp(level, 1, 5));
}

void UsersForm::setPassword(const QString& typed) {
    if (shown_.empty()) return;
    // storePassword is given no record, so USERS must already stand on the user whose password
    // changes.
    gotoShown(current_);
    // False while the field is still too narrow (USERS was in use elsewhere at opening).
    const bool stored = storePassword(state_, typed);
    const QSignalBlocker quiet(grid_);
    // The mask changes only when the password was stored; otherwise the cell goes on showing the
    // earlier state.
    if (QTableWidgetItem* cell = grid_->item(current_, 3); cell && stored)
        cell->setText(typed.trimmed().isEmpty() ? QString() : QStringLiteral("****"));
}

// Reads the table and not the grid, stops at the first match and leaves USERS on the last row it
// read.
bool UsersForm::anyLevelFive() const {
    for (int r = 0; r < shownCount(); ++r) {
        gotoShown(r);
        if (static_cast<int>(numberOf(users(state_), "ACCESS")) == 5) return true;
    }
    return false;
}

void UsersForm::showButtonsAdding(bool adding) {
    add_->setText(adding ? QStringLiteral("Save") : QStringLiteral("Add New"));
    delete_->setVisible(!adding);
    exit_->setText(adding ? QStringLiteral("Cancel") : QStringLiteral("Exit"));
}

void UsersForm::addNew() {
    if (added_ != 0) {  // "Save": the row is stored already
        added_ = 0;
        showButtonsAdding(false);
        return;
    }
    // The new number is one above the highest shown: with 1, 2 and 7 it is 8, and with no rows it
    // is 1.
    int highest = 0;
    for (int r = 0; r < shownCount(); ++r)
        highest = std::max(highest, userNoAt(r));
    dbf::WorkArea& area = users(state_);
    // A deleted row is reused before the table grows.
    const bool hid = state_.db().settings().hideDeleted;
    // Deleted rows must be visible to the scan, or none could be found for reuse.
    state_.db().settings().hideDeleted = false;
    uint32_t reuse = 0;
    check(area.goTop());
    for (; !area.eof() && reuse == 0; check(area.skip(1)))
        if (area.deleted()) reuse = area.recno();
    state_.db().settings().hideDeleted = hid;
    if (reuse != 0) {
        // The loop skips once more after finding a row, so USERS has already moved past it and
        // must be brought back.
        check(area.goTo(reuse));
        check(area.recall());
    } else {
        auto appended = area.appendBlank();
        check(appended.status());
        reuse = *appended;
    }
    // Each field is set because a reused row still holds the former user's data, password
    // included. New users start at level 4.
    check(area.replace({{"USER_NO", dbf::Value::number(highest + 1)},
                        {"NAME", dbf::Value::character("")},
                        {"TITLE", dbf::Value::character("")},
                        {"PASSWORD", dbf::Value::character("")},
                        {"ACCESS", dbf::Value::number(4)}}));
    check(area.flush());
    added_ = reuse;
    reload();
    // The record number is not a grid row; its place is looked up in the list that reload has just
    // rebuilt.
    const auto at = std::find(shown_.begin(), shown_.end(), reuse);
    selectRow(static_cast<int>(at - shown_.begin()));
    showButtonsAdding(true);
}

void UsersForm::deleteUser() {
    // This also covers an empty list, so current_ refers to a real row below.
    if (shownCount() < 2) {
        state_.ui().box(QStringLiteral("Cannot delete last user."), QStringLiteral("Notice"));
        return;
    }
    const int number = userNoAt(current_);
    const ui::Button answer = state_.ui().box(
        QStringLiteral("Delete User No ") + twoDigits(number) + QStringLiteral(" ?"), QString(),
        ui::box::kYesNo + ui::box::kDefaultSecond);
    if (answer != ui::Button::Yes) return;
    // The row is sought again because the question box stood between reading the number and
    // deleting. Deleting the last level 5 user is possible here; exitOrCancel then refuses to
    // close until someone has that level.
    gotoShown(current_);
    check(users(state_).deleteRow());
    check(users(state_).flush());
    current_ = 0;
    reload();
    selectRow(0);
}

void UsersForm::exitOrCancel() {
    // The check comes before the Cancel branch too, and counts the row being added. Cancelling
    // keeps the form open, so a later Exit checks the remaining users again.
    if (!anyLevelFive()) {
        state_.ui().box(QStringLiteral("You must have one user with AccessLevel = 5."),
                        QStringLiteral("Notice."));
        return;
    }
    if (added_ != 0) {
        // Goes by the stored record number, since the selection may have moved to another user
        // after Add New.
        check(users(state_).goTo(added_));
        check(users(state_).deleteRow());
        check(users(state_).flush());
        added_ = 0;
        showButtonsAdding(false);
        current_ = 0;
        reload();
        return;
    }
    done(0);
}

}  // namespace kelvora::core
