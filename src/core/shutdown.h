#pragma once
// The shut-down, from File/Exit and from the request to close the main screen.

namespace kelvora::core {

class RunState;

// Does nothing while nobody is logged in here or a dialog is on top, and only says why while a
// transaction has lines (false). Otherwise warns about backups (when a transaction was ever
// numbered), logs the user out, closes everything and ends the event loop (true).
bool extproc(RunState& state);

}  // namespace kelvora::core
