#pragma once
// The demo shop shows its paper on screen: the test-mode marker in its data folder previews every
// ticket, bill, report and label, and its stations choose the system's default printer, so a
// print is never refused for want of a printer choice. Removing the marker prints on paper.

#include <QString>

#include "platform/dbf/status.h"

namespace kelvora::shop {

inline constexpr const char* kTestModeMarker = "TESTMODE";

// Writes the (empty) marker file into the data folder.
[[nodiscard]] dbf::Status previewPrintsOf(const QString& dataFolder);

// Sets the invoice, report and label printer choices of the workstation record in the program
// folder to the system's default printer; the pawn/buy printer stays unset, so tickets go to the
// invoice printer.
[[nodiscard]] dbf::Status useDefaultPrinters(const QString& programFolder);

}  // namespace kelvora::shop
