#pragma once
// A test's tables by alias: opened in its session on first use, rows appended with their fields.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dbf/session.h"

namespace kelvora::testing {

// The area of `alias`, opened in `db` when it is not open yet. A table that does not open ends the
// test (the exception is reported as its failure): the next step would have nothing to work on.
inline dbf::WorkArea& openArea(dbf::Session& db, const std::string& alias) {
    if (dbf::WorkArea* a = db.area(alias)) return *a;
    auto opened = db.open(alias);
    if (!opened) throw std::runtime_error(alias + ": " + opened.status().message());
    return **opened;
}

// Appends a row with `fields` (marked deleted when asked); its record number, 0 when it failed.
inline uint32_t appendRowWith(dbf::WorkArea& area, const std::vector<dbf::FieldAssignment>& fields,
                              bool deleted = false) {
    auto added = area.appendBlank();
    EXPECT_TRUE(added.ok()) << area.alias() << ": " << added.status().message();
    EXPECT_TRUE(area.replace(fields).ok()) << area.alias();
    if (deleted) {
        EXPECT_TRUE(area.deleteRow().ok()) << area.alias();
    }
    return added.ok() ? *added : 0;
}

}  // namespace kelvora::testing
