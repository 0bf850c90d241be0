#pragma once
// The store-transfer file of a transfer out: the posted Sale lines in the TRX layout, in a table
// with its memo file where the clerk chooses, for the other store's transfer-in.

#include <QString>

#include "core/run_state.h"
#include "platform/ui/ui.h"

namespace kelvora::transactions {

// "Transfer_" + year-month-day + "_" + hours and minutes of now.
[[nodiscard]] QString transferFileDefaultName(const QDateTime& now);

// The save dialog of the transfer file: it opens in the shop's data folder.
[[nodiscard]] ui::FileDialogSpec transferFileDialog(core::RunState& rs);

// The file a chosen name is written as, without its extension: the engine names the tables it
// creates in capitals, and the clerk is told that name.
[[nodiscard]] QString transferFileWritten(const QString& chosen);

// Asks for the file until a name is given and the file is written, then tells the clerk what to
// take to the other store.
void writeTransferOut(core::RunState& rs);

}  // namespace kelvora::transactions
