#pragma once
// A date in the program's date format. Two-digit years go through the century rule; the date is
// shown with four-digit years once the box is left. Blank text is the empty date.

#include <QDate>
#include <QLineEdit>

#include "platform/ui/date_format.h"

namespace kelvora::ui {

class DateBox final : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
  public:
    explicit DateBox(DateFormat format = DateFormat::fromLocale(), QWidget* parent = nullptr);

    void setCenturyRule(CenturyRule rule) { rule_ = std::move(rule); }
    // The date of the text as it stands; an invalid QDate for blank text or text that is no date.
    [[nodiscard]] QDate date() const;
    // Whether the text is a date (or blank).
    [[nodiscard]] bool holdsDate() const { return format_.parse(text(), rule_).has_value(); }
    void setDate(const QDate& date);

  signals:
    void dateChanged(const QDate& date);

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    DateFormat format_;
    CenturyRule rule_ = defaultCentury;
};

}  // namespace kelvora::ui
