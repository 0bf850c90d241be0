#pragma once
// Transaction types: the name stored in trx_type (left-aligned, blank-padded to 6 characters) and
// the type number the open transaction carries. "Void" is no stored type: a void removes or marks
// the rows of the type it reverses.

#include <optional>
#include <string>
#include <string_view>

namespace kelvora::transactions {

enum class TrxType {
    Sale,
    LayAw,
    LaSale,
    LaPmt,
    Buy,
    Pawn,
    Paymt,
    Redeem,
    Refund,
    PrPmt,
    Scrap,
    Confis,
    Delinq,
    Fees,
};

inline constexpr int kTrxTypeWidth = 6;
inline constexpr int kTrxTypeCount = 14;

// Every type, in the order above.
[[nodiscard]] const TrxType (&allTrxTypes())[kTrxTypeCount];

// The name as people read it: "Sale", "LayAw", ...
[[nodiscard]] std::string_view trxTypeName(TrxType type) noexcept;
// The name as trx_type stores it: blank-padded to 6 ("Sale  ").
[[nodiscard]] std::string storedTrxType(TrxType type);
// The type a stored or typed name stands for; trailing blanks never count, case does.
[[nodiscard]] std::optional<TrxType> trxTypeFromName(std::string_view name) noexcept;

// The type number (Sale 1 ... Redeem 8, Refund 10, PrPmt 0); Scrap, Confis, Delinq and Fees have
// none. 9 is not used.
[[nodiscard]] std::optional<int> trxTypeNumber(TrxType type) noexcept;
// The type of a number; nullopt for 9 and any number no type carries.
[[nodiscard]] std::optional<TrxType> trxTypeFromNumber(int number) noexcept;

}  // namespace kelvora::transactions
