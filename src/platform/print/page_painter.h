#pragma once
// Painting a render plan: onto images (tests, previews of one page), a PDF file, or a QPrinter (the
// print job and the print preview).

#include <QImage>
#include <QPainter>
#include <QString>
#include <vector>

#include "platform/os/status.h"
#include "render_plan.h"

class QPrinter;

namespace kelvora::print {

// Paints one page; the painter's device coordinates start at the paper's top-left corner and have
// `dpiX` by `dpiY` dots per inch.
void paintPage(QPainter& painter, const PlannedPage& page, double dpiX, double dpiY);

// One white image per page at `dpi`.
[[nodiscard]] std::vector<QImage> renderToImages(const RenderPlan& plan, int dpi);

// Writes the pages as a PDF file, replacing an old one only when the whole file was written.
[[nodiscard]] os::Status renderToPdf(const RenderPlan& plan, const QString& path, int dpi = 600);

// Sets the printer's page to the plan's paper with no margins of its own (the layout's margins are
// in the plan) and paints every page. The printer's copy count stays as set: one job of all copies;
// where the print system cannot make copies itself, the pages are painted that many times into the
// same job.
[[nodiscard]] os::Status paintToPrinter(const RenderPlan& plan, QPrinter& printer);

}  // namespace kelvora::print
