/*
 * Works out which node keys can describe a category code, which nodes belong in a list, and which
 * key a new node gets, all by placing and comparing bytes in eight-byte strings. A code spells the
 * path of choices, while a key also says which parents its node belongs to, so one level of a code
 * can have several candidate keys. No state is held between calls.
 */
#include "config/category_code.h"

#include <algorithm>

namespace kelvora::config {

namespace {

constexpr char kZero = '\0';

bool allZeroFrom(std::string_view key, size_t from) {
    for (size_t i = from; i < key.size(); ++i)
        if (key[i] != kZero) return false;
    return true;
}

}  // namespace

std::string codeOf(std::string_view fieldBytes) {
    std::string code(fieldBytes.substr(0, kCodeBytes));
    // Pads with blanks where zeroFilled pads with zeros: a field holding just byte 1 becomes 1 and
    // seven blanks, which does not equal the key 1 and seven zeros.
    code.resize(kCodeBytes, ' ');
    return code;
}

std::string zeroFilled(std::string_view prefix) {
    std::string code(prefix.substr(0, kCodeBytes));
    code.resize(kCodeBytes, kZero);
    return code;
}

int levelsOf(std::string_view code) {
    for (int i = std::min<int>(kCodeBytes, static_cast<int>(code.size())); i > 0; --i)
        if (code[i - 1] != kZero) return i;
    return 0;
}

bool isRestrictedKey(std::string_view key) {
    const std::string full = zeroFilled(key);
    return std::count(full.begin(), full.end(), kZero) < 6;
}

std::vector<std::string> candidateKeys(std::string_view code, int level) {
    const std::string c = zeroFilled(code);
    if (level < 1 || level > kCodeBytes) return {};
    if (level <= 2) return {zeroFilled(c.substr(0, level))};
    const size_t i = static_cast<size_t>(level);
    std::vector<std::string> keys{zeroFilled(c.substr(0, i))};
    // For level 5 of code 1 2 3 4 5 the keys are 1 2 3 4 5, then 1 0 0 4 5, then 1 0 0 0 5. At
    // level 3 the middle form would repeat the first.
    if (level >= 4)
        keys.push_back(
            zeroFilled(c.substr(0, 1) + std::string(i - 3, kZero) + c[i - 2] + c[i - 1]));
    keys.push_back(zeroFilled(c.substr(0, 1) + std::string(i - 2, kZero) + c[i - 1]));
    return keys;
}

bool isListedAt(std::string_view key, int levels, std::string_view chosenKey) {
    const std::string k = zeroFilled(key);
    if (levels <= 0) return k[0] != kZero && allZeroFrom(k, 1);
    if (levels >= kCodeBytes) return false;
    const size_t l = static_cast<size_t>(levels);
    // With 1 2 chosen, both 1 2 5 and 1 0 5 are listed, but 1 3 5 is not.
    if (k[l] == kZero || !allZeroFrom(k, l + 1)) return false;
    const std::string chosen = zeroFilled(chosenKey);
    const std::string head = k.substr(0, l);
    return head == chosen.substr(0, l) || head == chosen.substr(0, 1) + std::string(l - 1, kZero);
}

unsigned char ownByte(std::string_view key, int levels) {
    const std::string k = zeroFilled(key);
    return static_cast<unsigned char>(k[static_cast<size_t>(std::clamp(levels, 0, 7))]);
}

std::optional<std::string> newNodeKey(const std::vector<std::string>& listed, int levels,
                                      std::string_view chosenKey, bool restricted) {
    if (listed.size() >= 256 || levels >= kCodeBytes) return std::nullopt;
    const std::string chosen = zeroFilled(chosenKey);
    const size_t l = static_cast<size_t>(std::max(levels, 0));
    std::string head;
    if (l > 0)
        head = restricted ? chosen.substr(0, l) : chosen.substr(0, 1) + std::string(l - 1, kZero);
    const std::string blanks(kCodeBytes, ' ');
    // The lowest free byte is taken, so gaps are filled again; 0 is left out because it marks an
    // unused position.
    for (int n = 1; n <= 255; ++n) {
        const std::string candidate = zeroFilled(head + static_cast<char>(n));
        if (candidate == blanks) continue;
        if (std::find(listed.begin(), listed.end(), candidate) == listed.end()) return candidate;
    }
    return std::nullopt;
}

bool codeUsesNode(std::string_view code, std::string_view key, int levels) {
    const std::string c = codeOf(code);
    const std::string k = zeroFilled(key);
    if (levels <= 0) return c[0] == k[0];
    if (levels == 1) return c.compare(0, 2, k, 0, 2) == 0;
    const size_t l = static_cast<size_t>(std::min(levels, 7));
    // The bytes between are not compared, as a shared key has zeros there: key 1 0 5 covers code 1
    // 7 5.
    return c[0] == k[0] && c[l] == k[l];
}

}  // namespace kelvora::config
