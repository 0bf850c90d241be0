#include "menu/small_windows.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/library_tables.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/run_state.h"
#include "platform/os/code_page.h"
#include "platform/os/files.h"
#include "platform/ui/fonts.h"

namespace kelvora::menu {

namespace {

// A table that is not open or has no current row gives empty text, so a window still opens without
// its data.
QString fieldText(core::RunState& rs, const char* table, const char* field) {
    const dbf::WorkArea* area = rs.db().area(table);
    if (area == nullptr || area->eof()) return {};
    return os::decodeText(core::textOf(*area, field)).trimmed();
}

// The form is the button's parent and deletes it, so callers may ignore the returned pointer.
QPushButton* hiddenEscape(ui::Form& form) {
    auto* escape = new QPushButton(&form);
    escape->hide();  // Esc presses it; it has no place on the window
    form.setEscapeButton(escape);
    QObject::connect(escape, &QPushButton::clicked, &form, [&form] { form.done(0); });
    return escape;
}

// Shared by the whole process: while one help window is up, a second call to FnKeys returns at
// once.
bool fnKeysOpen = false;

}  // namespace

FnKeysForm::FnKeysForm(core::RunState& rs, QWidget* parent) : ui::Form(parent), rs_(rs) {
    setObjectName(QStringLiteral("FnKeys"));
    setWindowTitle(QStringLiteral("Function Keys Help"));
    setDecoration(ui::Decoration{false, true, true, true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text_ = new QPlainTextEdit(this);
    text_->setFont(ui::fixedFont(10));
    // The text as loaded is kept so that onClose can tell an edit from a mere look.
    shown_ = fieldText(rs, "PARAMS", "FHELP");
    text_->setPlainText(shown_);
    text_->setReadOnly(rs.maccess != 5);
    layout->addWidget(text_);
    hiddenEscape(*this);
    resize(640, 480);
}

void FnKeysForm::onClose() {
    const QString now = text_->toPlainText();
    if (rs_.maccess != 5 || now == shown_) return;
    core::Borrow params(rs_, "PARAMS");
    dbf::WorkArea& area = params.area();
    core::HeldRecordLock lock(rs_, area);
    core::check(lock.status());
    core::check(area.replace("FHELP", dbf::Value::character(os::encodeText(now))));
    core::check(area.commit());
    core::check(area.flush());
}

bool FnKeys(core::RunState& rs) {
    if (fnKeysOpen) return false;
    fnKeysOpen = true;
    // Clears the flag even when the form throws. It is declared before the form and so destroyed
    // after it, which keeps the flag set until the window is really gone.
    struct Reset {
        ~Reset() { fnKeysOpen = false; }
    } reset;
    FnKeysForm form(rs);
    (void)rs.ui().runModal(form);
    return true;
}

AboutForm::AboutForm(core::RunState& rs, QWidget* parent) : ui::Form(parent), rs_(rs) {
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About"));
    setDecoration(ui::Decoration{false, true, true, true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndFreeEsc);
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("Kelvora ") + QString::fromStdString(rs.version), this);
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* company = new QLabel(fieldText(rs, "VEKSYS", "COMPANY"), this);
    company->setAlignment(Qt::AlignCenter);
    layout->addWidget(company);
    auto* buttons = new QHBoxLayout;
    auto* support = new QPushButton(QStringLiteral("Tech support info"), this);
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    buttons->addWidget(support);
    buttons->addWidget(exitButton);
    layout->addLayout(buttons);
    // Esc presses the visible Exit button, so this window needs no hidden one.
    setEscapeButton(exitButton);
    connect(support, &QPushButton::clicked, this, [this] { techSupport(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { done(0); });
}

// SUPPORT is read at each press, not when the window is built.
void AboutForm::techSupport() {
    (void)core::MBox(rs_.ui(), fieldText(rs_, "VEKSYS", "SUPPORT"),
                     QStringLiteral("Tech Support Info."));
}

void about(core::RunState& rs) {
    AboutForm form(rs);
    (void)rs.ui().runModal(form);
}

PhotoViewForm::PhotoViewForm(const QString& file, QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("PhotoView"));
    setWindowTitle(QStringLiteral("Photo"));
    setDecoration(ui::Decoration{false, false, false, true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndFreeEsc);
    // Read from the file each time: a photo taken again under the same name shows as it is now.
    if (auto bytes = os::Files::read(file)) picture_.loadFromData(*bytes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QLabel(this);
    view_->setAlignment(Qt::AlignCenter);
    view_->setMinimumSize(1, 1);
    layout->addWidget(view_);
    hiddenEscape(*this);
    const QSize size =
        picture_.isNull() || picture_.width() > 640 ? QSize(320, 240) : picture_.size();
    resize(size);
    move(0, 0);
}

// Scales from the original picture, not from the last scaled one, so repeated resizing does not
// blur it. An 800x600 picture in a 320x300 window is drawn at 320x240.
void PhotoViewForm::resizeEvent(QResizeEvent* event) {
    ui::Form::resizeEvent(event);
    if (!picture_.isNull())
        view_->setPixmap(
            picture_.scaled(event->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void viewPhoto(core::RunState& rs, const QString& file) {
    PhotoViewForm form(file);
    if (!form.loaded()) {
        (void)core::MBox(rs.ui(), QStringLiteral("Photo file can not be read: ") + file,
                         QStringLiteral("Notice"));
        return;
    }
    // The hint stays up while the modal window runs, and the empty text afterwards takes it down.
    rs.ui().lasting(QStringLiteral(
        "Hit ESC key to exit Photo View!\rResize photo by dragging edges with mouse!"));
    (void)rs.ui().runModal(form);
    rs.ui().lasting({});
}

}  // namespace kelvora::menu
