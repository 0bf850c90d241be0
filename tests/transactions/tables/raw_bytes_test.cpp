// Category codes are eight raw bytes (zero bytes after the last level) and the "Fees" row's item
// number is the byte 160: both must come back exactly from the table, its tags, a cursor copy and
// copies into other tables.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dbf/field_codec.h"
#include "support/shop_tables.h"
#include "transactions/tables/inventory_tables.h"
#include "transactions/tables/item_numbers.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {
namespace {

using dbf::Value;

const std::string kHighCategory{"\x21\xFF\x80\xA0\x01\0\0\0", 8};
const std::string kFeesMemo = "Pawn Paymt Fees:\r\nStorage fee        12.50";

struct HistoryRow {
    std::string itemNo;
    std::string category;
};

// Row 1 is the "Fees" row, rows 2 and 3 items of the same transaction, one with a high-byte
// category and one with a blank category (which must stay apart from the zero bytes).
const std::vector<HistoryRow>& rows() {
    static const std::vector<HistoryRow> r = {{std::string(kFeesItem), std::string(kFeesCategory)},
                                              {"0000150", kHighCategory},
                                              {"0000151", std::string(8, ' ')}};
    return r;
}

void appendRows(dbf::WorkArea& history) {
    for (const auto& r : rows()) {
        ASSERT_OK(history.appendBlank());
        const bool fees = r.itemNo == kFeesItem;
        ASSERT_OK(history.replace(
            {{"ITEM_NO", Value::character(r.itemNo)},
             {"CATEGORY", Value::character(r.category)},
             {"TRX_NO", Value::character("000123")},
             {"TRX_TYPE", Value::character(storedTrxType(fees ? TrxType::Fees : TrxType::Paymt))},
             {"MEMO", Value::character(fees ? kFeesMemo : "")},
             {"AMOUNT", Value::number(12.5)}}));
    }
}

// Both rows as the record file holds them, read without any layer above the table.
void expectRawRows(const std::string& path) {
    SCOPED_TRACE(path);
    auto table = dbf::Table::open(path);
    ASSERT_OK(table);
    ASSERT_EQ(table->recordCount().value(), rows().size());
    const int item = table->fieldIndex("ITEM_NO");
    const int category = table->fieldIndex("CATEGORY");
    const int memo = table->fieldIndex("MEMO");
    std::string rec(table->recordLength(), '\0');
    for (uint32_t r = 1; r <= rows().size(); ++r) {
        ASSERT_OK(table->readRecord(r, rec.data()));
        EXPECT_EQ(dbf::fieldBytes(table->field(item), rec.data()), rows()[r - 1].itemNo) << r;
        EXPECT_EQ(dbf::fieldBytes(table->field(category), rec.data()), rows()[r - 1].category) << r;
        auto text = table->readMemo(rec.data(), memo);
        ASSERT_OK(text);
        EXPECT_EQ(*text, r == 1 ? kFeesMemo : "") << r;
    }
    ASSERT_OK(table->close());
}

void expectAreaRows(dbf::WorkArea& area) {
    SCOPED_TRACE(area.alias());
    ASSERT_OK(area.setOrder(""));
    ASSERT_OK(area.goTop());
    for (const auto& r : rows()) {
        ASSERT_FALSE(area.eof());
        EXPECT_EQ(area.field("ITEM_NO")->bytes(), r.itemNo);
        EXPECT_EQ(area.field("CATEGORY")->bytes(), r.category);
        ASSERT_OK(area.skip());
    }
    EXPECT_TRUE(area.eof());
}

class RawBytes : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* sub : {"a", "b"})
            std::filesystem::create_directory(dir_ / sub);
        ASSERT_OK(shoptest::createTable(dir_ / "a", historyTable()));
        ASSERT_OK(shoptest::createTable(dir_ / "b", historyTable()));
    }
    shoptest::TempDir dir_;
    dbf::Session session_;
};

TEST_F(RawBytes, FeesItemAndBinaryCategoriesRoundTripThroughTableTagsCursorAndCopies) {
    auto opened = session_.open(dir_ / "a/HISTORY");
    ASSERT_OK(opened);
    dbf::WorkArea& history = **opened;
    appendRows(history);
    expectAreaRows(history);

    // The tags find the rows by their exact bytes.
    ASSERT_OK(history.setOrder("item_no"));
    EXPECT_TRUE(history.seek(Value::character(std::string(kFeesItem))).value());
    EXPECT_EQ(history.recno(), 1u);
    ASSERT_OK(history.setOrder("category"));
    EXPECT_TRUE(history.seek(Value::character(std::string(kFeesCategory))).value());
    EXPECT_EQ(history.recno(), 1u);
    EXPECT_TRUE(history.seek(Value::character(kHighCategory)).value());
    EXPECT_EQ(history.recno(), 2u);
    EXPECT_TRUE(history.seek(Value::character(std::string(8, ' '))).value());
    EXPECT_EQ(history.recno(), 3u);
    // Zero bytes sort before blanks, and before every category code.
    ASSERT_OK(history.goTop());
    EXPECT_EQ(history.recno(), 1u);
    // The "Fees" row sorts after the items of its transaction.
    ASSERT_OK(history.setOrder("hist1"));
    ASSERT_OK(history.goTop());
    EXPECT_EQ(history.recno(), 2u);
    ASSERT_OK(history.skip());
    EXPECT_EQ(history.recno(), 3u);
    ASSERT_OK(history.skip());
    EXPECT_EQ(history.recno(), 1u);

    // Into a cursor of the same layout.
    auto cursor = session_.createCursorLike("HistCopy", history);
    ASSERT_OK(cursor);
    ASSERT_OK(history.setOrder(""));
    ASSERT_OK(history.goTop());
    while (!history.eof()) {
        ASSERT_OK((*cursor)->appendRow(history.row()));
        ASSERT_OK(history.skip());
    }
    expectAreaRows(**cursor);

    // From the cursor into another HISTORY table.
    dbf::AreaOpenOptions options;
    options.alias = "HIST2";
    auto other = session_.open(dir_ / "b/HISTORY", options);
    ASSERT_OK(other);
    ASSERT_OK((*cursor)->goTop());
    while (!(*cursor)->eof()) {
        ASSERT_OK((*other)->appendRow((*cursor)->row()));
        ASSERT_OK((*cursor)->skip());
    }
    ASSERT_OK((*other)->setOrder("item_no"));
    EXPECT_TRUE((*other)->seek(Value::character(std::string(kFeesItem))).value());
    expectAreaRows(**other);
    ASSERT_OK(session_.closeAll());

    expectRawRows(dir_ / "a/HISTORY.DBF");
    expectRawRows(dir_ / "b/HISTORY.DBF");

    // The table engine's own copy and append by name.
    {
        auto table = dbf::Table::open(dir_ / "a/HISTORY");
        ASSERT_OK(table);
        ASSERT_OK(table->copyTo(dir_ / "COPY"));
        ASSERT_OK(table->close());
    }
    expectRawRows(dir_ / "COPY.DBF");

    // The independent reader sees the same bytes (its dump: C fields as hex without trailing
    // blanks, see interop.py).
    int exitCode = -1;
    const std::string dump = shoptest::runCommand(
        "/usr/bin/python3 '" + std::string(KELVORA_SOURCE_DIR) +
            "/tests/platform/dbf/interop.py' read '" + (dir_ / "b/HISTORY.DBF") + "'",
        exitCode);
    ASSERT_EQ(exitCode, 0) << dump;
    // Entries 5 and 6 after the deleted mark are item_no and category.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a0", "0000000000000000"}, {"30303030313530", "21ff80a001000000"}, {"30303030313531", ""}};
    std::vector<std::pair<std::string, std::string>> got;
    size_t start = 0;
    while (start < dump.size()) {
        const size_t end = dump.find('\n', start);
        std::vector<std::string> parts;
        std::string line = dump.substr(start, end - start);
        for (size_t p = 0; p != std::string::npos;) {
            const size_t bar = line.find('|', p);
            parts.push_back(line.substr(p, bar == std::string::npos ? bar : bar - p));
            p = bar == std::string::npos ? bar : bar + 1;
        }
        if (parts.size() > 6) got.emplace_back(parts[5], parts[6]);
        start = end == std::string::npos ? dump.size() : end + 1;
    }
    EXPECT_EQ(got, expected) << dump;
}

}  // namespace
}  // namespace kelvora::transactions
