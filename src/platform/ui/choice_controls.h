#pragma once
// Spinners whose range is set each time they get the focus, option groups that may show no choice,
// list boxes of fixed-width lines, and picture boxes that read their file afresh every time.

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <functional>
#include <utility>

namespace kelvora::ui {

class RangeSpinBox final : public QDoubleSpinBox {
    Q_OBJECT
  public:
    explicit RangeSpinBox(QWidget* parent = nullptr);
    // Asked for the range whenever the spinner gets the focus; typed values are held to it.
    void setRangeAtFocus(std::function<std::pair<double, double>()> range) {
        rangeAtFocus_ = std::move(range);
    }

  protected:
    void focusInEvent(QFocusEvent* event) override;

  private:
    std::function<std::pair<double, double>()> rangeAtFocus_;
};

// Radio buttons of which none, or exactly one, is chosen. Choices count from 1; 0 is no choice.
class OptionGroup final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int choice READ choice WRITE setChoice NOTIFY choiceChanged USER true)
  public:
    explicit OptionGroup(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    QRadioButton* addOption(const QString& caption);
    [[nodiscard]] QRadioButton* option(int choice) const;
    [[nodiscard]] int count() const { return static_cast<int>(group_.buttons().size()); }
    [[nodiscard]] int choice() const;
    void setChoice(int choice);

  signals:
    void choiceChanged(int choice);

  private:
    QButtonGroup group_;
};

// Application-wide type-ahead and double-click intervals set while a list has the focus and put
// back when it loses it (Qt has no per-widget setting).
struct ListIntervals {
    int keyboardMs = 0;     // 0: leave unchanged
    int doubleClickMs = 0;  // 0: leave unchanged
};

// A list of ready-made text lines whose columns must line up: a monospace face, one line per row.
// Double-click or Enter chooses a row.
class FixedListBox final : public QListWidget {
    Q_OBJECT
  public:
    explicit FixedListBox(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    void setIntervals(ListIntervals whileFocused) { intervals_ = whileFocused; }

  signals:
    void chosen(int row);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    ListIntervals intervals_;
    ListIntervals saved_;
    bool changed_ = false;
};

// Shows a picture file, read anew at every call (no picture cache), scaled to its frame: stretched,
// or keeping its proportions. A missing or unreadable file shows the "no picture" text.
class ImageBox final : public QLabel {
    Q_OBJECT
  public:
    explicit ImageBox(QWidget* parent = nullptr);

    void setStretch(bool stretch) { stretch_ = stretch; }
    void setNoPictureText(const QString& text) { noPicture_ = text; }
    // True when the file was read.
    bool showFile(const QString& path);
    void clearPicture();
    [[nodiscard]] const QImage& image() const { return image_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rescale();

    QImage image_;
    QString noPicture_;
    bool stretch_ = true;
};

}  // namespace kelvora::ui
