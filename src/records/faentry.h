#pragma once
// The firearm log entry (`faentry`): fills one side of a log row in the entry's record variables
// from the party's VENDORS row, the item's category code string and memo, lets the clerk check it
// and type the FFL number or the 4473 serial, and remembers the party's FFL number in VENDORS.ffl.
// The caller loads the row first (loadFirearmEntry) and writes it afterwards (writeFirearmEntry):
//
//     dbf::Record row;
//     loadFirearmEntry(state, item.itemNo, FirearmSide::Disposition, row);
//     if (faentry(state, true, false, item, values, row))
//         writeFirearmEntry(state, FirearmSide::Disposition, row);

#include <QDate>
#include <string>

#include "platform/dbf/record_vars.h"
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
    // The day the entry is dated; today when unset (a reconciled entry keeps its history day).
    QDate date;
};

// The sides' filling, done before the dialog opens, from VENDORS positioned on the party.
void fillAcquisition(core::RunState& state, const FirearmItem& item, dbf::Record& row);
void fillDisposition(core::RunState& state, const FirearmItem& item, FirearmPostingValues& values,
                     dbf::Record& row);

// Runs the entry: disposition true logs a disposition, false an acquisition; showCancel makes the
// Cancel button visible. Expects VENDORS positioned on the party (the vendor of an acquisition,
// the customer of a disposition) and `row` loaded; leaves the completed row there. False when
// cancelled: then nothing is written or queued.
bool faentry(core::RunState& state, bool disposition, bool showCancel, const FirearmItem& item,
             FirearmPostingValues& values, dbf::Record& row);

}  // namespace kelvora::records
