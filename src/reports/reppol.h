#pragma once
// The police report `reppol`: from the Reports menu, the options form "Pawn Police Report" (the
// main window hidden and the hot keys saved and cleared for the run). GetLines builds the report
// lines into PawnTemp for the chosen dates and customers, unless the shop's optional program
// polrep takes over; the lines are then viewed, printed through genform or saved to a text file
// under the standard report file header.

#include <QDate>
#include <QString>
#include <string>
#include <vector>

#include "core/print_report.h"
#include "core/run_state.h"

namespace kelvora::reports {

inline constexpr const char* kPoliceFileTitle = "Police report file";
inline constexpr const char* kPoliceWritten = "Police report written to file: ";

enum class PoliceOutput { View, Print, File };

// The form's choices of one output.
struct PoliceChoices {
    QDate first;
    QDate last;
    int cust = 1;  // 1 all customers, 2 one
    bool pawnBuyNumbers = false;
};

// What polrep answered; tookOver false: the standard lines were built.
struct PolrepAnswer {
    bool tookOver = false;
    bool fileWritten = false;
    QString fileExt = QStringLiteral("TXT");
    bool fileHeader = true;
};

// "for " and the date of a one-day range, else "from ", the first, " to " and the last date.
[[nodiscard]] std::string policeSpan(const QDate& first, const QDate& last);

// Fills PawnTemp (which must exist) for `choices`; false when the customer picker was quit.
bool GetLines(core::RunState& rs, PoliceOutput output, const PoliceChoices& choices,
              PolrepAnswer& answer);

// Builds the lines and gives them out; false when the form should come back (no file name, or the
// file could not be written).
bool policeOutput(core::RunState& rs, core::PrintServices& print, PoliceOutput output,
                  const PoliceChoices& choices);

// The bit of PARAMS.flags as stored now.
[[nodiscard]] bool paramsFlag(core::RunState& rs, int bit);
// Sets one bit of PARAMS.flags under the row's lock, over the value read once the lock is granted,
// so another station's bits stand.
void storeParamsFlag(core::RunState& rs, int bit, bool on);

void reppol(core::RunState& rs, core::PrintServices& print);

}  // namespace kelvora::reports
