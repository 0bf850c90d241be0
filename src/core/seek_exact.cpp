/*
 * Runs one seek under a chosen exact setting; check may throw, so restoring first keeps the
 * session's own setting intact.
 */
#include "core/seek_exact.h"

#include "core/record_fields.h"

namespace kelvora::core {

bool seekExact(dbf::SessionSettings& settings, dbf::WorkArea& area, const dbf::Value& key,
               bool exact) {
    const bool saved = settings.exact;
    settings.exact = exact;
    auto found = area.seek(key);
    settings.exact = saved;
    check(found.status());
    return *found;
}

}  // namespace kelvora::core
