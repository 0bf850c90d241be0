#include "print_report.h"

#include <QDir>
#include <QPrintPreviewDialog>

#include "core/pcdone.h"
#include "core/work_area_rows.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/os/program_error.h"
#include "platform/print/layout.h"
#include "platform/ui/hot_keys.h"

namespace kelvora::core {

namespace {

// The key bindings saved and all hot keys off while printing; the progress window closed and the
// bindings back at the end, however printing ends.
class PrintingScope {
  public:
    explicit PrintingScope(RunState& rs) : rs_(rs) {
        // The push must come before the clear, or the saved set would already be empty when the
        // destructor pops it.
        rs_.ui().hotKeys().push();
        rs_.ui().hotKeys().clearAll();
    }
    ~PrintingScope() {
        rs_.ui().progress(QString());
        rs_.ui().hotKeys().pop();
    }
    // A copy's destructor would pop the key bindings a second time.
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;

  private:
    RunState& rs_;
};

// Erases every file of the temporary copy in the program folder.
void eraseTemprep(const QString& folder) {
    for (const QString& path : os::findFilesCI(folder, QStringLiteral("temprep.*")))
        (void)os::Files::remove(path);  // a copy left now goes with the next report
}

class TemprepFiles {
  public:
    // Erasing at the start as well removes leftovers of a run that ended before its destructor
    // could clean up.
    explicit TemprepFiles(QString folder) : folder_(std::move(folder)) { eraseTemprep(folder_); }
    ~TemprepFiles() { eraseTemprep(folder_); }
    TemprepFiles(const TemprepFiles&) = delete;
    TemprepFiles& operator=(const TemprepFiles&) = delete;

  private:
    QString folder_;
};

QString folderOf(const std::string& path) {
    return path.empty() ? QDir::currentPath() : QString::fromStdString(path);
}

// An unset folder is skipped here, whereas folderOf puts the current directory in its place.
bool markerExists(const RunState& rs, const QString& name) {
    for (const std::string* folder : {&rs.datapath, &rs.localpath}) {
        if (!folder->empty() && os::fileExistsCI(QString::fromStdString(*folder), name))
            return true;
    }
    return false;
}

print::Layout loadLayout(const QString& path) {
    auto document = print::LayoutDocument::load(path);
    if (!document) throw os::ProgramError(document.status().message());
    auto layout = document->parse();
    if (!layout) throw os::ProgramError(path + QStringLiteral(": ") + layout.status().message());
    return std::move(layout).value();
}

// Selects the alias and leaves it selected. The rows object holds the address of the values, so
// they must outlive the planning, which is over when this returns.
print::RenderPlan planOver(RunState& rs, const print::Layout& layout, std::string_view alias,
                           const ReportValues& values) {
    dbf::WorkArea* area = rs.db().area(alias);
    if (!area)
        throw os::ProgramError(QStringLiteral("Alias '%1' is not found.")
                                   .arg(QString::fromUtf8(alias.data(), alias.size())));
    if (!rs.db().select(area->number())) throw os::ProgramError(QStringLiteral("Select failed"));
    WorkAreaRows rows(rs, *area, &values);
    print::RenderOptions options;
    options.pictureFolder = folderOf(rs.localpath);
    auto plan = print::planLayout(layout, rows, options);
    if (!plan) throw os::ProgramError(plan.status().message());
    return std::move(plan).value();
}

// A failed print leaves as an exception, so a false from PrintReport can only mean that no printer
// was chosen.
void send(PrintServices& services, const print::RenderPlan& plan, const QString& printer,
          int copies, const QString& documentName) {
    print::PrintRequest request;
    request.printerName = printer;
    request.copies = copies;
    request.documentName = documentName;
    if (os::Status printed = services.output.print(plan, request); !printed)
        throw os::ProgramError(printed.message());
}

}  // namespace

os::Status SystemReportOutput::print(const print::RenderPlan& plan,
                                     const print::PrintRequest& request) {
    return print::printPlan(plan, request);
}

void SystemReportOutput::preview(const print::RenderPlan& plan, const QString& title) {
    print::PlanPreview preview(plan);
    preview.dialog().setWindowTitle(title);
    preview.exec();
}

// The letters count anywhere in the name: ITEMLB is a label, and so is ALBUM, while a folder
// called LB has no effect.
bool isLabelLayout(const QString& layout) {
    return os::lastPathPart(layout).contains(QStringLiteral("LB"), Qt::CaseInsensitive);
}

std::optional<QString> findLayoutFile(const RunState& rs, const QString& layout) {
    const QString own = os::lastPathPart(layout);
    // The extension is compared without regard to case, so a name that already carries it in
    // capitals does not get a second one.
    const QString file = own.endsWith(QLatin1String(print::kLayoutExtension), Qt::CaseInsensitive)
                             ? own
                             : own + QLatin1String(print::kLayoutExtension);
    // The lengths differ only when the name came with a folder: reports\SALES has 13 characters
    // against 5 for SALES, so the first 8 are the folder. Such a name is looked up there alone,
    // with no fallback to the program or data folder.
    if (own.size() != layout.size()) {
        QString folder = layout.left(layout.size() - own.size());
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return os::findFileCI(folder, file);
    }
    // The program folder comes first, so a layout there wins over one of the same name in the data
    // folder.
    for (const std::string* folder : {&rs.localpath, &rs.datapath}) {
        if (folder->empty()) continue;
        if (auto found = os::findFileCI(QString::fromStdString(*folder), file)) return found;
    }
    return std::nullopt;
}

bool previewsReports(const RunState& rs) {
    return markerExists(rs, QStringLiteral("TESTMODE")) || rs.storeTransfer;
}

QString printerOfChoice(const print::PrinterCatalog& printers, const QString& choice) {
    return choice == QLatin1String(kDefaultPrinterChoice) ? printers.defaultPrinter()
                                                          : choice.trimmed();
}

bool previewsLabels(const RunState& rs) {
    return markerExists(rs, QStringLiteral("TESTMODE")) ||
           markerExists(rs, QStringLiteral("lblpreview"));
}

bool PrintReport(RunState& rs, PrintServices& services, const QString& layout,
                 const QString& printer, const QString& what, int copies, std::string_view alias,
                 const ReportValues& values, PrintOutcome* outcome) {
    PrintOutcome done = PrintOutcome::Refused;
    struct Tell {
        PrintOutcome* to;
        const PrintOutcome& done;
        ~Tell() {
            if (to) *to = done;
        }
    } tell{outcome, done};
    PrintingScope printing(rs);
    rs.ui().progress(QStringLiteral("Printing..... to ") + printer);
    if (printer.trimmed().isEmpty()) {
        rs.ui().progress(QString());
        rs.ui().box(
            QStringLiteral("Cannot print ") + what + QStringLiteral(". No printer installed."),
            QStringLiteral("Notice!"), ui::box::kOk);
        return false;
    }
    const QString target = printerOfChoice(services.printers, printer);
    // The program holds the focus while the report writer works (the main window's focus then
    // rebinds its keys and arms the error handler).
    GetFocus(rs);
    const auto file = findLayoutFile(rs, layout);
    if (!file) throw os::ProgramError(QStringLiteral("File '%1' does not exist.").arg(layout));
    const QString documentName = os::lastPathPart(layout);

    if (isLabelLayout(layout)) {
        const print::RenderPlan plan = planOver(rs, loadLayout(*file), alias, values);
        if (previewsLabels(rs)) {
            services.output.preview(plan, documentName);
            done = PrintOutcome::Previewed;
        } else {
            send(services, plan, target, 1, documentName);
            done = PrintOutcome::Printed;
        }
        return true;
    }

    const QString programFolder = folderOf(rs.localpath);
    TemprepFiles temprep(programFolder);
    auto document = print::LayoutDocument::load(*file);
    if (!document) throw os::ProgramError(document.status().message());
    document->setPrintSettings(QStringLiteral("COPIES=") + QString::number(copies));
    const QString copyPath = os::joinPath(
        programFolder, QStringLiteral("temprep") + QLatin1String(print::kLayoutExtension));
    if (os::Status saved = document->save(copyPath); !saved)
        throw os::ProgramError(saved.message());
    auto copy = print::LayoutDocument::load(copyPath);
    if (!copy) throw os::ProgramError(copy.status().message());
    auto parsed = copy->parse();
    if (!parsed) throw os::ProgramError(*file + QStringLiteral(": ") + parsed.status().message());
    const print::RenderPlan plan = planOver(rs, *parsed, alias, values);
    if (previewsReports(rs)) {
        services.output.preview(plan, documentName);
        done = PrintOutcome::Previewed;
    } else {
        send(services, plan, target, print::copiesOf(copy->printSettings()), documentName);
        done = PrintOutcome::Printed;
    }
    return true;
}

}  // namespace kelvora::core
