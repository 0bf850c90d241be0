#pragma once
// xBase expressions: the key and FOR texts of index tags, work-area filters and the conditions of
// locate, count, sum and replace-for. A text is compiled once against a Binder (which names are
// fields) and then evaluated many times against an EvalContext (the current row, the program's
// variables, the session settings).
//
// SAFETY: expression texts are written by the program only. A value a user typed never becomes part
// of an expression text: it is handed over as a variable (through EvalContext::variable, named in
// the text as `m.name`) or compared in C++. Keep this true in every caller; the texts are code.
//
// Names. An identifier followed by "(" is a function. A bare `name` is a field of the current work
// area when the Binder knows one, otherwise a variable. `m.name` and `m->name` always mean a
// variable. `alias.name` and `alias->name` are asked of Binder::aliasField (it may resolve to a
// field of another open work area). Variables are looked up at EVALUATION time, by name, so a
// filter that names `items` or `platrx` sees their current values at every row. Names are
// case-insensitive.
//
// Vocabulary. Literals: 'x' "x" [x]; 123 1.5 .5; {^2024-03-05} {^2024-03-05 14:30:00} {} (empty
// date); .T. .F. .Y. .N. Operators by falling precedence: unary - +; * /; + -; = == <> != # < <=
// > >= $; NOT !; AND; OR (also .NOT. .AND. .OR.), with parentheses. Character + concatenates;
// character - concatenates moving the left operand's trailing blanks to the end. Date + n and
// date - n move by days, date - date gives days; datetime +/- n moves by seconds, datetime -
// datetime gives seconds. AND and OR evaluate their right side only when needed. Functions (full
// names; any unique prefix of at least four letters also works, e.g. SUBS, DELE, REPL): DELETED
// RECNO DATE EMPTY UPPER LOWER ALLTRIM TRIM RTRIM LTRIM LEFT RIGHT SUBSTR LEN STR VAL DTOS DTOC
// CTOD TTOD CHR ASC REPLICATE SPACE PADL PADR IIF INLIST BETWEEN YEAR MONTH DAY ROUND INT ABS MAX
// MIN AT.
//
// Text comparison (bytes, unsigned, MACHINE order; trailing blanks never count):
//   - `=`, `<>`, `<`... with exact mode OFF: the left text is cut to the right text's length, or
//     padded with blanks when it is shorter, then compared: "ABCD" = "AB" and x = "" are true,
//     "AB" = "ABCD" is false, "AB" = "AB  " is true, "AB" < "ABCD" is true.
//   - with exact mode ON (EvalSettings::exact), and `==` always: the shorter text is padded with
//     blanks, so "Pawn  " == "Pawn" is true and "AB" == "ABC" is false. (Unlike Visual FoxPro's
//     `==`, trailing blanks do not count here: fixed-width fields compare equal to their trimmed
//     text.)
//   - `<>` `!=` `#` are the negation of `=` in the same mode; `a $ b` is true when a occurs in b
//     byte for byte ("" $ b is false). INLIST and BETWEEN compare like `=` and `<=`.
// Dates compare by day; the empty date sorts before every date and equals only the empty date.
// EMPTY(): blanks, tabs, CR and LF only (a zero byte is data, so CHR(0) is not empty), 0, the empty
// date or datetime, .F. STR(n[,w[,d]]): width 10 and no decimals by default; rounds half away from
// zero on the number's decimal value (STR(8.995,5,2) = " 9.00"); drops decimals that do not fit and
// gives w asterisks when the integer part does not fit. UPPER/LOWER map ASCII letters and the
// Windows-1252 letters (à-þ / À-Þ except ÷ ×, ÿ Ÿ, š Š, œ Œ, ž Ž) and leave every other byte alone.
//
// Allocation. The compiled form is a tree whose nodes keep their own scratch values; evaluating
// into a caller-owned Value reuses its buffer, so the usual key shapes (a field, fields joined with
// +, UPPER or SUBSTR of a field, STR(n,w) + DTOS(d)) allocate nothing per row once warmed up. The
// scratch values make an Expression single-threaded: compile the text again for another thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbf/status.h"
#include "platform/dbf/value.h"

namespace kelvora::dbf {

// What a name in an expression is bound to: the Binder fills it in, the EvalContext reads it back.
struct FieldSlot {
    // The binder's own number for the field: its position, or any id it chooses (e.g. one that
    // also encodes another work area for alias.field).
    int index = 0;
    // The DBF field type: C N F D L M T I Y B (others are refused at compile time).
    char type = 'C';
    int width = 0;  // the field width in bytes (C: the text length)
    int decimals = 0;
};

// Resolves field names at compile time. Names arrive as written in the text; match them
// case-insensitively (sameName() below does the ASCII comparison).
class Binder {
  public:
    virtual ~Binder() = default;
    // A field of the current work area, or nullopt (the name is then a variable).
    [[nodiscard]] virtual std::optional<FieldSlot> field(std::string_view name) const = 0;
    // `alias.name`: a field of the named work area, or nullopt (a compile error).
    [[nodiscard]] virtual std::optional<FieldSlot> aliasField(std::string_view alias,
                                                              std::string_view name) const {
        (void)alias;
        (void)name;
        return std::nullopt;
    }
    // Whether a variable of this (lower-case) name may be named. The default accepts every name,
    // so a missing variable shows up as an evaluation error; a binder that knows the program's
    // variables can refuse unknown names at compile time instead.
    [[nodiscard]] virtual bool acceptsVariable(std::string_view lowerName) const {
        (void)lowerName;
        return true;
    }
};

// A binder with no fields: every bare name is a variable. For conditions over variables only.
class NoFieldsBinder final : public Binder {
  public:
    [[nodiscard]] std::optional<FieldSlot> field(std::string_view) const override {
        return std::nullopt;
    }
};

// A binder over a list of fields, case-insensitive, with an optional alias of its own (so that
// `alias.name` works for the current work area too). Slots get index = position in the list.
class FieldListBinder final : public Binder {
  public:
    struct Field {
        std::string name;
        char type = 'C';
        int width = 0;
        int decimals = 0;
    };
    explicit FieldListBinder(std::vector<Field> fields, std::string alias = {})
        : fields_(std::move(fields)), alias_(std::move(alias)) {}
    [[nodiscard]] std::optional<FieldSlot> field(std::string_view name) const override;
    [[nodiscard]] std::optional<FieldSlot> aliasField(std::string_view alias,
                                                      std::string_view name) const override;

  private:
    std::vector<Field> fields_;
    std::string alias_;
};

enum class DateOrder : uint8_t { MDY, DMY, YMD };

// Session settings an evaluation depends on.
struct EvalSettings {
    bool exact = false;  // SET EXACT: `=` compares whole texts (trailing blanks still never count)
    DateOrder dateOrder = DateOrder::MDY;  // DTOC output and CTOD input
    bool century = true;                   // DTOC writes four-digit years
    char dateSeparator = '/';
    // Two-digit years in CTOD. centuryBase 0: years 30-99 are 19xx, 00-29 are 20xx. Otherwise
    // (19 or 20) a year y >= rollover is centuryBase*100 + y, else (centuryBase+1)*100 + y.
    int centuryBase = 0;
    int rollover = 0;
};

// What an evaluation reads; supplied by the caller (the work area, a cursor, a query, a test).
class EvalContext {
  public:
    virtual ~EvalContext() = default;
    // The current row's value of a bound field, written into `out` (reuse its buffer: see
    // setCharacter). C and M give Character, N F I Y B Numeric, D Date, L Logical, T DateTime.
    virtual void field(const FieldSlot& slot, Value& out) const = 0;
    [[nodiscard]] virtual bool deleted() const { return false; }
    [[nodiscard]] virtual int64_t recno() const { return 0; }
    // The variable's current value into `out`; false when there is no such variable. The name
    // arrives in lower case, without any `m.` prefix.
    virtual bool variable(std::string_view lowerName, Value& out) const {
        (void)lowerName;
        (void)out;
        return false;
    }
    [[nodiscard]] virtual const EvalSettings& settings() const;  // default: EvalSettings{}
    [[nodiscard]] virtual Date today() const { return Date{}; }  // DATE()
};

// An evaluation context with no row, for conditions over variables only (compile them with
// NoFieldsBinder). A field read gives Null, DELETED() is false and RECNO() is 0.
class VariablesContext final : public EvalContext {
  public:
    using Lookup = std::function<bool(std::string_view lowerName, Value& out)>;
    explicit VariablesContext(Lookup lookup, EvalSettings settings = {}, Date today = {})
        : lookup_(std::move(lookup)), settings_(settings), today_(today) {}
    void field(const FieldSlot&, Value& out) const override { out = Value(); }
    bool variable(std::string_view lowerName, Value& out) const override {
        return lookup_ && lookup_(lowerName, out);
    }
    [[nodiscard]] const EvalSettings& settings() const override { return settings_; }
    [[nodiscard]] Date today() const override { return today_; }

  private:
    Lookup lookup_;
    EvalSettings settings_;
    Date today_;
};

namespace expr_detail {
class Node;
}

class Expression;

// A compile failure: what is wrong and where (0-based byte offset into the text).
struct ExpressionError {
    std::string message;
    size_t offset = 0;
};

// The outcome of compile(): an Expression or an ExpressionError. Never throws for a bad text.
class [[nodiscard]] CompileResult;

// A compiled expression. Move-only (its nodes hold scratch values).
class Expression {
  public:
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    ~Expression();

    // Evaluates into `out`, reusing its buffer. An error (a variable missing or of the wrong type,
    // a division by zero, an argument out of range) comes back as a Status with
    // ErrorCode::InvalidArgument; `out` is then unspecified. An exception thrown by the context
    // (say an I/O failure while it reads a memo) passes through untouched.
    [[nodiscard]] Status evaluate(const EvalContext& context, Value& out) const;
    // For conditions: the logical result, or an error when evaluation fails or does not give L.
    [[nodiscard]] Result<bool> test(const EvalContext& context) const;

    // The result type known at compile time; ValueType::Null when it depends on a variable.
    [[nodiscard]] ValueType type() const noexcept;
    // For character results: the most bytes an evaluation gives (a C field's width, the sum over
    // `+`, SUBSTR/LEFT/PADR with a constant length, STR's width, DTOS's 8), or -1 when unbounded
    // (a memo, a variable, REPLICATE with a variable count). An index fixes a character key's
    // length to this and pads shorter results with blanks.
    [[nodiscard]] int maxLength() const noexcept;
    // True when every evaluation gives exactly maxLength() bytes.
    [[nodiscard]] bool fixedLength() const noexcept;
    // The field when the whole expression is that one field (a key on a single I or Y field may
    // want the field's own encoding), else nullptr.
    [[nodiscard]] const FieldSlot* singleField() const noexcept;
    // The text as compiled.
    [[nodiscard]] const std::string& text() const noexcept { return text_; }

  private:
    friend CompileResult compile(std::string_view text, const Binder& binder);
    Expression(std::string text, std::unique_ptr<expr_detail::Node> root);
    std::string text_;
    std::unique_ptr<expr_detail::Node> root_;
    mutable Value condition_;  // test()'s result, kept so a warm call reuses it
};

class [[nodiscard]] CompileResult {
  public:
    CompileResult(Expression e) : expr_(std::move(e)) {}        // NOLINT: implicit by design
    CompileResult(ExpressionError e) : error_(std::move(e)) {}  // NOLINT
    [[nodiscard]] bool ok() const noexcept { return expr_.has_value(); }
    explicit operator bool() const noexcept { return ok(); }
    [[nodiscard]] Expression& value() & { return *expr_; }
    [[nodiscard]] const Expression& value() const& { return *expr_; }
    [[nodiscard]] Expression&& value() && { return std::move(*expr_); }
    [[nodiscard]] const ExpressionError& error() const noexcept { return error_; }
    // The failure as a Status (InvalidArgument, "message at position N", N 1-based); Ok on success.
    [[nodiscard]] Status status() const;

  private:
    std::optional<Expression> expr_;
    ExpressionError error_;
};

// Compiles a text. Syntax errors, unknown functions or names, wrong argument counts and type
// mismatches that the text alone shows ("A" + 1) are errors here; those that depend on a variable's
// value are found at evaluation.
[[nodiscard]] CompileResult compile(std::string_view text, const Binder& binder);

// Compiles and evaluates a text over variables only, in one go (no fields, no row).
[[nodiscard]] Result<Value> evaluateWithVariables(std::string_view text,
                                                  const VariablesContext& context);

// Helpers for EvalContext implementations.
// Makes `v` a Character value holding `bytes`, reusing its buffer when it already is one.
void setCharacter(Value& v, std::string_view bytes);
// ASCII case-insensitive equality of two names.
[[nodiscard]] bool sameName(std::string_view a, std::string_view b) noexcept;

}  // namespace kelvora::dbf
