#pragma once
// Image conversion inside the program (photos and fingerprints arrive as GIF or BMP and are kept as
// JPG, and the other way round). The output format is the one the output file's extension names.

#include <QString>

#include "status.h"

namespace kelvora::os {

// Reads `input` and writes it to `output` in the format of output's extension (".jpg", ".bmp",
// ".png"...). Succeeds only when `output` exists afterwards; a failed write leaves no partial file.
[[nodiscard]] Status convertImage(const QString& input, const QString& output);

}  // namespace kelvora::os
