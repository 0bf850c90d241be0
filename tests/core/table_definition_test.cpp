/*
 * Checks the text form of a table's index tags, in both directions, and the catalogue that looks
 * up table definitions by name. No table files are needed.
 */
#include "core/table_definition.h"

#include <gtest/gtest.h>

namespace kelvora::core {
namespace {

TEST(TagList, TextRoundTripsNameKeyKindAndFilter) {
    std::vector<TagDefinition> tags = {
        {"HIST1", "trx_no+item_no", "", dbf::CdxTagKind::None, false},
        {"LIVE", "name", "!DELETED()", dbf::CdxTagKind::Unique, false},
        {"ODD", "x", "a;b", dbf::CdxTagKind::Candidate, false},
    };
    const std::string text = tagListText(tags);
    // Tags are separated by a carriage return and parts by semicolons. The filter comes last and
    // runs to the end of its tag, so "a;b" needs no escaping.
    EXPECT_EQ(text, "HIST1;trx_no+item_no;;\rLIVE;name;UNIQUE;!DELETED()\rODD;x;CANDIDATE;a;b");
    auto back = parseTagList(text);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].name, "LIVE");
    EXPECT_EQ(back[1].kind, dbf::CdxTagKind::Unique);
    EXPECT_EQ(back[1].forCondition, "!DELETED()");
    EXPECT_EQ(back[2].forCondition, "a;b");
    // A line without separators is dropped, and a line feed after the carriage return is accepted,
    // which leaves only tag A.
    EXPECT_TRUE(parseTagList("broken line\r\nA;k;;").size() == 1);
}

TEST(TableCatalog, FindsByNameInAnyCaseAndReplaces) {
    TableCatalog catalog;
    catalog.add({"MERCH", {{"ITEM_NO", 'C', 7, 0}}, {}, TableHome::DataFolder});
    catalog.add({"merch", {{"ITEM_NO", 'C', 7, 0}, {"QTY", 'N', 7, 0}}, {}, TableHome::DataFolder});
    ASSERT_NE(catalog.find("Merch"), nullptr);
    EXPECT_EQ(catalog.find("MERCH")->fields.size(), 2u);
    EXPECT_EQ(catalog.all().size(), 1u);
    EXPECT_EQ(catalog.find("PAWN"), nullptr);
}

}  // namespace
}  // namespace kelvora::core
