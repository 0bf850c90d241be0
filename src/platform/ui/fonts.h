#pragma once
// The faces the screens ask for. On Linux fontconfig maps "Arial" and "Courier New" to their
// metric-compatible Liberation faces, so layouts measured on Windows keep their widths.

#include <QFont>

namespace kelvora::ui {

// The program's own face: Arial 9 unless a size is given.
[[nodiscard]] QFont mainFont(int pointSize = 9);

// Fixed-width lines (lists of columns, totals lines, report lines) need a monospace face or their
// columns do not line up: "Courier New", with the monospace hint for systems that lack it.
[[nodiscard]] QFont fixedFont(int pointSize = 9);

}  // namespace kelvora::ui
