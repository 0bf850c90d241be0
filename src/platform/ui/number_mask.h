#pragma once
// Numeric input masks such as "#####.##", "999,999.99" and "###": '#' and '9' are digit places, ','
// asks for thousands separators on display, '.' is the decimal point. The value is held rounded to
// the mask's decimals by the same decimal rules as the tables use, so what is shown is what is
// stored.

#include <QLineEdit>
#include <QString>
#include <optional>

#include "platform/dbf/decimal.h"

namespace kelvora::ui {

class NumberMask {
  public:
    // nullopt when the text is not a numeric mask.
    [[nodiscard]] static std::optional<NumberMask> parse(const QString& mask);

    [[nodiscard]] int integerDigits() const { return integerDigits_; }
    [[nodiscard]] int decimals() const { return decimals_; }
    [[nodiscard]] bool grouped() const { return grouped_; }
    // A mask takes no sign unless its field may be negative: then this copy takes a leading '-'.
    [[nodiscard]] NumberMask allowingSign() const {
        NumberMask m = *this;
        m.signed_ = true;
        return m;
    }
    [[nodiscard]] bool allowsSign() const { return signed_; }

    // The value as shown: rounded, grouped when the mask groups; asterisks in the mask's shape when
    // the whole part does not fit.
    [[nodiscard]] QString format(const dbf::Decimal& value) const;
    [[nodiscard]] QString format(double value) const;
    // Whether text typed so far can still become a number of this mask (for the validator); a sign
    // only where the mask allows one.
    [[nodiscard]] bool acceptsTyping(const QString& typed) const;
    // The number in text (separators and a sign allowed), exact and rounded to the mask's
    // decimals; nullopt when it is not a number of this mask. Empty text is 0.
    [[nodiscard]] std::optional<dbf::Decimal> read(const QString& typed) const;

  private:
    [[nodiscard]] QString format(const std::optional<dbf::Decimal>& value) const;
    [[nodiscard]] bool fits(const QString& typed, bool withSign) const;

    int integerDigits_ = 0;
    int decimals_ = 0;
    bool grouped_ = false;
    bool signed_ = false;
};

// A line edit that takes only numbers of its mask and shows them formatted once left. The value
// is an exact decimal in the mask's places, so an amount typed is the amount stored.
class MaskedNumberEdit final : public QLineEdit {
    Q_OBJECT
    // The field guard compares this to tell whether the value changed while the box had focus.
    Q_PROPERTY(QString valueText READ valueText NOTIFY valueChanged USER true)
  public:
    explicit MaskedNumberEdit(const NumberMask& mask, QWidget* parent = nullptr);

    [[nodiscard]] const NumberMask& mask() const { return mask_; }
    // The value of the text as it stands (while typing too); 0 for text that is no number.
    [[nodiscard]] dbf::Decimal decimalValue() const;
    // Shown rounded to the mask's places; asterisks when the whole part does not fit (the value
    // then reads 0, as such text cannot be typed).
    void setDecimalValue(const dbf::Decimal& value);
    // decimalValue() as plain text in the mask's places: "60.05", "-3", "0.00".
    [[nodiscard]] QString valueText() const;

  signals:
    void valueChanged();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    NumberMask mask_;
};

}  // namespace kelvora::ui
