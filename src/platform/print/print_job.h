#pragma once
// Sending a render plan to a printer, or showing it in the print preview.

#include <QPrinter>
#include <QString>
#include <memory>

#include "platform/os/status.h"
#include "render_plan.h"

class QPrintPreviewDialog;
class QWidget;

namespace kelvora::print {

struct PrintRequest {
    QString printerName;  // empty: the system's default printer at this moment
    int copies = 1;       // all copies in one job
    QString documentName = QStringLiteral("Kelvora");
};

// NotFound when the printer is not installed (or there is no default printer).
[[nodiscard]] os::Status printPlan(const RenderPlan& plan, const PrintRequest& request);

// The print preview of a plan, on a printer of its own; exec() shows it modally.
class PlanPreview {
  public:
    explicit PlanPreview(RenderPlan plan, QWidget* parent = nullptr);
    ~PlanPreview();
    PlanPreview(const PlanPreview&) = delete;
    PlanPreview& operator=(const PlanPreview&) = delete;

    int exec();
    [[nodiscard]] QPrintPreviewDialog& dialog() { return *dialog_; }

  private:
    RenderPlan plan_;
    QPrinter printer_;
    std::unique_ptr<QPrintPreviewDialog> dialog_;
};

}  // namespace kelvora::print
