#pragma once
// The employees' table USERS: its definition, the password check of the login and the price
// override, whether logins are set up, and the one-time upgrade of older data (a password field too
// narrow for a hash, plain passwords).

#include <QString>
#include <optional>

#include "core/table_definition.h"

namespace kelvora::core {

class RunState;

[[nodiscard]] TableDefinition usersDefinition();
// Adds USERS to the catalogue (STATLOG and VEKSYS are registered with the start-up's tables).
void registerUserTables(TableCatalog& catalog);

struct MatchedUser {
    int userNo = 0;
    int access = 0;
};

// The first non-deleted user, in user-number order, whose password is `typed` and whose level is
// at least `minimumLevel`. A plain password from older data that matches is stored hashed at once.
[[nodiscard]] std::optional<MatchedUser> MatchPassword(RunState& state, const QString& typed,
                                                       int minimumLevel);

// True when a non-deleted user has a password.
[[nodiscard]] bool LogSetup(RunState& state);

// Reads every user row in user-number order: damage of the table or its index shows here, where
// the caller can have it repaired, rather than inside the password form's event handling.
void readEveryUser(RunState& state);

// Makes USERS.password wide enough for a hash (copying the table into the wider layout and
// updating its catalogue row) when it is narrower. False when that is needed but USERS cannot be
// had exclusively now: no hash may be written then.
[[nodiscard]] bool ensureWidePasswordField(RunState& state);

// Stores every plain password of older data hashed. Returns how many rows were converted.
int convertPlainPasswords(RunState& state);

// Stores the hash of `typed` (empty: no password) in the selected USERS row. False when the field
// is too narrow for a hash.
[[nodiscard]] bool storePassword(RunState& state, const QString& typed);

}  // namespace kelvora::core
