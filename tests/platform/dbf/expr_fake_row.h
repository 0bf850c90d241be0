/*
 * Lets an expression be compiled and evaluated against values held in memory, with no table on
 * disk. add() appends to two parallel lists, fields and values; binder() gives the compiler the
 * field list, and field() later uses the slot's index to read the value list, so both must keep
 * the same order. Settings, variables, deleted flag, record number and date are public and read on
 * each call, so a test may change them between two evaluations of one compiled expression.
 */
#pragma once
// A tiny work area for expression tests: named fields with values, a deleted flag, a record
// number, program variables and session settings.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dbf/expression.h"

namespace kelvora::dbf::testing {

inline Value C(std::string s) {
    return Value::character(std::move(s));
}
inline Value N(double n) {
    return Value::number(n);
}
inline Value L(bool b) {
    return Value::logical(b);
}
inline Value D(int y, int m, int d) {
    return Value::date(Date::fromYmd(y, m, d));
}
inline Value T(int y, int m, int d, int hh, int mm, int ss) {
    // The time of day is held as milliseconds since midnight: 14:30:00 becomes (14 * 60 + 30) * 60
    // * 1000 = 52200000.
    return Value::dateTime(DateTime{Date::fromYmd(y, m, d).jd, ((hh * 60 + mm) * 60 + ss) * 1000});
}

class FakeRow final : public EvalContext {
  public:
    explicit FakeRow(std::string alias = {}) : alias_(std::move(alias)) {}

    FakeRow& add(std::string name, char type, int width, int decimals, Value value) {
        fields_.push_back(FieldListBinder::Field{std::move(name), type, width, decimals});
        values_.push_back(std::move(value));
        // The cached binder was built from the earlier field list, so it is dropped here; a
        // reference taken from binder() before this call no longer holds.
        binder_.reset();
        return *this;
    }
    [[nodiscard]] const Binder& binder() {
        if (!binder_) binder_ = std::make_unique<FieldListBinder>(fields_, alias_);
        return *binder_;
    }
    Value& at(const std::string& name) {
        for (size_t i = 0; i < fields_.size(); ++i)
            if (sameName(fields_[i].name, name)) return values_[i];
        throw std::out_of_range(name);
    }

    void field(const FieldSlot& slot, Value& out) const override {
        const Value& v = values_.at(static_cast<size_t>(slot.index));
        if (v.type() == ValueType::Character) {
            setCharacter(out, v.bytes());
        } else {
            out = v;
        }
    }
    bool deleted() const override { return deleted_; }
    int64_t recno() const override { return recno_; }
    bool variable(std::string_view lowerName, Value& out) const override {
        auto it = variables.find(std::string(lowerName));
        if (it == variables.end()) return false;
        if (it->second.type() == ValueType::Character) {
            setCharacter(out, it->second.bytes());
        } else {
            out = it->second;
        }
        return true;
    }
    const EvalSettings& settings() const override { return settingsValue; }
    Date today() const override { return todayValue; }

    bool deleted_ = false;
    int64_t recno_ = 1;
    std::map<std::string, Value> variables;  // lower-case names
    EvalSettings settingsValue;
    Date todayValue = Date::fromYmd(2024, 3, 5);

  private:
    std::string alias_;
    std::vector<FieldListBinder::Field> fields_;
    std::vector<Value> values_;
    std::unique_ptr<FieldListBinder> binder_;
};

// The row most tests use.
inline FakeRow sampleRow() {
    FakeRow row;
    // add() does not pad, so text is written at full width: name has ten characters and LEN(name)
    // gives 10. The names date, recno and andy overlap with DATE(), RECNO() and the operator AND,
    // which the parser must tell apart.
    row.add("name", 'C', 10, 0, C("Smith     "))
        .add("qty", 'N', 7, 0, N(3))
        .add("price", 'N', 8, 2, N(12.5))
        .add("due", 'D', 8, 0, Value::date(Date{}))
        .add("a_date", 'D', 8, 0, D(2024, 2, 28))
        .add("stamp", 'T', 8, 0, T(2024, 3, 5, 14, 30, 0))
        .add("flag", 'L', 1, 0, L(true))
        .add("memo", 'M', 4, 0, C(""))
        .add("category", 'C', 8, 0, C(std::string("\x21\x05\0\0\0\0\0\0", 8)))
        .add("date", 'D', 8, 0, D(2023, 12, 31))
        .add("recno", 'N', 9, 0, N(77))
        .add("andy", 'N', 3, 0, N(1));
    return row;
}

}  // namespace kelvora::dbf::testing
