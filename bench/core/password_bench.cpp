// How long one password check takes at the production cost (a login checks every user in turn).
#include <QString>
#include <chrono>
#include <cstdio>

#include "core/password_hash.h"

int main() {
    using namespace kelvora::core;
    const TypedPassword typed(QStringLiteral("SECRET"));
    const auto hash = hashPassword(typed);
    if (!hash) return 1;
    constexpr int kRounds = 20;
    // The clock starts after hashPassword has returned, so the average covers the checks alone.
    const auto start = std::chrono::steady_clock::now();
    int matched = 0;
    for (int i = 0; i < kRounds; ++i)
        matched += passwordMatches(typed, *hash) ? 1 : 0;
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    // A default PasswordCost, to match the hashPassword call above, which names no cost; the shift
    // by 20 turns bytes into MiB.
    const PasswordCost cost;
    std::printf(
        "password check: %.1f ms (opslimit %llu, memlimit %zu MiB, %d/%d matched, %zu chars)\n",
        spent.count() / kRounds, cost.opsLimit, cost.memLimit >> 20, matched, kRounds,
        hash->size());
    // One failed match makes the whole run fail.
    return matched == kRounds ? 0 : 1;
}
