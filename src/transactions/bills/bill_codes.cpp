#include "transactions/bills/bill_codes.h"

#include <algorithm>
#include <cctype>

namespace kelvora::transactions {

namespace {

constexpr int kMaxRanges = 15;
constexpr size_t kRangeCodeLength = 9;  // _FM01-03_

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The next occurrence of `code` (upper case) at or after `from`, ignoring letter case.
size_t findIgnoringCase(const std::string& text, const std::string& code, size_t from) {
    if (code.size() > text.size()) return std::string::npos;
    for (size_t at = from; at + code.size() <= text.size(); ++at) {
        bool same = true;
        for (size_t i = 0; i < code.size() && same; ++i)
            same = upper(text[at + i]) == code[i];
        if (same) return at;
    }
    return std::string::npos;
}

std::string codeOf(std::string_view group, int slot) {
    std::string code = "_";
    for (char c : group)
        code += upper(c);
    code += static_cast<char>('0' + slot / 10);
    code += static_cast<char>('0' + slot % 10);
    code += '_';
    return code;
}

// Puts `value` in place of the code at `at`; the position after the value.
size_t putValue(std::string& text, size_t at, const std::string& value) {
    const size_t cr = text.find('\r', at);
    if (cr != std::string::npos && cr < at + value.size()) {
        // The line ends within the value: the line grows or shrinks, the CR stays.
        text.replace(at, cr - at, value);
    } else {
        if (text.size() < at + value.size()) text.resize(at + value.size(), ' ');
        text.replace(at, value.size(), value);
    }
    return at + value.size();
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

dbf::Decimal slotValue(std::span<const std::string> valstr, int slot) {
    if (slot < 1 || static_cast<size_t>(slot) > valstr.size()) return {};
    std::string_view text = valstr[static_cast<size_t>(slot - 1)];
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return dbf::Decimal::parse(text).value_or(dbf::Decimal());
}

// The range codes of "FM" or "FC", from the start of the text.
void fillRanges(std::string& text, std::string_view group, std::span<const std::string> valstr) {
    const std::string head = "_" + std::string(group);
    size_t from = 0;
    for (int done = 0; done < kMaxRanges; ++done) {
        const size_t at = text.find(head, from);
        if (at == std::string::npos) return;
        const bool complete = at + kRangeCodeLength <= text.size() && isDigit(text[at + 3]) &&
                              isDigit(text[at + 4]) && text[at + 5] == '-' &&
                              isDigit(text[at + 6]) && isDigit(text[at + 7]) && text[at + 8] == '_';
        if (!complete) return;
        const int first = (text[at + 3] - '0') * 10 + (text[at + 4] - '0');
        const int last = (text[at + 6] - '0') * 10 + (text[at + 7] - '0');
        dbf::Decimal sum;
        for (int slot = first; slot <= last; ++slot)
            sum += slotValue(valstr, slot);
        std::string value;
        dbf::formatStr(sum, static_cast<int>(kRangeCodeLength), 2, value);
        text.replace(at, kRangeCodeLength, value);
        from = at + kRangeCodeLength;
    }
}

}  // namespace

std::string slotMoney(const dbf::Decimal& amount) {
    std::string text;
    dbf::formatStr(amount, 8, 2, text);
    return text;
}

std::string Bcode2Val(std::string_view cdmf, std::span<const std::string> valstr, std::string bvstr,
                      int strcount) {
    const int slots = std::min(strcount, static_cast<int>(valstr.size()));
    for (int slot = 1; slot <= slots; ++slot) {
        const std::string code = codeOf(cdmf, slot);
        std::string value = valstr[static_cast<size_t>(slot - 1)];
        if (value.size() < code.size()) value.resize(code.size(), ' ');
        size_t at = findIgnoringCase(bvstr, code, 0);
        while (at != std::string::npos) {
            const size_t next = putValue(bvstr, at, value);
            at = findIgnoringCase(bvstr, code, next);
        }
    }
    if (cdmf == "FM" || cdmf == "FC" || cdmf == "fm" || cdmf == "fc") {
        std::string group;
        for (char c : cdmf)
            group += upper(c);
        fillRanges(bvstr, group, valstr);
    }
    return bvstr;
}

std::string withoutLinesOfCode(const std::string& text, std::string_view group, int slot) {
    const std::string code = codeOf(group, slot);
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        end = end == std::string::npos ? text.size() : end;
        size_t next = end;
        if (next < text.size() && text[next] == '\r') ++next;
        if (next < text.size() && text[next] == '\n' && (next == end || text[end] == '\r')) ++next;
        const std::string line = text.substr(start, end - start);
        if (findIgnoringCase(line, code, 0) == std::string::npos) {
            kept += text.substr(start, next - start);
        } else if (end == text.size()) {
            // The last line goes: so does the line end before it.
            while (!kept.empty() && (kept.back() == '\r' || kept.back() == '\n'))
                kept.pop_back();
        }
        start = next;
    }
    return kept;
}

}  // namespace kelvora::transactions
