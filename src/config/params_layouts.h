#pragma once
// The print positions the shop parameters form keeps in the layouts of the program folder: the
// label position (the page-header band of itemlbl/addrslbl for 30 labels a sheet, the detail band
// of itemlbl1/addrslb1 for one) and the Form 4473 position (the page-footer band of FAD), in
// ten-thousandths of an inch.

#include <QString>
#include <vector>

#include "platform/os/status.h"
#include "platform/print/layout.h"

namespace kelvora::config {

inline constexpr int kInch = 10000;

// Inches as the spinners hold them, to ten-thousandths: rounded, so 0.043 gives 430, never 429.
[[nodiscard]] int tenThousandthsOf(double inches);

// The label position of a sheet kind (LOCAL.labels_pg: 1, else 30 a sheet).
[[nodiscard]] os::Result<int> readLabelPosition(const QString& folder, int labelsPg);
[[nodiscard]] os::Result<int> read4473Position(const QString& folder);

// One layout file to rewrite, with the document as it was read (to put back) and as it becomes.
struct LayoutEdit {
    QString path;
    print::LayoutDocument before;
    print::LayoutDocument after;
};

// The edits that put the label position P into both layouts of the sheet kind, addrs first. A
// 30-a-sheet layout moves its fields (and itemlbl its lines too) by P - H with its page header.
[[nodiscard]] os::Result<std::vector<LayoutEdit>> labelPositionEdits(const QString& folder,
                                                                     int labelsPg, int position);
[[nodiscard]] os::Result<std::vector<LayoutEdit>> fadPositionEdits(const QString& folder,
                                                                   int position);

// Saves the edits in order. When one fails the ones already saved are put back as they were and
// the failure is returned.
[[nodiscard]] os::Status saveLayoutEdits(const std::vector<LayoutEdit>& edits);

}  // namespace kelvora::config
