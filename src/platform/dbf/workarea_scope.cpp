// Scope commands: count, sum, replace-for, delete-for and recall-for over the rows a work area
// shows.
#include "platform/dbf/cursor_store.h"
#include "platform/dbf/session_settings.h"
#include "platform/dbf/workarea.h"

namespace kelvora::dbf {

// Walks the area in its current order and collects record numbers only, so callers can change rows
// afterwards without disturbing the walk. A null condition takes each shown row. Success leaves
// the area at EOF; an evaluation error leaves it on the row that failed.
Result<std::vector<uint32_t>> WorkArea::shownRecnos(const RowExpression* condition) {
    std::vector<uint32_t> out;
    if (Status s = goTop(); !s) return s;
    while (!eof_) {
        bool take = true;
        if (condition) {
            auto ok = evaluateCondition(*condition, view_, recno_);
            if (!ok) return ok.status();
            take = *ok;
        }
        if (take) out.push_back(recno_);
        if (Status s = skip(1); !s) return s;
    }
    return out;
}

Result<uint32_t> WorkArea::count(std::string_view condition) {
    auto compiled = compileOptional(condition);
    if (!compiled) return compiled.status();
    auto rows = shownRecnos(compiled->get());
    if (!rows) return rows.status();
    return static_cast<uint32_t>(rows->size());
}

// Both expressions are compiled before the area moves, so a bad text leaves the position alone.
// The summed expression is evaluated only on rows that pass the condition, which means a result of
// the wrong type, Null included, is an error only when such a row is reached.
Result<Decimal> WorkArea::sum(std::string_view expression, std::string_view condition) {
    auto value = compile(expression);
    if (!value) return value.status();
    auto compiled = compileOptional(condition);
    if (!compiled) return compiled.status();
    if (Status s = goTop(); !s) return s;
    Decimal total;
    while (!eof_) {
        bool take = true;
        if (*compiled) {
            auto ok = evaluateCondition(**compiled, view_, recno_);
            if (!ok) return ok.status();
            take = *ok;
        }
        if (take) {
            auto v = (*value)->evaluate(view_, recno_);
            if (!v) return v.status();
            if (v->type() != ValueType::Numeric)
                return Result<Decimal>(ErrorCode::InvalidArgument,
                                       "SUM of a value that is not a number");
            std::optional<Decimal> next;
            // Decimal reports overflow by throwing, while this layer reports through Status. An
            // empty `next` after the try block means the addition failed, and `total` is still the
            // sum before it.
            try {
                next = Decimal::add(total, v->decimal());
            } catch (const DecimalError&) {
            }
            if (!next)
                return Result<Decimal>(ErrorCode::NumericOverflow, "Numeric overflow in SUM");
            total = *next;
        }
        if (Status s = skip(1); !s) return s;
    }
    return total;
}

namespace {

// Holds the whole-table lock for a multi-row change of a shared table and gives it back on exit.
class TableLockScope {
  public:
    explicit TableLockScope(WorkArea& area) : area_(area) {}
    ~TableLockScope() {
        if (took_) area_.store().unlockFile();
    }
    Status take(bool alreadyHeld, LockWait wait) {
        // Nothing is taken when the caller already holds the file lock or the table is exclusive.
        // `took_` then stays false, and the destructor leaves the caller's own lock in place.
        if (alreadyHeld || !area_.store().shared()) return {};
        if (Status s = area_.store().lockFile(wait); !s) return s;
        took_ = true;
        return {};
    }

  private:
    WorkArea& area_;
    bool took_ = false;
};

}  // namespace

// Sets the given fields in each shown row that meets the condition. Fields, expressions and
// constants are checked before anything is committed or locked, so a mistake in the arguments
// changes no row. The result is the number of rows chosen, counted even where the new value equals
// the old one.
Result<uint32_t> WorkArea::replaceFor(const std::vector<FieldAssignment>& assignments,
                                      std::string_view condition) {
    if (Status s = checkWritable(); !s) return s;
    std::vector<bool> mask(columns().size(), false);
    // Holds the constants by column position; the slots of computed fields keep their blank value
    // until the row loop overwrites them.
    Row values = blankRow();
    std::vector<std::pair<size_t, std::unique_ptr<RowExpression>>> computed;
    for (const auto& a : assignments) {
        const int i = findColumn(columns(), a.field);
        if (i < 0) return Result<uint32_t>(ErrorCode::InvalidArgument, "no field " + a.field);
        mask[static_cast<size_t>(i)] = true;
        if (!a.expression.empty()) {
            auto e = compile(a.expression);
            if (!e) return e.status();
            // Computed fields are applied after the constants in each row. If one field is
            // assigned both ways, the expression therefore wins whatever their order in the list;
            // of two constants, the later one wins.
            computed.emplace_back(static_cast<size_t>(i), std::move(*e));
            continue;
        }
        auto v = fitToColumn(columns()[static_cast<size_t>(i)], a.value);
        if (!v) return v.status();
        values.values[static_cast<size_t>(i)] = std::move(*v);
    }
    auto compiled = compileOptional(condition);
    if (!compiled) return compiled.status();
    // Edits still pending in this area are committed first, so the walk and the reads below work
    // on stored rows.
    if (Status s = commit(); !s) return s;
    TableLockScope lock(*this);
    if (Status s = lock.take(fileLocked_, settings_.lockWait); !s) return s;
    // The rows are chosen first (under the lock), then changed: a change of the order's key must
    // not make the walk see a row twice or miss one.
    auto rows = shownRecnos(compiled->get());
    if (!rows) return rows.status();
    Row row, before;
    for (uint32_t r : *rows) {
        if (Status s = store_->read(r, row); !s) return s;
        // The copy is needed only for expressions. With A = 1 and B = 2, assigning A the
        // expression B and B the expression A gives A = 2 and B = 1, because both read `before`.
        if (!computed.empty()) before = row;
        for (size_t i = 0; i < mask.size(); ++i)
            if (mask[i]) row.values[i] = values.values[i];
        for (const auto& [i, e] : computed) {  // every expression sees the row before the change
            auto v = e->evaluate(before, r);
            if (!v) return v.status();
            auto fitted = fitToColumn(columns()[i], *v);
            if (!fitted) return fitted.status();
            row.values[i] = std::move(*fitted);
        }
        // The mask limits the write to the assigned fields, so the others keep what the store
        // holds.
        if (Status s = store_->write(r, row, mask); !s) return s;
    }
    if (Status s = positionEof(); !s) return s;
    return static_cast<uint32_t>(rows->size());
}

// Shared body of deleteFor and recallFor. The record numbers are gathered before any mark changes,
// since a new mark can alter which rows the area shows. The count includes rows that already
// carried the wanted mark.
Result<uint32_t> WorkArea::markFor(std::string_view condition, bool deleted) {
    if (Status s = checkWritable(); !s) return s;
    auto compiled = compileOptional(condition);
    if (!compiled) return compiled.status();
    if (Status s = commit(); !s) return s;
    TableLockScope lock(*this);
    if (Status s = lock.take(fileLocked_, settings_.lockWait); !s) return s;
    auto rows = shownRecnos(compiled->get());
    if (!rows) return rows.status();
    for (uint32_t r : *rows)
        if (Status s = store_->setDeleted(r, deleted); !s) return s;
    if (Status s = positionEof(); !s) return s;
    return static_cast<uint32_t>(rows->size());
}

Result<uint32_t> WorkArea::deleteFor(std::string_view condition) {
    return markFor(condition, true);
}

// Works on shown rows only, so deleted rows are reached just while the area is showing them.
Result<uint32_t> WorkArea::recallFor(std::string_view condition) {
    return markFor(condition, false);
}

}  // namespace kelvora::dbf
