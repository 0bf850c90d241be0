#pragma once
// Item numbers (item_no, 7 characters) and transaction numbers (trx_no, 6 characters): left-filled
// with "0", digits only, or digits and capital letters once alphanumeric numbering is switched on.
// Ranges are compared as texts, so with letters in use a number sorts where its characters put it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::transactions {

inline constexpr int kItemNoWidth = 7;
inline constexpr int kTrxNoWidth = 6;

// A line being entered gets its number when it is accepted.
inline constexpr std::string_view kUnnumberedItem = "0000000";
// The miscellaneous sales item: never deleted, changed or put on hold; a void never changes its
// stock.
inline constexpr std::string_view kMiscSalesItem = "0000001";
// House items run from here to kLastHouseItem: their MERCH stock is never counted down by a Sale
// or LayAway, and they cannot be scrapped.
inline constexpr std::string_view kFirstHouseItem = "0000002";
inline constexpr std::string_view kLastHouseItem = "0000099";
// Real items, one number per item for its whole life.
inline constexpr std::string_view kFirstRealItem = "0000100";
// The item number of a transaction's "Fees" row: the single byte 160, blank-padded.
inline constexpr std::string_view kFeesItem = "\xA0      ";
// The category of the "Fees" row: eight zero bytes.
inline constexpr std::string_view kFeesCategory{"\0\0\0\0\0\0\0\0", 8};

// Lines not yet numbered; Scrap rows carry an empty (blank) number instead.
inline constexpr std::string_view kUnnumberedTrx = "000000";
inline constexpr std::string_view kNoTrxNumber = "      ";

// Which characters a number may hold.
enum class Numbering { Digits, Alphanumeric };

enum class ItemKind {
    Unnumbered,  // "0000000"
    MiscSales,   // "0000001"
    House,       // "0000002" to "0000099"
    Real,        // "0000100" upward
    Fees,        // the "Fees" row's byte 160
    Invalid,     // anything else
};

// True when `text` is exactly `width` characters of the numbering's alphabet.
[[nodiscard]] bool isWellFormedNumber(std::string_view text, int width,
                                      Numbering numbering) noexcept;
[[nodiscard]] bool isWellFormedItemNo(std::string_view text, Numbering numbering) noexcept;
[[nodiscard]] bool isWellFormedTrxNo(std::string_view text, Numbering numbering) noexcept;

// What an item number stands for; trailing blanks of the stored field do not count.
[[nodiscard]] ItemKind classifyItemNo(std::string_view itemNo,
                                      Numbering numbering = Numbering::Alphanumeric) noexcept;
[[nodiscard]] bool isHouseItem(std::string_view itemNo) noexcept;
// Whether Sale and LayAway entries count the item's MERCH stock down (items from "0000100").
[[nodiscard]] bool countsStock(std::string_view itemNo) noexcept;

// "0000150" for 150; nullopt when the number does not fit 7 digits.
[[nodiscard]] std::optional<std::string> itemNoOf(uint64_t number);

[[nodiscard]] bool isUnnumberedTrx(std::string_view trxNo) noexcept;
// A blank number: the Scrap rows'.
[[nodiscard]] bool isEmptyTrxNo(std::string_view trxNo) noexcept;

}  // namespace kelvora::transactions
