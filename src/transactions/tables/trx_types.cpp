#include "transactions/tables/trx_types.h"

#include "core/library_text.h"

namespace kelvora::transactions {

namespace {

struct TypeCode {
    TrxType type;
    std::string_view name;
    int number;  // -1: none
};

constexpr TypeCode kCodes[kTrxTypeCount] = {
    {TrxType::Sale, "Sale", 1},      {TrxType::LayAw, "LayAw", 2},
    {TrxType::LaSale, "LaSale", 3},  {TrxType::LaPmt, "LaPmt", 4},
    {TrxType::Buy, "Buy", 5},        {TrxType::Pawn, "Pawn", 6},
    {TrxType::Paymt, "Paymt", 7},    {TrxType::Redeem, "Redeem", 8},
    {TrxType::Refund, "Refund", 10}, {TrxType::PrPmt, "PrPmt", 0},
    {TrxType::Scrap, "Scrap", -1},   {TrxType::Confis, "Confis", -1},
    {TrxType::Delinq, "Delinq", -1}, {TrxType::Fees, "Fees", -1},
};

constexpr TrxType kAll[kTrxTypeCount] = {
    TrxType::Sale,  TrxType::LayAw,  TrxType::LaSale, TrxType::LaPmt,  TrxType::Buy,
    TrxType::Pawn,  TrxType::Paymt,  TrxType::Redeem, TrxType::Refund, TrxType::PrPmt,
    TrxType::Scrap, TrxType::Confis, TrxType::Delinq, TrxType::Fees,
};

const TypeCode& codeOf(TrxType type) noexcept {
    return kCodes[static_cast<int>(type)];
}

}  // namespace

const TrxType (&allTrxTypes())[kTrxTypeCount] {
    return kAll;
}

std::string_view trxTypeName(TrxType type) noexcept {
    return codeOf(type).name;
}

std::string storedTrxType(TrxType type) {
    std::string out(codeOf(type).name);
    out.resize(kTrxTypeWidth, ' ');
    return out;
}

std::optional<TrxType> trxTypeFromName(std::string_view name) noexcept {
    const std::string_view trimmed = core::trimRightView(name);
    for (const TypeCode& c : kCodes)
        if (c.name == trimmed) return c.type;
    return std::nullopt;
}

std::optional<int> trxTypeNumber(TrxType type) noexcept {
    const int n = codeOf(type).number;
    return n < 0 ? std::nullopt : std::optional<int>(n);
}

std::optional<TrxType> trxTypeFromNumber(int number) noexcept {
    if (number < 0) return std::nullopt;
    for (const TypeCode& c : kCodes)
        if (c.number == number) return c.type;
    return std::nullopt;
}

}  // namespace kelvora::transactions
