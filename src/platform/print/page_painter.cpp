#include "page_painter.h"

#include <QBuffer>
#include <QFont>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

#include "platform/os/files.h"

namespace kelvora::print {

using os::ErrorCode;
using os::Status;

namespace {

// The result stays in doubles, so positions are not rounded here: 5000 units at 300 dpi become
// 1500 dots, and 5 units become 1.5.
QRectF toDevice(const QRect& r, double dpiX, double dpiY) {
    return {r.x() * dpiX / 10000.0, r.y() * dpiY / 10000.0, r.width() * dpiX / 10000.0,
            r.height() * dpiY / 10000.0};
}

Qt::Alignment alignmentOf(Align a) {
    switch (a) {
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        case Align::Left:
            break;
    }
    return Qt::AlignLeft;
}

// The page's own width and height count only for a name not listed here; ExactMatch then keeps Qt
// from swapping in a standard size that is merely close.
QPageSize pageSizeOf(const PageSpec& page) {
    if (page.size.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::Letter);
    if (page.size.compare(QLatin1String("Legal"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::Legal);
    if (page.size.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::A4);
    return QPageSize(QSizeF(page.width / 10000.0, page.height / 10000.0), QPageSize::Inch,
                     page.size, QPageSize::ExactMatch);
}

// The size goes in as portrait and the orientation turns it. Passing pageWidth() and pageHeight()
// instead would turn a landscape page twice.
QPageLayout pageLayoutOf(const PageSpec& page) {
    return QPageLayout(pageSizeOf(page),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

Status paintAll(const RenderPlan& plan, QPainter& painter, QPagedPaintDevice& device, int times) {
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    bool first = true;
    for (int copy = 0; copy < times; ++copy) {
        for (const PlannedPage& page : plan.pages) {
            // Beginning the painter already opened the first page, so only later ones need
            // newPage(). Two copies of three pages make five calls and come out collated: 1 2 3 1
            // 2 3.
            if (!first && !device.newPage())
                return {ErrorCode::IoError, QStringLiteral("The print system refused a new page")};
            first = false;
            paintPage(painter, page, dpiX, dpiY);
        }
    }
    return {};
}

}  // namespace

void paintPage(QPainter& painter, const PlannedPage& page, double dpiX, double dpiY) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const DrawItem& item : page.items) {
        const QRectF rect = toDevice(item.rect, dpiX, dpiY);
        const double penWidth = std::max(1.0, item.pen * dpiY / 10000.0);
        switch (item.kind) {
            case ObjectKind::Field:
            case ObjectKind::Text: {
                QFont font(item.font.family);
                font.setPointSizeF(item.font.pointSize);
                font.setBold(item.font.bold);
                font.setItalic(item.font.italic);
                font.setUnderline(item.font.underline);
                painter.setFont(font);
                painter.setPen(Qt::black);
                Qt::Alignment flags = alignmentOf(item.align) | Qt::AlignTop;
                painter.drawText(rect, static_cast<int>(flags) | (item.wrap ? Qt::TextWordWrap : 0),
                                 item.text);
                break;
            }
            case ObjectKind::Line:
                painter.setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(rect.topLeft(), rect.bottomRight());
                break;
            case ObjectKind::Rect:
                painter.setPen(item.pen > 0 ? QPen(Qt::black, penWidth) : QPen(Qt::NoPen));
                painter.setBrush(item.fill ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
                painter.drawRect(rect);
                painter.setBrush(Qt::NoBrush);
                break;
            case ObjectKind::Picture: {
                QImage image = item.image;
                if (image.isNull()) {
                    QImageReader reader(item.picturePath);
                    reader.setAutoTransform(true);
                    image = reader.read();
                }
                if (image.isNull()) break;
                const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(rect.topLeft(), fitted), image);
                break;
            }
        }
    }
    painter.restore();
}

std::vector<QImage> renderToImages(const RenderPlan& plan, int dpi) {
    std::vector<QImage> images;
    const int width = static_cast<int>(std::lround(plan.page.pageWidth() * dpi / 10000.0));
    const int height = static_cast<int>(std::lround(plan.page.pageHeight() * dpi / 10000.0));
    // Dots per metre, as an inch is 0.0254 m; 300 dpi gives 11811. Fonts are sized in points, so
    // the image needs this resolution for text to match the scaled rectangles.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    for (const PlannedPage& page : plan.pages) {
        QImage image(width, height, QImage::Format_RGB32);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, page, dpi, dpi);
        // The painter must let go of the image before it is moved into the list.
        painter.end();
        images.push_back(std::move(image));
    }
    return images;
}

Status renderToPdf(const RenderPlan& plan, const QString& path, int dpi) {
    // Made in memory, then put in place whole: an old file stays when anything fails.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(dpi);
        writer.setPageLayout(pageLayoutOf(plan.page));
        QPainter painter;
        if (!painter.begin(&writer))
            return {ErrorCode::IoError, QStringLiteral("Cannot start the PDF ") + path};
        const Status s = paintAll(plan, painter, writer, 1);
        painter.end();
        if (!s) return s;
    }
    if (const dbf::Status s = os::Files::replace(path, pdf.data()); !s)
        return {ErrorCode::IoError,
                QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + os::Files::text(s)};
    return {};
}

Status paintToPrinter(const RenderPlan& plan, QPrinter& printer) {
    // Puts the origin at the paper's corner, where the plan's coordinates start, and not at the
    // printable area's.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(plan.page));
    // When the printer makes the copies itself, one pass is enough; otherwise a copy count of 3
    // paints the whole plan three times.
    const int times = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        return {ErrorCode::IoError, QStringLiteral("Cannot print on ") + printer.printerName()};
    const Status s = paintAll(plan, painter, printer, times);
    if (!s) {
        // Aborting comes before end(), which would otherwise complete the job with the pages
        // painted so far.
        printer.abort();
        painter.end();
        return s;
    }
    if (!painter.end()) return {ErrorCode::IoError, QStringLiteral("The print job failed")};
    return {};
}

}  // namespace kelvora::print
