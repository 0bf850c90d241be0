#pragma once
// Running a layout over its rows: the result is a plan of pages, each a list of things to draw at
// page positions in ten-thousandths of an inch. Painting a plan onto a printer, a PDF or images is
// then the same few lines for every target (page_painter.h), and tests can count pages and labels
// and check where each object landed without looking at pixels.
//
// Reports: the page header at the top margin, detail bands one after another, the page footer at
// the bottom of the page (above the bottom margin); a new page when the next detail band does not
// fit or a group with "new page on change" changes value. Labels: the detail band is one label,
// placed in the sheet's cells in the layout's order after the page header band (the sheet's top
// margin); the first `skipLabels` cells of the first sheet stay blank (labels already used), and a
// new sheet starts when the sheet is full or a group with "new page on change" changes value.

#include <QImage>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "layout.h"
#include "platform/os/status.h"
#include "row_source.h"
#include "value_format.h"

namespace kelvora::print {

struct DrawItem {
    ObjectKind kind = ObjectKind::Text;
    BandType band = BandType::Detail;
    int objectIndex = 0;  // in Layout::objects
    QRect rect;           // on the page
    QString text;         // field and text objects
    QString picturePath;  // picture objects (found)
    FontSpec font;
    Align align = Align::Left;
    int pen = 0;
    bool fill = false;
    bool wrap = false;
    QImage image;  // a picture drawn from memory (a chart), in place of picturePath
};

struct PlannedPage {
    std::vector<DrawItem> items;
    int detailBands = 0;  // detail rows (reports) or labels (label sheets) on this page
};

struct RenderPlan {
    PageSpec page;
    bool labels = false;
    std::vector<PlannedPage> pages;
    int rows = 0;  // rows read from the source
};

struct RenderOptions {
    DateOrder dateOrder = dateOrderOf(QLocale::system());
    std::optional<int> yearDigits;  // overrides the layout's
    int skipLabels = 0;             // label cells of the first sheet already used
    QString pictureFolder;          // where picture objects with a bare file name are looked up
};

// Reads every row of `source`. Fails when an expression names something that is neither a field nor
// a named value.
[[nodiscard]] os::Result<RenderPlan> planLayout(const Layout& layout, RowSource& source,
                                                const RenderOptions& options = {});

}  // namespace kelvora::print
