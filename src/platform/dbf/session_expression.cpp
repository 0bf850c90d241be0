// The session's default expression compiler: the expression engine bound to a row layout, reading
// program variables through the session's resolver and the exact switch at every evaluation.
#include <chrono>

#include "platform/dbf/expression.h"
#include "platform/dbf/session.h"
#include "platform/dbf/session_open.h"

namespace kelvora::dbf {

namespace {

// Fields of other work areas are bound to -(area * kAreaFieldSpan + position) - 1.
constexpr int kAreaFieldSpan = 4096;

Date localToday() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0, so 5 March 2024 arrives as 124, 2, 5 and
    // becomes 2024, 3, 5.
    return Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// What one evaluation sees. It refers to the row and the session without copying them, so it must
// not outlive the evaluate call that builds it; the switches are copied once and stay fixed for
// that evaluation.
class RowContext final : public EvalContext {
  public:
    RowContext(const Row& row, uint32_t recno, const Session& session)
        : row_(row), recno_(recno), session_(session) {
        settings_ = session.settingsView().dates;
        // Must follow the copy above, which brings along the exact member of the date settings;
        // the session's own switch replaces it.
        settings_.exact = session.settingsView().exact;
    }
    void field(const FieldSlot& slot, Value& out) const override {
        if (slot.index < 0) {  // another work area's current row
            // Undoes the packing done in AreaBinder::aliasField: slot -8198 gives code 8197, which
            // is area 2 (8197 / 4096), position 5 (8197 % 4096).
            const int code = -slot.index - 1;
            // The area is looked up by number at each read, so the value comes from the row that
            // area stands on now, not the one at compile time.
            const WorkArea* other = session_.area(code / kAreaFieldSpan);
            const size_t i = static_cast<size_t>(code % kAreaFieldSpan);
            if (other && i < other->row().values.size())
                out = other->row().values[i];
            else
                out = Value();  // the area was closed since: the expression fails on the type
            return;
        }
        // No range check here: the row must have the column layout the text was compiled against.
        const Value& v = row_.values[static_cast<size_t>(slot.index)];
        if (v.type() == ValueType::Character)
            setCharacter(out, v.bytes());  // reuses the caller's buffer
        else
            out = v;
    }
    [[nodiscard]] bool deleted() const override { return row_.deleted; }
    [[nodiscard]] int64_t recno() const override { return recno_; }
    // False means the name is unknown, either because no resolver is set or because it returned
    // nothing; out is then left untouched.
    bool variable(std::string_view lowerName, Value& out) const override {
        const VariableResolver& resolve = session_.variableResolver();
        if (!resolve) return false;
        std::optional<Value> v = resolve(lowerName);
        if (!v) return false;
        out = std::move(*v);
        return true;
    }
    [[nodiscard]] const EvalSettings& settings() const override { return settings_; }
    [[nodiscard]] Date today() const override {
        const auto& today = session_.settingsView().today;
        return today ? today() : localToday();
    }

  private:
    const Row& row_;
    uint32_t recno_;
    const Session& session_;
    EvalSettings settings_;
};

// Keeps the compiled text and builds a new RowContext for each evaluation, which is how a switch
// or resolver changed after compiling still takes effect. The session must outlive it.
class CompiledExpression final : public RowExpression {
  public:
    CompiledExpression(Expression expression, const Session& session)
        : expression_(std::move(expression)), session_(session) {}
    [[nodiscard]] Result<Value> evaluate(const Row& row, uint32_t recno) const override {
        RowContext context(row, recno, session_);
        Value out;
        if (Status s = expression_.evaluate(context, out); !s) return s;
        return out;
    }
    [[nodiscard]] const std::string& text() const override { return expression_.text(); }
    [[nodiscard]] int maxLength() const override {
        return expression_.type() == ValueType::Character ? expression_.maxLength() : -1;
    }

  private:
    Expression expression_;
    const Session& session_;
};

// Fields of several sources laid end to end (a joined row); slots index the joined row.
class JoinedBinder final : public Binder {
  public:
    explicit JoinedBinder(const std::vector<AliasColumns>& sources) : sources_(sources) {}
    // A bare name found in several sources goes to the first one listed. With sources of 3 and 4
    // columns, position 1 of the second becomes slot 3 + 1 = 4.
    [[nodiscard]] std::optional<FieldSlot> field(std::string_view name) const override {
        int base = 0;
        for (const auto& s : sources_) {
            if (auto slot = find(s, base, name)) return slot;
            base += static_cast<int>(s.columns.size());
        }
        return std::nullopt;
    }
    [[nodiscard]] std::optional<FieldSlot> aliasField(std::string_view alias,
                                                      std::string_view name) const override {
        int base = 0;
        for (const auto& s : sources_) {
            // The first source with this alias decides: if it lacks the field, the later ones are
            // not tried.
            if (sameName(s.alias, alias)) return find(s, base, name);
            base += static_cast<int>(s.columns.size());
        }
        return std::nullopt;
    }

  private:
    static std::optional<FieldSlot> find(const AliasColumns& s, int base, std::string_view name) {
        const int i = findColumn(s.columns, name);
        if (i < 0) return std::nullopt;
        const ColumnInfo& c = s.columns[static_cast<size_t>(i)];
        return FieldSlot{base + i, c.type, c.width, c.decimals};
    }
    const std::vector<AliasColumns>& sources_;
};

// The fields of one layout, and through "alias.field" those of the session's other work areas.
class AreaBinder final : public Binder {
  public:
    AreaBinder(const std::vector<ColumnInfo>& columns, std::string_view ownAlias,
               const Session& session)
        : columns_(columns), ownAlias_(ownAlias), session_(session) {}
    [[nodiscard]] std::optional<FieldSlot> field(std::string_view name) const override {
        const int i = findColumn(columns_, name);
        if (i < 0) return std::nullopt;
        const ColumnInfo& c = columns_[static_cast<size_t>(i)];
        return FieldSlot{i, c.type, c.width, c.decimals};
    }
    [[nodiscard]] std::optional<FieldSlot> aliasField(std::string_view alias,
                                                      std::string_view name) const override {
        // The own alias is tried before the session's areas, so it yields a plain slot read from
        // the row passed to evaluate, even if an open area has the same alias.
        if (!ownAlias_.empty() && sameName(alias, ownAlias_)) return field(name);
        const WorkArea* other = session_.area(alias);
        if (!other) return std::nullopt;
        const int i = findColumn(other->columns(), name);
        // A position of 4096 or more would run into the next area's numbers: area 2, position 4096
        // would read back as area 3, position 0.
        if (i < 0 || i >= kAreaFieldSpan) return std::nullopt;
        const ColumnInfo& c = other->columns()[static_cast<size_t>(i)];
        return FieldSlot{-(other->number() * kAreaFieldSpan + i) - 1, c.type, c.width, c.decimals};
    }

  private:
    const std::vector<ColumnInfo>& columns_;
    std::string_view ownAlias_;
    const Session& session_;
};

class SessionCompiler final : public ExpressionCompiler {
  public:
    explicit SessionCompiler(const Session& session) : session_(session) {}
    [[nodiscard]] Result<std::unique_ptr<RowExpression>> compile(
        std::string_view text, const std::vector<ColumnInfo>& columns,
        std::string_view ownAlias) const override {
        AreaBinder binder(columns, ownAlias, session_);
        // Qualified because the member function of the same name hides the free one here.
        CompileResult compiled = kelvora::dbf::compile(text, binder);
        if (!compiled) return compiled.status();
        // The pointer is converted to the base type explicitly, since a return allows only one
        // implicit user conversion and Result's constructor takes it.
        return std::unique_ptr<RowExpression>(
            std::make_unique<CompiledExpression>(std::move(compiled).value(), session_));
    }

    // The slots count through all sources in the order given, so the row later passed to evaluate
    // must hold their values in that same order.
    [[nodiscard]] Result<std::unique_ptr<RowExpression>> compileJoined(
        std::string_view text, const std::vector<AliasColumns>& sources) const override {
        JoinedBinder binder(sources);
        CompileResult compiled = kelvora::dbf::compile(text, binder);
        if (!compiled) return compiled.status();
        return std::unique_ptr<RowExpression>(
            std::make_unique<CompiledExpression>(std::move(compiled).value(), session_));
    }

  private:
    const Session& session_;
};

}  // namespace

// The compiler and each expression it makes keep a reference to the session, so neither may be
// used after it is gone.
std::unique_ptr<ExpressionCompiler> makeDefaultCompiler(const Session& session) {
    return std::make_unique<SessionCompiler>(session);
}

}  // namespace kelvora::dbf
