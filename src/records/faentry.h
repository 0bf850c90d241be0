#pragma once
// The firearm log entry (`faentry`): fills one side of a log row in the record variables from the
// party's VENDORS row, the item's category code string and memo, lets the clerk check it and type
// the FFL number or the 4473 serial, and remembers the party's FFL number in VENDORS.ffl. The
// caller loads the record variables first (loadFirearmEntry) and writes the row afterwards
// (writeFirearmEntry).

#include <string>

#include "records/firearm_values.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::records {

struct FirearmItem {
    std::string itemNo;
    std::string trxNo;
    std::string memo;
    // des0 of the item's category in its code-string form (special processing first).
    std::string codeString;
};

// The sides' filling, done before the dialog opens. `vendors` is positioned on the party.
void fillAcquisition(core::RunState& state, const FirearmItem& item);
void fillDisposition(core::RunState& state, const FirearmItem& item, FirearmPostingValues& values);

// Runs the entry: disposition true logs a disposition, false an acquisition; showCancel makes the
// Cancel button visible. Expects VENDORS positioned on the party (the vendor of an acquisition,
// the customer of a disposition). False when cancelled: then nothing is written or queued.
bool faentry(core::RunState& state, bool disposition, bool showCancel, const FirearmItem& item,
             FirearmPostingValues& values);

}  // namespace kelvora::records
