#pragma once
// Test helpers for the shop's table definitions: create a table with its structural index from a
// definition, and compare what the engine and the independent python3-dbf reader find in it. For
// the tests of core and the layers above (they link core).

#include <gtest/gtest.h>

#include <string>

#include "core/shop_folders.h"
#include "core/table_definition.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/dbf/table_test_support.h"
#include "support/run_command.h"

namespace kelvora::shoptest {

using dbf::testing::TempDir;

// Creates the table in `folder` with its structural index, as a new shop's tables are made.
inline dbf::Status createTable(const std::string& folder, const core::TableDefinition& def) {
    return core::createTable(QString::fromStdString(folder), def);
}

// The layout as layout.py prints it: "NAME TYPE WIDTH DECIMALS" per field.
inline std::string layoutText(const std::vector<dbf::FieldSpec>& fields) {
    std::string out;
    for (const auto& f : fields)
        out += dbf::upperAscii(f.name) + " " + f.type + " " + std::to_string(f.width) + " " +
               std::to_string(f.decimals) + "\n";
    return out;
}

using ::kelvora::testing::runCommand;

// The record layout of the table file at `path` as python3-dbf reads it.
inline std::string pythonLayout(const std::string& path) {
    const std::string script = std::string(KELVORA_SOURCE_DIR) + "/tests/support/layout.py";
    int exitCode = -1;
    std::string out = runCommand("/usr/bin/python3 '" + script + "' '" + path + "'", exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    return out;
}

// Creates the table, then checks it opens with every tag in the definition's order and keys, and
// that both readers see the defined fields (names, types, widths, decimals, order).
inline void expectCreatedAsDefined(const core::TableDefinition& def) {
    SCOPED_TRACE(def.name);
    TempDir dir;
    ASSERT_OK(createTable(dir.path(), def));

    dbf::Session session({dir.path()});
    auto area = session.open(def.name);
    ASSERT_OK(area);
    const auto tags = (*area)->store().tags();
    ASSERT_EQ(tags.size(), def.tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        EXPECT_TRUE(dbf::sameName(tags[i].name, def.tags[i].name)) << tags[i].name;
        EXPECT_TRUE(dbf::sameName(tags[i].keyText, def.tags[i].key)) << tags[i].keyText;
        EXPECT_EQ(tags[i].forText, def.tags[i].forCondition);
        EXPECT_OK((*area)->setOrder(def.tags[i].name));
    }
    auto path = session.findTableFile(def.name);
    ASSERT_OK(path);
    ASSERT_OK(session.closeAll());

    auto table = dbf::Table::open(*path);
    ASSERT_OK(table);
    EXPECT_TRUE(table->header().hasStructuralIndex());
    EXPECT_EQ(layoutText(table->structure()), layoutText(def.fields));
    ASSERT_OK(table->close());
    EXPECT_EQ(pythonLayout(*path), layoutText(def.fields));
}

}  // namespace kelvora::shoptest
