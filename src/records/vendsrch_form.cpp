#include "records/vendsrch_form.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/os/code_page.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/grid_refresher.h"
#include "platform/ui/table_grid_model.h"
#include "platform/ui/table_grid_view.h"
#include "platform/ui/text_controls.h"

namespace kelvora::records {

namespace {

constexpr int kTypeAheadMs = 1000;
constexpr int kNamesWidth = 36;  // the list line's last and first names
constexpr int kDoubleClickMs = 1200;
constexpr int kUsualMs = 500;

std::string lineOf(const ui::GridRow& row) {
    const dbf::Value* number = row.field("VEND_NO");
    return listLine(core::valueRawText(row.field("LNAME")), core::valueRawText(row.field("FNAME")),
                    number ? static_cast<int>(number->number()) : 0,
                    core::valueRawText(row.field("PHONE_NO1")),
                    core::valueRawText(row.field("POSTAL_ZIP")));
}

// Upper-cases as Unicode before encoding, so accented letters are raised too; the result is in the
// table's bytes, ready for a search.
std::string upper(const QString& text) {
    return os::encodeText(text.trimmed().toUpper());
}

}  // namespace

VendSrchForm::VendSrchForm(core::RunState& state, dbf::WorkArea& vendors, int mode,
                           std::function<void(bool isNew)> entry)
    : state_(state),
      vendors_(vendors),
      mode_(mode),
      layout_(pickerLayout(mode)),
      entry_(std::move(entry)) {
    setObjectName(QStringLiteral("vendsrch"));
    setWindowTitle(QStringLiteral("Customer/Vendor Selection"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    setHelpTopic(layout_.helpPage);

    auto* layout = new QVBoxLayout(this);
    auto* searches = new QGridLayout;
    layout->addLayout(searches);
    searches->addWidget(new QLabel(QStringLiteral("Search by:"), this), 0, 0);
    const auto searchBox = [&](const char* caption, int column, int width) {
        auto* box = new ui::TextBox(this);
        box->setMaxLength(width);
        box->setUpperCase(column != 1);
        box->setTrimOnLeave(column != 1);
        searches->addWidget(new QLabel(QLatin1String(caption), this), 1, column);
        searches->addWidget(box, 2, column);
        return box;
    };
    number_ = searchBox("Number", 1, 6);
    phone_ = searchBox("Phone", 2, 17);
    postal_ = searchBox("Postal code", 3, 10);
    first_ = searchBox("First name", 4, 20);
    for (ui::TextBox* box : {number_, phone_, postal_, first_})
        box->installEventFilter(this);
    addField(number_, {.valid = [this] {
                 numberLeft();
                 return true;
             }});
    addField(phone_, {.valid = [this] {
                 phoneLeft();
                 return true;
             }});
    addField(postal_, {.valid = [this] {
                 postalLeft();
                 return true;
             }});
    addField(first_, {.gotFocus = [this] { firstNameEntered(); },
                      .valid =
                          [this] {
                              firstNameLeft();
                              return true;
                          }});

    layout->addWidget(new QLabel(QStringLiteral("You can type in last name  below."), this));
    lastName_ = new QLabel(this);
    layout->addWidget(lastName_);

    std::vector<ui::GridColumn> columns;
    columns.push_back(ui::GridColumn::computedColumn(kListHeadingNames, [](const ui::GridRow& row) {
        return QVariant(os::decodeText(lineOf(row).substr(0, kNamesWidth)));
    }));
    columns.push_back(ui::GridColumn::computedColumn(kListHeadingRest, [](const ui::GridRow& row) {
        return QVariant(os::decodeText(lineOf(row).substr(kNamesWidth)));
    }));
    model_ = new ui::TableGridModel(state.db(), vendors, std::move(columns),
                                    os::CodePage::Windows1252, this);
    view_ = new ui::TableGridView(model_, this);
    // The headings are laid out in the list lines' own columns: the same fixed font, left aligned
    // as the lines are, and the names' column as wide as its characters.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    view_->setFont(fixed);
    view_->horizontalHeader()->setFont(fixed);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view_->horizontalHeader()->setHighlightSections(false);  // bold would run past the lines
    const int cellMargin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    view_->setColumnWidth(
        0, QFontMetrics(fixed).horizontalAdvance(QString(kNamesWidth, u'M')) + 2 * cellMargin);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->installEventFilter(this);
    connect(view_, &QAbstractItemView::doubleClicked, this, &VendSrchForm::listChosen);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { lastName_->setText(os::decodeText(core::textOf(vendors_, "LNAME"))); });
    layout->addWidget(view_);
    refresher_ = new ui::GridRefresher(this);
    refresher_->add(model_, view_);

    bottom_ = new QLabel(layout_.bottomLine, this);
    layout->addWidget(bottom_);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const auto button = [&](const QString& caption, bool shown, void (VendSrchForm::*press)()) {
        auto* b = new QPushButton(caption, this);
        b->setVisible(shown);
        buttons->addWidget(b);
        buttons_[caption] = b;
        connect(b, &QPushButton::clicked, this, press);
        return b;
    };
    button(QStringLiteral("Add New"), layout_.addNew, &VendSrchForm::pressAddNew);
    button(QStringLiteral("Edit"), layout_.edit, &VendSrchForm::pressEdit);
    button(QStringLiteral("Delete"), layout_.remove, &VendSrchForm::pressDelete);
    button(QStringLiteral("Select"), layout_.select, &VendSrchForm::pressSelect);
    button(QStringLiteral("(Sort)"), true, &VendSrchForm::pressSort);
    button(QStringLiteral("?"), true, &VendSrchForm::pressHelp);
    QPushButton* quit = button(QStringLiteral("Quit"), true, &VendSrchForm::pressQuit);
    setEscapeButton(quit);

    // The list starts on its first row, in LFNAME order.
    focusGained();
    core::check(vendors_.goTop());
    showPointer();
}

void VendSrchForm::onOpen() {
    focusGained();
    view_->setFocus();
    refresher_->start();
}

void VendSrchForm::onClose() {
    refresher_->stop();
}

bool VendSrchForm::buttonShown(const QString& caption) const {
    const auto it = buttons_.find(caption);
    // isHidden reports the button's own setting; isVisible would be false for every button until
    // the form itself is shown.
    return it != buttons_.end() && !it->second->isHidden();
}

QString VendSrchForm::bottomLine() const {
    return bottom_->text();
}
QString VendSrchForm::lastNameLabel() const {
    return lastName_->text();
}
QString VendSrchForm::currentLine() const {
    return os::decodeText(fshowline(vendors_));
}

// Also moves the focus to the list, so a successful search takes the user out of the search box.
void VendSrchForm::showPointer() {
    view_->followPointer();
    lastName_->setText(os::decodeText(core::textOf(vendors_, "LNAME")));
    view_->setFocus();
}

void VendSrchForm::redraw() {
    // Reload first: the view can only find the pointer's row once the model has the current order
    // and rows.
    model_->reload();
    showPointer();
}

// Selects the work area again and undoes an order left by a number, phone or postal search. It
// follows the pointer without showPointer, so the keyboard focus stays where it is.
void VendSrchForm::focusGained() {
    (void)state_.db().select(vendors_.alias());
    if (vendors_.orderName() != "LFNAME") {
        core::check(vendors_.setOrder("LFNAME"));
        model_->reload();
        view_->followPointer();
    }
}

void VendSrchForm::changeEvent(QEvent* event) {
    ui::Form::changeEvent(event);
    // The event comes on losing activation as well, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) focusGained();
}

bool VendSrchForm::eventFilter(QObject* watched, QEvent* event) {
    // Return in a search box has run its search on the way out of the box; it goes no further, so
    // it presses no button.
    if (event->type() == QEvent::KeyPress &&
        (watched == number_ || watched == phone_ || watched == postal_ || watched == first_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    if (watched == view_) {
        if (event->type() == QEvent::FocusIn) {
            QApplication::setKeyboardInputInterval(kTypeAheadMs);
            QApplication::setDoubleClickInterval(kDoubleClickMs);
        } else if (event->type() == QEvent::FocusOut) {
            QApplication::setKeyboardInputInterval(kUsualMs);
            QApplication::setDoubleClickInterval(kUsualMs);
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                listChosen();
                return true;
            }
            const QString text = key->text();
            if (text.size() == 1 && text[0].isPrint() && !text[0].isSpace()) {
                const qint64 since = sinceKey_.isValid() ? sinceKey_.elapsed() : kTypeAheadMs + 1;
                sinceKey_.start();
                typeLetter(text[0], since);
                return true;
            }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void VendSrchForm::typeLetter(QChar letter, qint64 msSinceLast) {
    // A pause of exactly 1000 ms still extends the text: "S" then "M" searches "SM", but after
    // 1001 ms only "M".
    if (msSinceLast > kTypeAheadMs) typed_.clear();
    typed_ += upper(QString(letter));
    // Noted before typeAhead runs, so a grid shown in another order is reloaded even when nothing
    // matches.
    const bool reordered = vendors_.orderName() != "LFNAME";
    if (typeAhead(state_, vendors_, typed_) || reordered) {
        if (reordered) model_->reload();
        showPointer();
    }
}

void VendSrchForm::numberLeft() {
    const std::string value = upper(number_->text());
    // Cleared after its text is taken, even on a miss, so leaving the box again does not repeat
    // the search. The phone and postal boxes keep their text.
    number_->clear();
    if (value.empty()) return;
    // A copy of the order's name, since a search without a hit can still change the order and the
    // grid must then be reloaded.
    const std::string before = vendors_.orderName();
    const bool found = ordersearch(state_, vendors_, value, "VEND_NO");
    if (found || vendors_.orderName() != before) model_->reload();
    if (found) showPointer();
}

void VendSrchForm::phoneLeft() {
    const std::string value = upper(phone_->text());
    if (value.empty()) return;
    const std::string before = vendors_.orderName();
    if (ordersearch(state_, vendors_, value, "PHONE_NO1")) {
        model_->reload();
        showPointer();
    } else if (vendors_.orderName() != before) {
        // On a miss only the rows are refreshed; the focus is not pulled to the list.
        model_->reload();
    }
}

void VendSrchForm::postalLeft() {
    const std::string value = upper(postal_->text());
    if (value.empty()) return;
    const std::string before = vendors_.orderName();
    if (ordersearch(state_, vendors_, value, "POSTAL_ZIP")) {
        model_->reload();
        showPointer();
    } else if (vendors_.orderName() != before) {
        model_->reload();
    }
}

void VendSrchForm::firstNameEntered() {
    // Taken on entry, so firstNameLeft searches under the last name that was current then, even if
    // the pointer has moved since.
    rememberedLast_ = core::textOf(vendors_, "LNAME");
}

void VendSrchForm::firstNameLeft() {
    const std::string text = upper(first_->text());
    if (text.empty()) return;
    (void)firstNameSearch(state_, vendors_, rememberedLast_, text);
    // Hit or miss, the box is emptied and the grid redrawn, which puts the focus on the list.
    first_->clear();
    redraw();
}

void VendSrchForm::pressSort() {
    core::check(vendors_.setOrder("LFNAME"));
    redraw();
}

void VendSrchForm::pressSelect() {
    // At end of file there is no current customer, so the form stays open rather than closing with
    // a number.
    if (vendors_.eof()) return;
    done(static_cast<int>(core::numberOf(vendors_, "VEND_NO")));
}

void VendSrchForm::listChosen() {
    if (layout_.listChooses)
        pressSelect();
    else
        pressEdit();
}

void VendSrchForm::pressAddNew() {
    // No end-of-file test here, unlike pressEdit, so a first customer can be added to an empty
    // table. Afterwards focusGained restores the work area and order before the redraw.
    if (entry_) entry_(true);
    focusGained();
    redraw();
}

void VendSrchForm::pressEdit() {
    if (vendors_.eof()) return;
    if (entry_) entry_(false);
    focusGained();
    redraw();
}

void VendSrchForm::pressDelete() {
    // The grid is left alone when deleteCustomer returns false.
    if (deleteCustomer(state_, vendors_)) redraw();
}

void VendSrchForm::pressHelp() {
    showHelp();
}

}  // namespace kelvora::records
