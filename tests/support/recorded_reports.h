#pragma once
// For tests of the core and above: pages planned for the printer or the preview are kept with
// their texts in place of printing; a PDF of each printed plan when `pdfPath` is set.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/print_report.h"
#include "platform/print/page_painter.h"

namespace kelvora::testing {

class RecordedReports final : public core::ReportOutput {
  public:
    struct Job {
        bool preview = false;
        QString printer;
        int copies = 0;
        QString document;
        QStringList texts;  // every non-empty text drawn, page after page
    };
    os::Status print(const print::RenderPlan& plan, const print::PrintRequest& request) override {
        jobs.push_back(
            {false, request.printerName, request.copies, request.documentName, textsOf(plan)});
        if (!pdfPath.isEmpty()) return print::renderToPdf(plan, pdfPath, 150);
        return {};
    }
    void preview(const print::RenderPlan& plan, const QString& title) override {
        jobs.push_back({true, {}, 0, title, textsOf(plan)});
    }

    std::vector<Job> jobs;
    QString pdfPath;

  private:
    static QStringList textsOf(const print::RenderPlan& plan) {
        QStringList texts;
        for (const auto& page : plan.pages)
            for (const print::DrawItem& item : page.items)
                if (!item.text.isEmpty()) texts << item.text;
        return texts;
    }
};

}  // namespace kelvora::testing
