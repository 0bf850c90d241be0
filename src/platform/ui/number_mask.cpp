#include "number_mask.h"

#include <QRegularExpression>
#include <QValidator>
#include <algorithm>

#include "platform/dbf/decimal.h"

namespace kelvora::ui {
namespace {

QString groupThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits remains: "1234567" gets one with 6
        // left and one with 3 left, giving "1,234,567". The test on i keeps "123" from starting
        // with a comma.
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

class MaskValidator final : public QValidator {
  public:
    MaskValidator(const NumberMask& mask, QObject* parent) : QValidator(parent), mask_(mask) {}
    State validate(QString& input, int& /*pos*/) const override {
        // Unfinished text such as "-" or "12." counts as Acceptable, not Intermediate, so the
        // field can be left at any moment.
        return mask_.acceptsTyping(input) ? Acceptable : Invalid;
    }

  private:
    NumberMask mask_;
};

}  // namespace

std::optional<NumberMask> NumberMask::parse(const QString& mask) {
    NumberMask m;
    bool afterPoint = false;
    for (QChar c : mask) {
        // "999,999.99" yields 6 integer digits, 2 decimals and grouping. A comma or second point
        // after the decimal point rejects the mask.
        if (c == QLatin1Char('#') || c == QLatin1Char('9')) {
            (afterPoint ? m.decimals_ : m.integerDigits_) += 1;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            m.grouped_ = true;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else {
            return std::nullopt;
        }
    }
    if (m.integerDigits_ + m.decimals_ == 0) return std::nullopt;
    return m;
}

QString NumberMask::format(double value) const {
    return format(dbf::Decimal::fromDouble(value));
}

QString NumberMask::format(const dbf::Decimal& value) const {
    // Wrapping the value selects the private overload; passing it bare would call this one again
    // without end.
    return format(std::optional<dbf::Decimal>(value));
}

QString NumberMask::format(const std::optional<dbf::Decimal>& value) const {
    // No decimal (not finite, beyond the range): asterisks, as for what does not fit.
    const std::optional<std::string> text =
        value ? std::optional<std::string>(value->text(decimals_)) : std::nullopt;
    QString t = text ? QString::fromStdString(*text) : QString();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) t.remove(0, 1);
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point);
    // The sign takes a digit place, as on the forms of old.
    const qsizetype room = std::max(integerDigits_, 1);
    // Tested before grouping, so commas take no room: under "###", -123 needs four places and
    // becomes "***", while -12 fits.
    if (!text || whole.size() + (negative ? 1 : 0) > room) {
        QString stars(room, QLatin1Char('*'));
        if (decimals_ > 0) stars += QLatin1Char('.') + QString(decimals_, QLatin1Char('*'));
        return stars;
    }
    if (grouped_) whole = groupThousands(whole);
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

bool NumberMask::acceptsTyping(const QString& typed) const {
    return fits(typed, signed_);
}

bool NumberMask::fits(const QString& typed, bool withSign) const {
    QString t = typed.trimmed();
    t.remove(QLatin1Char(','));
    const int room = std::max(integerDigits_, 1);
    const QString sign = withSign ? QStringLiteral("-\\d{0,%1}|").arg(room - 1) : QString();
    const QString pattern =
        QStringLiteral("^(") + sign + QStringLiteral("\\d{0,%1})").arg(room) +
        (decimals_ > 0 ? QStringLiteral("(\\.\\d{0,%1})?$").arg(decimals_) : QStringLiteral("$"));
    return QRegularExpression(pattern).match(t).hasMatch();
}

std::optional<dbf::Decimal> NumberMask::read(const QString& typed) const {
    // A value set from a field may be negative even where typing a sign is refused.
    if (!fits(typed, true)) return std::nullopt;
    QString t = typed.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(".") ||
        t == QLatin1String("-.")) {
        return dbf::Decimal();
    }
    const std::optional<dbf::Decimal> v = dbf::Decimal::parse(t.toStdString());
    if (!v) return std::nullopt;
    return v->rounded(decimals_);
}

MaskedNumberEdit::MaskedNumberEdit(const NumberMask& mask, QWidget* parent)
    : QLineEdit(parent), mask_(mask) {
    setValidator(new MaskValidator(mask_, this));
    setAlignment(Qt::AlignRight);
    setDecimalValue(dbf::Decimal());
    connect(this, &QLineEdit::textEdited, this, [this] { emit valueChanged(); });
}

dbf::Decimal MaskedNumberEdit::decimalValue() const {
    return mask_.read(text()).value_or(dbf::Decimal());
}

void MaskedNumberEdit::setDecimalValue(const dbf::Decimal& value) {
    const dbf::Decimal before = decimalValue();
    setText(mask_.format(value));
    if (decimalValue() != before) emit valueChanged();
}

QString MaskedNumberEdit::valueText() const {
    return QString::fromStdString(decimalValue().text(mask_.decimals()));
}

void MaskedNumberEdit::focusInEvent(QFocusEvent* event) {
    // Separators would get in the way of typing; they come back on leaving.
    QString t = text();
    t.remove(QLatin1Char(','));
    // Done before the base call, which selects the whole text on entry by Tab; setting the text
    // afterwards would lose that selection.
    setText(t);
    QLineEdit::focusInEvent(event);
}

void MaskedNumberEdit::focusOutEvent(QFocusEvent* event) {
    setText(mask_.format(decimalValue()));
    QLineEdit::focusOutEvent(event);
}

}  // namespace kelvora::ui
