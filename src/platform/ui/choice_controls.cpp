#include "choice_controls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QImageReader>
#include <QPixmap>

#include "platform/ui/fonts.h"

namespace kelvora::ui {

RangeSpinBox::RangeSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setDecimals(0);
}

void RangeSpinBox::focusInEvent(QFocusEvent* event) {
    // The range is fetched anew at each focus, and setRange() also moves a current value that lies
    // outside it to the nearer limit.
    if (rangeAtFocus_) {
        const auto [low, high] = rangeAtFocus_();
        setRange(low, high);
    }
    QDoubleSpinBox::focusInEvent(event);
}

OptionGroup::OptionGroup(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    auto* layout = new QBoxLayout(
        orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&group_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        // A change of choice toggles two buttons, the old one off and the new one on; reacting to
        // "on" alone gives one signal per change.
        if (on) emit choiceChanged(choice());
    });
}

QRadioButton* OptionGroup::addOption(const QString& caption) {
    auto* button = new QRadioButton(caption, this);
    // The new button is not in the group yet, so count() + 1 numbers the first option 1, the
    // second 2, and so on.
    group_.addButton(button, count() + 1);
    layout()->addWidget(button);
    return button;
}

QRadioButton* OptionGroup::option(int choice) const {
    return qobject_cast<QRadioButton*>(group_.button(choice));
}

int OptionGroup::choice() const {
    const int id = group_.checkedId();
    return id < 0 ? 0 : id;
}

void OptionGroup::setChoice(int choice) {
    if (choice == this->choice()) return;
    if (QAbstractButton* b = group_.button(choice)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button; drop exclusivity for a moment.
    group_.setExclusive(false);
    for (QAbstractButton* b : group_.buttons())
        b->setChecked(false);
    group_.setExclusive(true);
    emit choiceChanged(0);
}

FixedListBox::FixedListBox(QWidget* parent) : QListWidget(parent) {
    setFont(fixedFont());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit chosen(row(item)); });
}

void FixedListBox::setLines(const QStringList& lines) {
    clear();
    addItems(lines);
}

void FixedListBox::focusInEvent(QFocusEvent* event) {
    if (!changed_ && (intervals_.keyboardMs > 0 || intervals_.doubleClickMs > 0)) {
        saved_ = {QApplication::keyboardInputInterval(), QApplication::doubleClickInterval()};
        if (intervals_.keyboardMs > 0)
            QApplication::setKeyboardInputInterval(intervals_.keyboardMs);
        if (intervals_.doubleClickMs > 0)
            QApplication::setDoubleClickInterval(intervals_.doubleClickMs);
        changed_ = true;
    }
    QListWidget::focusInEvent(event);
}

void FixedListBox::focusOutEvent(QFocusEvent* event) {
    if (changed_) {
        QApplication::setKeyboardInputInterval(saved_.keyboardMs);
        QApplication::setDoubleClickInterval(saved_.doubleClickMs);
        changed_ = false;
    }
    QListWidget::focusOutEvent(event);
}

ImageBox::ImageBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    // Without this the label's minimum size would follow its pixmap, and a layout could not shrink
    // it below the last scaled picture.
    setMinimumSize(1, 1);
}

bool ImageBox::showFile(const QString& path) {
    // QImageReader reads the file itself every time; QPixmap::load would consult the pixmap cache
    // and could show an earlier picture saved under the same name.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    image_ = reader.read();
    if (image_.isNull()) {
        clearPicture();
        return false;
    }
    rescale();
    return true;
}

void ImageBox::clearPicture() {
    // A null image also tells resizeEvent() to leave the "no picture" text alone.
    image_ = QImage();
    setPixmap(QPixmap());
    setText(noPicture_);
}

void ImageBox::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (!image_.isNull()) rescale();
}

void ImageBox::rescale() {
    const QImage scaled = image_.scaled(
        size(), stretch_ ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(scaled));
}

}  // namespace kelvora::ui
