#pragma once
// Step 3 of the posting: the special processing of the lines by category. A firearm category
// (special-processing code "FALOG") logs each of its lines in the firearm log, on the
// disposition side for goods going out and the acquisition side for goods coming in.

#include "core/run_state.h"
#include "transactions/posting/posting.h"

namespace kelvora::transactions {

// Which side of the firearm log a type writes, and the party field of that side; nullopt for
// the types that log nothing.
struct FirearmParty {
    bool disposition = false;
    const char* partyField = "";
};
[[nodiscard]] std::optional<FirearmParty> firearmSideOf(std::string_view type);

// Logs the firearm lines at step 2, prints the Form 4473 information when the shop asks for it
// and entries were collected, and marks every line at step 2 with 3.
void SpecProc(core::RunState& rs, PostingServices& services);

}  // namespace kelvora::transactions
