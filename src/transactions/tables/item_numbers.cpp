#include "transactions/tables/item_numbers.h"

#include "core/library_text.h"

namespace kelvora::transactions {

namespace {

bool inAlphabet(char c, Numbering numbering) noexcept {
    if (c >= '0' && c <= '9') return true;
    return numbering == Numbering::Alphanumeric && c >= 'A' && c <= 'Z';
}

}  // namespace

bool isWellFormedNumber(std::string_view text, int width, Numbering numbering) noexcept {
    if (text.size() != static_cast<size_t>(width)) return false;
    for (char c : text)
        if (!inAlphabet(c, numbering)) return false;
    return true;
}

bool isWellFormedItemNo(std::string_view text, Numbering numbering) noexcept {
    return isWellFormedNumber(text, kItemNoWidth, numbering);
}

bool isWellFormedTrxNo(std::string_view text, Numbering numbering) noexcept {
    return isWellFormedNumber(text, kTrxNoWidth, numbering);
}

ItemKind classifyItemNo(std::string_view itemNo, Numbering numbering) noexcept {
    if (core::trimRightView(itemNo) == core::trimRightView(kFeesItem)) return ItemKind::Fees;
    if (!isWellFormedItemNo(itemNo, numbering)) return ItemKind::Invalid;
    if (itemNo == kUnnumberedItem) return ItemKind::Unnumbered;
    if (itemNo == kMiscSalesItem) return ItemKind::MiscSales;
    if (itemNo <= kLastHouseItem) return ItemKind::House;
    return ItemKind::Real;
}

bool isHouseItem(std::string_view itemNo) noexcept {
    return classifyItemNo(itemNo) == ItemKind::House;
}

bool countsStock(std::string_view itemNo) noexcept {
    return classifyItemNo(itemNo) == ItemKind::Real;
}

std::optional<std::string> itemNoOf(uint64_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() > static_cast<size_t>(kItemNoWidth)) return std::nullopt;
    return std::string(kItemNoWidth - digits.size(), '0') + digits;
}

bool isUnnumberedTrx(std::string_view trxNo) noexcept {
    return trxNo == kUnnumberedTrx;
}

bool isEmptyTrxNo(std::string_view trxNo) noexcept {
    return core::trimRightView(trxNo).empty();
}

}  // namespace kelvora::transactions
