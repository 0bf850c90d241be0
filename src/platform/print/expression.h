#pragma once
// The small expression language of layout objects. It is data, not a program: a layout found in the
// data folder cannot run anything. An expression is one of
//   name                 a field of the current row or a named value ("item_no", "PARAMS.ffl_no")
//   name[n]              the n-th entry (from 1) of a list value ("m4473_list[2]")
//   "text" or 'text'     a literal text; 12 or 1.5  a literal number
//   f(a, b, ...)         one of the fixed formatters below, on expressions
// Formatters: trim ltrim rtrim upper lower left(x,n) right(x,n) line(x,n) (the n-th line of a
// multi-line text) date2 date4 num(x,w,d) concat(a,...) and the conditions not empty eq ne and or.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "platform/os/status.h"
#include "value_format.h"

namespace kelvora::print {

class Expression {
  public:
    using Lookup = std::function<std::optional<QVariant>(const QString& name)>;

    [[nodiscard]] static os::Result<Expression> parse(const QString& text);

    // NotFound when a name is neither a field nor a named value.
    [[nodiscard]] os::Result<QVariant> evaluate(const Lookup& lookup, const DateStyle& style) const;

    [[nodiscard]] const QString& text() const noexcept { return text_; }

    struct Node;

  private:
    Expression(QString text, std::shared_ptr<const Node> root)
        : text_(std::move(text)), root_(std::move(root)) {}
    QString text_;
    std::shared_ptr<const Node> root_;
};

// The truth of a value for printWhen: a logical as it is; a number not 0; a text not blank; a valid
// date; a non-empty list. Null is false.
[[nodiscard]] bool isTrue(const QVariant& value);

}  // namespace kelvora::print
