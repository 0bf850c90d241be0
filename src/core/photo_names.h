#pragma once
// The names of the photo and fingerprint files: item photos and customer photos and fingerprints
// live in the workstation's photo folder (LOCAL.pict_path), the photos still being made in the
// program folder. Every program that makes, shows or erases one takes its name from here.

#include <QString>
#include <optional>
#include <string_view>

namespace kelvora::core {

class RunState;

// "I" + the item number + ".JPG" (photo folder).
[[nodiscard]] QString itemPhotoName(std::string_view itemNo);
// "temp" + the line's number in the open transaction + ".JPG" (program folder): the photo of an
// item not yet numbered.
[[nodiscard]] QString lineTempPhotoName(int line);
// The detail view's photo in the making (program folder).
[[nodiscard]] QString detailTempPhotoName();
// "C" + the customer number without leading blanks + ".JPG" (photo folder).
[[nodiscard]] QString customerPhotoName(int custNo);
// "F" + the customer number + the two-character finger code + ".gif" (photo folder).
[[nodiscard]] QString fingerprintName(int custNo, std::string_view fingerCode = "00");

// The workstation's photo folder (LOCAL.pict_path, trimmed); empty when LOCAL names none.
[[nodiscard]] QString photoFolder(RunState& rs);

// The item's photo file when the photo folder holds one (the name's case is not significant).
[[nodiscard]] std::optional<QString> findItemPhoto(RunState& rs, std::string_view itemNo);

// Erases the item's photo; true when a file was erased.
bool PhotoIErase(RunState& rs, std::string_view itemNo);

}  // namespace kelvora::core
