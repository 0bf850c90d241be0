#pragma once
// A customer's files in the photo folder (LOCAL.pict_path): the photo "C" + number + ".JPG" and
// the fingerprints "F" + number + a two-character finger code + ".gif". Names are matched in code,
// never by a wildcard: "F12??.gif" would also take customer 120's "F1200.gif" as customer 12's.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "platform/dbf/status.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::records {

// The photo folder of this workstation, with its closing separator; empty when none is set.
[[nodiscard]] QString photoFolder(core::RunState& rs);

// "C120.JPG"; empty for a number below 1 (such numbers name no file).
[[nodiscard]] QString customerPhotoName(int number);
// "F" + number + finger code + ".gif".
[[nodiscard]] QString fingerprintName(int number, const std::string& finger);
// Whether a file name is one of the customer's fingerprints (any letter case).
[[nodiscard]] bool isFingerprintOf(const QString& fileName, int number);

// The stored photo, when the folder holds one (any letter case).
[[nodiscard]] std::optional<QString> customerPhoto(const QString& folder, int number);
// The customer's fingerprint files, full paths, in name order.
[[nodiscard]] QStringList customerFingerprints(const QString& folder, int number);

// Erases the photo and every fingerprint of the customer; the first failure.
[[nodiscard]] dbf::Status eraseCustomerFiles(const QString& folder, int number);
// Erases every fingerprint of the customer but `keep`; the first failure.
[[nodiscard]] dbf::Status eraseFingerprints(const QString& folder, int number,
                                            const QString& keep = {});

// The form's hand-off files in the system's temporary folder.
[[nodiscard]] QString tempPhotoPath();        // TEMPHOTO.JPG
[[nodiscard]] QString tempFingerprintPath();  // FingerPrint.gif
[[nodiscard]] QString tempFingerprintView();  // FingerPrint.bmp

}  // namespace kelvora::records
