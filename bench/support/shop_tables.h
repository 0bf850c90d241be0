#pragma once
// Shop tables at size for the benchmarks: rows written straight into the record file, then the
// definition's tags built once over them (far faster than appending through an indexed area).

#include <functional>
#include <string>

#include "core/table_definition.h"
#include "platform/dbf/status.h"
#include "platform/dbf/table.h"

namespace kelvora::bench {

// Reports the failed step on stderr and ends the program with status 2.
[[noreturn]] void fail(const std::string& what, const dbf::Status& status);
inline void check(const std::string& what, const dbf::Status& status) {
    if (!status) fail(what, status);
}

// `n` through a printf format, e.g. numbered("%06ld", 42) == "000042".
std::string numbered(const char* format, long n);

using Put = std::function<void(const char*, const std::string&)>;

// Writes `value` into `field` of a record image: numbers right-aligned, text left-aligned,
// both cut to the field's width.
void putField(const dbf::Table& table, std::string& record, const char* field,
              const std::string& value);

// Builds the definition's tags over the closed table in `folder`.
void buildTags(const std::string& folder, const core::TableDefinition& def);

// A new table of `rows` rows, row i filled by fill(i, put) with put(field, text), then its tags.
template <typename Fill>
void buildTable(const std::string& folder, const core::TableDefinition& def, long rows, Fill fill) {
    auto table = dbf::Table::create(folder + "/" + def.name, def.fields);
    if (!table) fail("create " + def.name, table.status());
    for (long i = 0; i < rows; ++i) {
        std::string record = table->blankRecord();
        fill(i, [&](const char* field, const std::string& value) {
            putField(*table, record, field, value);
        });
        if (auto added = table->appendRecord(record.data()); !added)
            fail("append " + def.name, added.status());
    }
    check("close", table->close());
    buildTags(folder, def);
}

}  // namespace kelvora::bench
