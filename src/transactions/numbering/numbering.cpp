#include "transactions/numbering/numbering.h"

namespace kelvora::transactions {

char NextChar(char gchar, Numbering numbering) noexcept {
    if (gchar == '9') return numbering == Numbering::Alphanumeric ? 'A' : '0';
    if (gchar == 'Z') return '0';
    return static_cast<char>(gchar + 1);
}

std::optional<std::string> Next36No(std::string_view nostr, Numbering numbering) {
    std::string next(nostr);
    for (size_t i = next.size(); i-- > 0;) {
        next[i] = NextChar(next[i], numbering);
        if (next[i] != '0') return next;
        if (i == 0) return std::nullopt;  // the first character carried: used up
    }
    return std::nullopt;  // an empty number has no successor
}

std::string counterText(std::string_view stored, int width) {
    std::string text(stored);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text;
}

}  // namespace kelvora::transactions
