#include "chart_page.h"

#include <algorithm>

#include "chart_view.h"

namespace kelvora::chart {

namespace {

// Page positions are in ten-thousandths of an inch; PrintPageText's offsets in hundredths.
constexpr int kPerInch = 10000;
constexpr int kPerHundredth = kPerInch / 100;
constexpr int kMargin = kPerInch / 2;
// The chart image is drawn at screen scale (its fonts and lines as in the window), twice as fine.
constexpr qreal kScreenDpi = 96;
constexpr qreal kPixelRatio = 2;

// The heading's height: its point size (1/72 inch) with room for the line's leading.
int headingHeight(const PageText& text) {
    return static_cast<int>(text.pointSize * 1.5 * kPerInch / 72);
}

}  // namespace

print::RenderPlan chartPage(const ChartSpec& spec) {
    print::RenderPlan plan;
    plan.page.landscape = true;
    const int width = plan.page.pageWidth();
    const int height = plan.page.pageHeight();
    print::PlannedPage page;
    int chartTop = kMargin;
    if (spec.pageText && !spec.pageText->text.isEmpty()) {
        const PageText& text = *spec.pageText;
        print::DrawItem heading;
        heading.kind = print::ObjectKind::Text;
        heading.band = print::BandType::PageHeader;
        const int left = text.left * kPerHundredth;
        const int top = text.top * kPerHundredth;
        heading.rect =
            QRect(left, top, std::max(kPerInch, width - left - kMargin), headingHeight(text));
        heading.text = text.text;
        heading.font.family = text.font;
        heading.font.pointSize = text.pointSize;
        heading.font.bold = text.bold;
        heading.font.italic = text.italic;
        heading.font.underline = text.underline;
        page.items.push_back(heading);
        chartTop = std::max(chartTop, heading.rect.bottom() + kMargin / 2);
    }
    print::DrawItem picture;
    picture.kind = print::ObjectKind::Picture;
    picture.rect = QRect(kMargin, chartTop, width - 2 * kMargin,
                         std::max(kPerInch, height - chartTop - kMargin));
    const QSizeF screen(picture.rect.width() * kScreenDpi / kPerInch,
                        picture.rect.height() * kScreenDpi / kPerInch);
    picture.image = renderChart(spec, screen, kPixelRatio);
    page.items.push_back(picture);
    page.detailBands = 1;
    plan.pages.push_back(std::move(page));
    plan.rows = static_cast<int>(spec.bars.size());
    return plan;
}

}  // namespace kelvora::chart
