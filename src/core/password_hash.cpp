#include "core/password_hash.h"

#include <sodium.h>

#include <stdexcept>

#include "core/library_text.h"

namespace kelvora::core {

namespace {

PasswordCost& currentCost() {
    static PasswordCost cost;
    return cost;
}

void ensureSodium() {
    // Runs once per process; a failed start is remembered, so later calls throw as well.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("the password library could not start");
}

// Upper case of Latin-1 letters, in place.
void upperLatin1(std::string& text) {
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Lower and upper case lie 0x20 apart, as 0xE9 and 0xC9 do. 0xF7 is the division sign, not
        // a letter, and 0xFF has no capital in Latin-1.
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            c = static_cast<char>(u - 0x20);
    }
}

constexpr const char* kPrefix = "$argon2id$";

}  // namespace

void setPasswordCost(const PasswordCost& cost) {
    currentCost() = cost;
}

void usePasswordCostForTests() {
    setPasswordCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
}

TypedPassword::TypedPassword(const QString& typed) {
    // Trimmed and upper-cased in our own buffer, so no copy of the text is left unwiped.
    QByteArray bytes = typed.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    text_.reserve(static_cast<size_t>(end - begin));
    text_.assign(begin, end);
    upperLatin1(text_);
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
}

TypedPassword::~TypedPassword() {
    if (!text_.empty()) sodium_memzero(text_.data(), text_.size());
}

// data() detaches a QString that shares its text, so the zeros reach the original characters only
// through their last holder; wipe the copies first.
void wipeTyped(QString& text) {
    if (!text.isEmpty())
        sodium_memzero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

bool isPasswordHash(const std::string& stored) {
    return trimBoth(stored).rfind(kPrefix, 0) == 0;
}

std::optional<std::string> hashPassword(const TypedPassword& password) {
    ensureSodium();
    char out[crypto_pwhash_STRBYTES] = {};
    const std::string& text = password.normalized();
    if (crypto_pwhash_str(out, text.data(), text.size(), currentCost().opsLimit,
                          currentCost().memLimit) != 0)
        return std::nullopt;
    return std::string(out);
}

bool passwordMatches(const TypedPassword& password, const std::string& stored) {
    if (password.empty()) return false;
    std::string value = trimBoth(stored);
    if (value.empty()) return false;
    const std::string& text = password.normalized();
    bool match = false;
    if (isPasswordHash(value)) {
        ensureSodium();
        match = crypto_pwhash_str_verify(value.c_str(), text.data(), text.size()) == 0;
    } else {
        // Older data: the plain text, compared whole (upper-cased as it is typed).
        upperLatin1(value);
        match = value.size() == text.size() &&
                sodium_memcmp(value.data(), text.data(), text.size()) == 0;
        sodium_memzero(value.data(), value.size());
    }
    return match;
}

}  // namespace kelvora::core
