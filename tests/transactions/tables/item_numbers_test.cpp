#include "transactions/tables/item_numbers.h"

#include <gtest/gtest.h>

namespace kelvora::transactions {
namespace {

struct ItemCase {
    std::string itemNo;
    ItemKind digits;        // with digits-only numbering
    ItemKind alphanumeric;  // with letters switched on
    bool house;
    bool countsStock;
};

const ItemCase kItems[] = {
    {"0000000", ItemKind::Unnumbered, ItemKind::Unnumbered, false, false},
    {"0000001", ItemKind::MiscSales, ItemKind::MiscSales, false, false},
    {"0000002", ItemKind::House, ItemKind::House, true, false},
    {"0000050", ItemKind::House, ItemKind::House, true, false},
    {"0000099", ItemKind::House, ItemKind::House, true, false},
    {"0000100", ItemKind::Real, ItemKind::Real, false, true},
    {"0000150", ItemKind::Real, ItemKind::Real, false, true},
    {"9999999", ItemKind::Real, ItemKind::Real, false, true},
    // Letters sort after digits: the successor of 0000099 with letters on is a real item.
    {"000009A", ItemKind::Invalid, ItemKind::Real, false, true},
    {"00000A0", ItemKind::Invalid, ItemKind::Real, false, true},
    {std::string(kFeesItem), ItemKind::Fees, ItemKind::Fees, false, false},
    {"\xA0", ItemKind::Fees, ItemKind::Fees, false, false},
    {"000015", ItemKind::Invalid, ItemKind::Invalid, false, false},
    {"00001500", ItemKind::Invalid, ItemKind::Invalid, false, false},
    {"000015a", ItemKind::Invalid, ItemKind::Invalid, false, false},
    {"       ", ItemKind::Invalid, ItemKind::Invalid, false, false},
    {" 000150", ItemKind::Invalid, ItemKind::Invalid, false, false},
};

TEST(ItemNumbers, RangesAndValidity) {
    for (const ItemCase& c : kItems) {
        SCOPED_TRACE('"' + c.itemNo + '"');
        EXPECT_EQ(classifyItemNo(c.itemNo, Numbering::Digits), c.digits);
        EXPECT_EQ(classifyItemNo(c.itemNo, Numbering::Alphanumeric), c.alphanumeric);
        EXPECT_EQ(isHouseItem(c.itemNo), c.house);
        EXPECT_EQ(countsStock(c.itemNo), c.countsStock);
    }
}

TEST(ItemNumbers, FeesCodesAreTheRawBytes) {
    ASSERT_EQ(kFeesItem.size(), 7u);
    EXPECT_EQ(static_cast<unsigned char>(kFeesItem[0]), 160);
    EXPECT_EQ(kFeesItem.substr(1), "      ");
    ASSERT_EQ(kFeesCategory.size(), 8u);
    for (char c : kFeesCategory)
        EXPECT_EQ(c, '\0');
}

TEST(ItemNumbers, NumbersAreLeftFilledWithZeros) {
    EXPECT_EQ(itemNoOf(0), "0000000");
    EXPECT_EQ(itemNoOf(50), "0000050");
    EXPECT_EQ(itemNoOf(9999999), "9999999");
    EXPECT_FALSE(itemNoOf(10000000).has_value());
}

struct TrxCase {
    std::string trxNo;
    bool digits;
    bool alphanumeric;
    bool unnumbered;
    bool empty;
};

const TrxCase kTrx[] = {
    {"000000", true, true, true, false},    {"000001", true, true, false, false},
    {"999999", true, true, false, false},   {"00000Z", false, true, false, false},
    {"      ", false, false, false, true},  {"", false, false, false, true},
    {"00001", false, false, false, false},  {"0000001", false, false, false, false},
    {"00000z", false, false, false, false}, {"00 001", false, false, false, false},
};

TEST(TransactionNumbers, Validity) {
    for (const TrxCase& c : kTrx) {
        SCOPED_TRACE('"' + c.trxNo + '"');
        EXPECT_EQ(isWellFormedTrxNo(c.trxNo, Numbering::Digits), c.digits);
        EXPECT_EQ(isWellFormedTrxNo(c.trxNo, Numbering::Alphanumeric), c.alphanumeric);
        EXPECT_EQ(isUnnumberedTrx(c.trxNo), c.unnumbered);
        EXPECT_EQ(isEmptyTrxNo(c.trxNo), c.empty);
    }
    EXPECT_EQ(kNoTrxNumber.size(), 6u);
    EXPECT_TRUE(isEmptyTrxNo(kNoTrxNumber));
}

}  // namespace
}  // namespace kelvora::transactions
