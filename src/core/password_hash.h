#pragma once
// Password storage. A password is compared as its trimmed, upper-cased text (passwords are
// case-blind). What is stored is libsodium's self-describing Argon2id string ("$argon2id$..."),
// which carries its own salt and cost, so an older row keeps matching after the cost changes. A
// value without that prefix is a plain password left by older data.
//
// Typed texts live in buffers that are wiped when the check is done; nothing here logs or returns
// a password.

#include <QString>
#include <optional>
#include <string>

namespace kelvora::core {

// The cost of a new hash. The default makes one check take about 35 ms here; a login checks every
// user in turn, so it cannot be much higher.
struct PasswordCost {
    unsigned long long opsLimit = 3;
    size_t memLimit = size_t{16} << 20;
};
// The encoded hash is at most this long (crypto_pwhash_STRBYTES - 1); USERS.password is this wide.
inline constexpr int kPasswordFieldWidth = 127;

void setPasswordCost(const PasswordCost& cost);
// The smallest cost libsodium allows, for tests only.
void usePasswordCostForTests();

// A password text as typed, in a buffer wiped on destruction.
class TypedPassword {
  public:
    explicit TypedPassword(const QString& typed);
    ~TypedPassword();
    TypedPassword(const TypedPassword&) = delete;
    TypedPassword& operator=(const TypedPassword&) = delete;
    // The trimmed, upper-cased text in Latin-1 bytes.
    [[nodiscard]] const std::string& normalized() const noexcept { return text_; }
    [[nodiscard]] bool empty() const noexcept { return text_.empty(); }

  private:
    std::string text_;
};

// Wipes a typed password held in a QString (its characters are zeroed, then it is emptied).
void wipeTyped(QString& text);

[[nodiscard]] bool isPasswordHash(const std::string& stored);
// A new salted hash of the password; nullopt when libsodium fails (out of memory).
[[nodiscard]] std::optional<std::string> hashPassword(const TypedPassword& password);
// Whether the stored value (hash or legacy plain text) is this password. An empty typed text or an
// empty stored value never matches.
[[nodiscard]] bool passwordMatches(const TypedPassword& password, const std::string& stored);

}  // namespace kelvora::core
