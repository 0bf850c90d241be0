/*
 * Writes text values into fixed-width record images and adds a table's tags once its rows are in.
 * A step that fails goes to fail, which ends the program, so callers get no error back.
 */
#include "shop_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dbf/session.h"

namespace kelvora::bench {

void fail(const std::string& what, const dbf::Status& status) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), status.message().c_str());
    std::exit(2);
}

std::string numbered(const char* format, long n) {
    // A result longer than 23 characters is cut, the last byte being the terminator.
    char text[24];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

void putField(const dbf::Table& table, std::string& record, const char* field,
              const std::string& value) {
    const dbf::FieldInfo& f = table.field(table.fieldIndex(field));
    // Blanks first, so a shorter value leaves nothing of an earlier one behind.
    std::memset(record.data() + f.offset, ' ', static_cast<size_t>(f.width));
    const size_t n = std::min<size_t>(value.size(), static_cast<size_t>(f.width));
    // In a numeric field of width 8, "42" has n = 2 and starts at 6; other types start at 0.
    const size_t at = f.type == 'N' ? static_cast<size_t>(f.width) - n : 0;
    std::memcpy(record.data() + f.offset + at, value.data(), n);
}

void buildTags(const std::string& folder, const core::TableDefinition& def) {
    dbf::Session session({folder});
    dbf::AreaOpenOptions exclusive;
    exclusive.exclusive = true;
    auto area = session.open(folder + "/" + def.name, exclusive);
    if (!area) fail("open " + def.name, area.status());
    for (const auto& tag : def.tags)
        check("tag " + tag.name, (*area)->store().createTag(
                                     {tag.name, tag.key, tag.forCondition, tag.descending, false}));
    check("close", session.closeAll());
}

}  // namespace kelvora::bench
