#include "transactions/tables/trx_types.h"

#include <gtest/gtest.h>

#include <set>

namespace kelvora::transactions {
namespace {

struct TypeCase {
    TrxType type;
    const char* stored;  // as trx_type holds it
    int number;          // -1: none
};

const TypeCase kTypes[] = {
    {TrxType::Sale, "Sale  ", 1},    {TrxType::LayAw, "LayAw ", 2},
    {TrxType::LaSale, "LaSale", 3},  {TrxType::LaPmt, "LaPmt ", 4},
    {TrxType::Buy, "Buy   ", 5},     {TrxType::Pawn, "Pawn  ", 6},
    {TrxType::Paymt, "Paymt ", 7},   {TrxType::Redeem, "Redeem", 8},
    {TrxType::Refund, "Refund", 10}, {TrxType::PrPmt, "PrPmt ", 0},
    {TrxType::Scrap, "Scrap ", -1},  {TrxType::Confis, "Confis", -1},
    {TrxType::Delinq, "Delinq", -1}, {TrxType::Fees, "Fees  ", -1},
};

TEST(TrxTypes, NamesArePaddedToSixAndNumbersAreThoseOfTheOpenTransaction) {
    ASSERT_EQ(std::size(kTypes), std::size(allTrxTypes()));
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(storedTrxType(c.type), c.stored);
        EXPECT_EQ(storedTrxType(c.type).size(), 6u);
        EXPECT_EQ(trxTypeFromName(c.stored), c.type);
        EXPECT_EQ(trxTypeFromName(trxTypeName(c.type)), c.type);
        if (c.number < 0) {
            EXPECT_FALSE(trxTypeNumber(c.type).has_value());
        } else {
            EXPECT_EQ(trxTypeNumber(c.type), c.number);
            EXPECT_EQ(trxTypeFromNumber(c.number), c.type);
        }
    }
}

TEST(TrxTypes, UnknownNamesAndNumbersNameNoType) {
    for (const char* name : {"", "      ", "Void  ", "Void", "sale", "Sal", "SaleX", " Sale"})
        EXPECT_FALSE(trxTypeFromName(name).has_value()) << '"' << name << '"';
    for (int number : {-1, 9, 11, 100})
        EXPECT_FALSE(trxTypeFromNumber(number).has_value());
}

TEST(TrxTypes, EveryTypeIsListedOnce) {
    std::set<TrxType> seen(std::begin(allTrxTypes()), std::end(allTrxTypes()));
    EXPECT_EQ(seen.size(), static_cast<size_t>(kTrxTypeCount));
}

}  // namespace
}  // namespace kelvora::transactions
