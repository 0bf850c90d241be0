// VENDORS as created from its definition: the 24 fields the bills address by position, the rest
// behind them, and the tags the pickers and searches use.

#include "records/vendors_table.h"

#include <gtest/gtest.h>

#include "support/shop_tables.h"

namespace kelvora::records {
namespace {

using dbf::Value;

// Checks the definition returned by vendorsTable() first as plain data and then as a working
// table. The two field tests cut the field list at kPositionalFields, so between them they pin
// every field in order, and a field inserted ahead of the cut fails them. The tag test reads the
// definition back through the catalogue that registerTables fills. The last test creates the table
// in a temporary folder, appends three rows and walks them under several tags, comparing record
// numbers.
TEST(VendorsTable, OpensWithEveryTagAndBothReadersSeeTheDefinedLayout) {
    shoptest::expectCreatedAsDefined(vendorsTable());
}

TEST(VendorsTable, TheFirstTwentyFourFieldsKeepTheirPositions) {
    const std::vector<dbf::FieldSpec> expected = {
        {"R_TRACE_", 'C', 7, 0},   {"VEND_NO", 'N', 6, 0},     {"LNAME", 'C', 30, 0},
        {"FNAME", 'C', 20, 0},     {"MI", 'C', 1, 0},          {"COMPANY", 'C', 30, 0},
        {"ADDRESS1", 'C', 30, 0},  {"ADDRESS2", 'C', 30, 0},   {"CITY", 'C', 20, 0},
        {"STATE_PROV", 'C', 3, 0}, {"POSTAL_ZIP", 'C', 10, 0}, {"PHONE_NO1", 'C', 17, 0},
        {"PHONE_NO2", 'C', 17, 0}, {"ID1", 'C', 25, 0},        {"ID2", 'C', 25, 0},
        {"DOB", 'D', 8, 0},        {"B_PLACE", 'C', 20, 0},    {"SEX", 'C', 1, 0},
        {"RACE", 'C', 1, 0},       {"HEIGHT", 'N', 4, 2},      {"WEIGHT", 'N', 3, 0},
        {"HAIR_CLR", 'N', 1, 0},   {"EYE_CLR", 'N', 1, 0},     {"MARKS", 'C', 20, 0},
    };
    // Ties the list above to the constant, because the slices here and in the next test are cut by
    // kPositionalFields and not by the list's length.
    ASSERT_EQ(expected.size(), static_cast<size_t>(kPositionalFields));
    const auto def = vendorsTable();
    // Has to stop the test here: with fewer fields, the end iterator of the slice below would lie
    // past the end of the vector.
    ASSERT_GE(def.fields.size(), expected.size());
    std::vector<dbf::FieldSpec> first(def.fields.begin(), def.fields.begin() + kPositionalFields);
    // layoutText upper-cases the names, so letter case may differ, but order, type, width and
    // decimals may not.
    EXPECT_EQ(shoptest::layoutText(first), shoptest::layoutText(expected));
    // No memo among them: the bill codes count only the non-memo fields.
    for (const auto& f : first)
        EXPECT_NE(f.type, 'M') << f.name;
}

TEST(VendorsTable, TheFurtherFieldsFollowThePositionalOnes) {
    const std::vector<dbf::FieldSpec> expected = {
        {"FFL", 'C', 25, 0},      {"VEND_NOTES", 'M', 4, 0}, {"ACTIVE", 'N', 4, 0},
        {"REDEEMED", 'N', 4, 0},  {"DELINQUENT", 'N', 4, 0}, {"BUY_ONLY", 'N', 4, 0},
        {"LAST_DATE", 'D', 8, 0}, {"LAST_TTYPE", 'C', 6, 0},
    };
    const auto def = vendorsTable();
    std::vector<dbf::FieldSpec> rest(def.fields.begin() + kPositionalFields, def.fields.end());
    // This is the whole remainder, so a field appended to the definition fails here until it is
    // listed above.
    EXPECT_EQ(shoptest::layoutText(rest), shoptest::layoutText(expected));
}

TEST(VendorsTable, TagsAndRegistration) {
    core::TableCatalog catalog;
    registerTables(catalog);
    const core::TableDefinition* def = catalog.find("vendors");
    ASSERT_NE(def, nullptr);
    std::vector<std::pair<std::string, std::string>> tags;
    for (const auto& t : def->tags) {
        tags.emplace_back(t.name, t.key);
        EXPECT_EQ(t.kind, dbf::CdxTagKind::None);
        // Without a condition no row is left out of a tag, which is why each walk in the next test
        // expects all three records.
        EXPECT_TRUE(t.forCondition.empty());
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"vend_no", "vend_no"},
        {"lname", "lname"},
        {"LFNAME", "lname+fname"},
        {"phone_no1", "phone_no1"},
        {"postal_zip", "postal_zip"}};
    // Compares tag order too, and the exact letter case of names and keys.
    EXPECT_EQ(tags, expected);
}

// LFNAME orders by last name, then first name; vend_no is a numeric key.
TEST(VendorsTable, OrdersOfTheTags) {
    // Declared before the session so that it is destroyed after it, and the folder is removed only
    // once the session is gone.
    shoptest::TempDir dir;
    ASSERT_OK(shoptest::createTable(dir.path(), vendorsTable()));
    dbf::Session session({dir.path()});
    auto opened = session.open("VENDORS");
    ASSERT_OK(opened);
    dbf::WorkArea& vendors = **opened;
    struct Person {
        double number;
        const char* lname;
        const char* fname;
    };
    // The rows become records 1, 2 and 3 in this order. The numbers are picked to tell key types
    // apart: as left-aligned text they would sort 1000, 200, 30 (records 1, 2, 3), as numbers 30,
    // 200, 1000 (records 3, 2, 1).
    for (const Person& p : std::vector<Person>{
             {1000, "SMITH", "ANNA"}, {200, "BROWN", "ZOE"}, {30, "SMITH", "ADAM"}}) {
        ASSERT_OK(vendors.appendBlank());
        ASSERT_OK(vendors.replace({{"R_TRACE_", Value::character(kVendorsMarker)},
                                   {"VEND_NO", Value::number(p.number)},
                                   {"LNAME", Value::character(p.lname)},
                                   {"FNAME", Value::character(p.fname)}}));
    }
    // Walks the table from top to end under one tag and returns the record numbers met. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value. The tag stays
    // selected afterwards, with the position at end of file.
    auto orderOf = [&](const char* tag) {
        std::vector<uint32_t> recnos;
        EXPECT_OK(vendors.setOrder(tag));
        EXPECT_OK(vendors.goTop());
        while (!vendors.eof()) {
            recnos.push_back(vendors.recno());
            EXPECT_OK(vendors.skip());
        }
        return recnos;
    };
    // BROWN comes first, then SMITH ADAM (record 3) before SMITH ANNA (record 1), although ANNA
    // was appended earlier.
    EXPECT_EQ(orderOf("LFNAME"), (std::vector<uint32_t>{2, 3, 1}));
    EXPECT_EQ(orderOf("vend_no"), (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(orderOf("VEND_NO"), (std::vector<uint32_t>{3, 2, 1}));
    ASSERT_NE(vendors.order(), nullptr);
    // Looks at the tag left selected by the orderOf call just above, so it must stay ahead of the
    // lname walk.
    EXPECT_EQ(vendors.order()->keyType(), dbf::ValueType::Numeric);
    // Both SMITH rows have the same key here, and equal keys come in record order: 1, then 3.
    EXPECT_EQ(orderOf("lname"), (std::vector<uint32_t>{2, 1, 3}));
    // The walk ended at end of file, so a record has to be chosen before a field can be read.
    ASSERT_OK(vendors.goTo(1));
    EXPECT_EQ(vendors.field(0)->bytes(), kVendorsMarker);
}

}  // namespace
}  // namespace kelvora::records
