/*
 * Looks up a printer and sends it a plan, or shows the plan in a preview dialog. Both ways paint
 * through paintToPrinter.
 */
#include "print_job.h"

#include <QPrintPreviewDialog>
#include <QPrinterInfo>

#include "page_painter.h"

namespace kelvora::print {

using os::ErrorCode;
using os::Status;

Status printPlan(const RenderPlan& plan, const PrintRequest& request) {
    const QString name = request.printerName.trimmed();
    const QPrinterInfo info =
        name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    // An unknown name and a missing default both give a null info, so the message depends on
    // whether a name was asked for.
    if (info.isNull())
        return {ErrorCode::NotFound, name.isEmpty() ? QStringLiteral("No default printer")
                                                    : QStringLiteral("No printer named ") + name};
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(request.documentName);
    printer.setCopyCount(std::max(1, request.copies));
    return paintToPrinter(plan, printer);
}

PlanPreview::PlanPreview(RenderPlan plan, QWidget* parent)
    : plan_(std::move(plan)), printer_(QPrinter::HighResolution) {
    dialog_ = std::make_unique<QPrintPreviewDialog>(&printer_, parent);
    // The dialog asks for the pages again whenever it needs them, so the plan is kept as a member.
    // The dialog is declared after the printer it points to and is therefore destroyed first.
    QObject::connect(dialog_.get(), &QPrintPreviewDialog::paintRequested, dialog_.get(),
                     [this](QPrinter* printer) {
                         // A failure here leaves an empty preview; printing from the preview
                         // reports through the print system.
                         (void)paintToPrinter(plan_, *printer);
                     });
}

PlanPreview::~PlanPreview() = default;

int PlanPreview::exec() {
    return dialog_->exec();
}

}  // namespace kelvora::print
