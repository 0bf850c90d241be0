#pragma once
// Shop tables at size from typed values: each row's record image encoded field by field, then the
// definition's tags built once over the closed table.

#include <cstdint>
#include <functional>
#include <string>

#include "core/table_definition.h"
#include "platform/dbf/value.h"

namespace kelvora::bench {

// `n` in `width` digits, zeros in front (never cut).
std::string digits(uint32_t n, int width);

using SetValue = std::function<void(const char* field, dbf::Value value)>;
using ValueFill = std::function<void(uint32_t r, const SetValue& set)>;

struct ValueTableOptions {
    const char* program = "bench";  // names the program in "<program>: <step> failed"
    bool someDeleted = false;       // every 97th row marked deleted
};

// A new table of rows 1 .. `rows`, row r filled by fill(r, set). On a failure reports the step on
// stderr and returns false.
bool buildValueTable(const std::string& folder, const core::TableDefinition& def, uint32_t rows,
                     const ValueFill& fill, const ValueTableOptions& options);

}  // namespace kelvora::bench
