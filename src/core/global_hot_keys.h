#pragma once
// The hot keys bound for the whole run (Esc and Ctrl+W are bound earlier, when the program folder
// is found).

namespace kelvora::core {

class RunState;

// Saves the bindings in force (the shut-down restores them) and binds the global keys.
void bindGlobalHotKeys(RunState& state);
// Removes the bindings the shut-down takes away and restores the ones saved before.
void releaseGlobalHotKeys(RunState& state);

}  // namespace kelvora::core
