#pragma once
// Record variables: values named like fields, copied between the program and rows by field name.
//
// - load(area): every field of the current row (memos included) into a variable of its name.
// - blankFor(columns): a blank variable for every field of a layout (a new, empty edit).
// - gather(area, record): the current row takes every field that has a variable of its name (or
//   only the named subset); one write under one automatic lock, buffered like any replace.
// - appendFrom(area, record, overrides): a new row takes every field that has a variable (or an
//   override) of its name; any other field starts empty. Overrides do not change the record.
// - appendCopyOf(target, source, overrides): a row of one table appended to another by field names;
//   text is cut to the target's widths.

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/workarea.h"

namespace kelvora::dbf {

class Record {
  public:
    // Names are matched case-insensitively; a later set() of the same name replaces the value.
    void set(std::string_view name, Value value);
    [[nodiscard]] const Value* find(std::string_view name) const noexcept;
    [[nodiscard]] bool has(std::string_view name) const noexcept { return find(name) != nullptr; }
    bool erase(std::string_view name);
    [[nodiscard]] size_t size() const noexcept { return entries_.size(); }
    [[nodiscard]] const std::vector<std::pair<std::string, Value>>& entries() const noexcept {
        return entries_;
    }

    void load(const WorkArea& area);
    void blankFor(const std::vector<ColumnInfo>& columns);

  private:
    std::vector<std::pair<std::string, Value>> entries_;  // few names; kept in insertion order
};

// `only` empty: every field with a variable; otherwise just those fields (each must be a field).
[[nodiscard]] Status gather(WorkArea& area, const Record& record,
                            const std::vector<std::string>& only = {});
// Like gather, but every field with a variable except the `excluded` ones.
[[nodiscard]] Status gatherExcept(WorkArea& area, const Record& record,
                                  const std::vector<std::string>& excluded);
[[nodiscard]] Result<uint32_t> appendFrom(WorkArea& area, const Record& record,
                                          const Record& overrides = {});
[[nodiscard]] Result<uint32_t> appendCopyOf(WorkArea& target, const WorkArea& source,
                                            const Record& overrides = {});

}  // namespace kelvora::dbf
