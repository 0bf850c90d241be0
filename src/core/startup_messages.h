#pragma once
// The texts start-up and shut-down show, exactly as the shop has always seen them.

#include <QString>

namespace kelvora::core::msg {

inline const QString kNotice = QStringLiteral("Notice:");
inline const QString kStartupError = QStringLiteral("Kelvora Startup Error:");
inline const QString kKelvoraNotice = QStringLiteral("Kelvora Notice.");
inline const QString kKelvoraUpdate = QStringLiteral("Kelvora Update.");
inline const QString kWarning = QStringLiteral("Warning!");

inline const QString kScreenTooSmall =
    QStringLiteral("Please set your Screen resolution to at least 800x600");
inline const QString kIncorrectSetup = QStringLiteral("Incorrect Kelvora directory setup.");
inline const QString kShortDateFormat = QStringLiteral(
    "Please change your Windows Control panel, Regional short\r"
    "format date setting to MM/dd/yy (USA) or yy/MM/dd");
inline const QString kAlreadyRunning =
    QStringLiteral("Kelvora is already running on this station!");
inline const QString kFirstRunHint =
    QStringLiteral("A single workstation can accept the proposed folders with OK.");
inline const QString kInvalidServerDirectory =
    QStringLiteral("ERROR: Invalid Server Directory OR required files missing.");
inline const QString kUpdateIncomplete = QStringLiteral(
    "Kelvora V4.00 update incomplete - please see update40.txt file in the update40.zip file for "
    "instructions!");
inline const QString kUpdateFinished = QStringLiteral(
    "Kelvora update for this workstation has finished. Run update for\r"
    "any other Kelvora workstations you have and then restart Kelvora.");
inline const QString kStationInUse = QStringLiteral(
    "ERROR: This station No is/was used at another location. Each station requires its own unique "
    "No assigned - or transactions can really mess up!");
inline const QString kCheckingTrxLocks =
    QStringLiteral("System Initialization - Checking for station trx locks!");
inline const QString kOrdering = QStringLiteral("Ordering main data files!");
inline const QString kLoginsViolation = QStringLiteral("System logins violation!");
inline const QString kUpgradeTitle = QStringLiteral("Importing Kelvora 4.00 data.");
inline const QString kUpgradeOffer = QStringLiteral(
    "The data of your previous Kelvora version can be copied with the upgrade utility from the "
    "Kelvora upgrade page.\rOpen that page now?");
inline const QString kUpgradePage = QStringLiteral("https://kelvora.example/upgrade");
inline const QString kTransactionStillOpen =
    QStringLiteral("A transaction is still open. Finish or cancel it before closing Kelvora.");
inline const QString kBackupWarning = QStringLiteral(
    "     Windows OS and computers can malfunction and destroy files!\r"
    "Make sure that you backup Kelvora data files some way at end of each \r"
    "work day. Different backup files for last two work days are recommended.\r\r"
    "\t\tBACKUP DAILY!!! OR WEEP LATER!");

// A station number with no row of its own in the station log.
[[nodiscard]] inline QString invalidStationNumber(int station) {
    // Only %1 is a place marker, so the 1 and 99 stay as written: 120 gives "ERROR: Station No 120
    // is not a valid station number." No range is tested here; the caller decides that the number
    // is wrong.
    return QStringLiteral(
               "ERROR: Station No %1 is not a valid station number. Station numbers run "
               "from 1 to 99, each with its own row in STATLOG. Please correct it in "
               "the workstation setup.")
        .arg(station);
}

}  // namespace kelvora::core::msg
