/*
 * Encodes typed values into record images, appends them, and reopens the closed table exclusively
 * to create its tags. Each failed step is printed and passed up as false, so the caller decides
 * how to end.
 */
#include "value_tables.h"

#include <cstdio>

#include "platform/dbf/field_codec.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"

namespace kelvora::bench {

std::string digits(uint32_t n, int width) {
    std::string s = std::to_string(n);
    // The size test comes first because width - s.size() is unsigned: digits(42, 6) adds four
    // zeros, but a longer number would wrap to a huge count.
    return s.size() >= static_cast<size_t>(width) ? s : std::string(width - s.size(), '0') + s;
}

bool buildValueTable(const std::string& folder, const core::TableDefinition& def, uint32_t rows,
                     const ValueFill& fill, const ValueTableOptions& options) {
    const auto check = [&](bool ok, const char* what) {
        if (!ok) std::fprintf(stderr, "%s: %s failed\n", options.program, what);
        return ok;
    };
    auto t = dbf::Table::create(folder + "/" + def.name, def.fields);
    if (!check(t.ok(), "create")) return false;
    const dbf::TableHeader& h = t->header();
    const std::string blank = t->blankRecord();
    std::string record;
    for (uint32_t r = 1; r <= rows; ++r) {
        // Starting from the blank image drops the values and the '*' of the row before.
        record = blank;
        bool ok = true;
        fill(r, [&](const char* field, dbf::Value v) {
            for (const dbf::FieldInfo& f : h.fields)
                if (dbf::sameName(f.name, field)) {
                    // After one failed value, && skips the later ones; the row is then reported
                    // and not appended.
                    ok = ok && setFieldValue(h, f, record.data(), v).ok();
                    return;
                }
            ok = false;
        });
        // The record's first byte is its deletion mark; rows 97, 194 and so on get it.
        if (options.someDeleted && r % 97 == 0) record[0] = '*';
        if (!check(ok, def.name.c_str()) || !check(t->appendRecord(record.data()).ok(), "append"))
            return false;
    }
    if (!check(t->close().ok(), "close")) return false;
    if (def.tags.empty()) return true;
    dbf::Session session({folder});
    dbf::AreaOpenOptions exclusive;
    exclusive.exclusive = true;
    auto a = session.open(def.name, exclusive);
    if (!check(a.ok(), "open")) return false;
    for (const auto& tag : def.tags)
        if (!check((*a)->store()
                       .createTag({tag.name, tag.key, tag.forCondition, tag.descending,
                                   tag.kind != dbf::CdxTagKind::None})
                       .ok(),
                   "tag"))
            return false;
    return check(session.closeAll().ok(), "close");
}

}  // namespace kelvora::bench
