// A pawn ticket through the real print system: a cups-pdf queue is added to the running CUPS
// scheduler, the bill is printed to it through the program's printing, and the PDF the queue
// writes is read back as text. Without a scheduler the test is skipped, except in CI (CI=true),
// where one is started and its absence is a failure.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "bill_fixture.h"
#include "platform/print/printers.h"

namespace kelvora::transactions::billtest {
namespace {

struct Ran {
    bool ok = false;
    QString output;
};

Ran run(const QString& program, const QStringList& arguments, int ms = 20000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(ms)) {
        process.kill();
        process.waitForFinished();
        return {false, program + QStringLiteral(" did not finish")};
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}

bool inCi() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// The queue lives as long as the test; its name is the process's own, so runs side by side
// never share one.
class PdfQueue {
  public:
    PdfQueue() : name_(QStringLiteral("KelvoraPdf%1").arg(QCoreApplication::applicationPid())) {}
    ~PdfQueue() {
        if (added_) (void)run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name_});
    }
    PdfQueue(const PdfQueue&) = delete;
    PdfQueue& operator=(const PdfQueue&) = delete;

    Ran add() {
        Ran added =
            run(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), name_, QStringLiteral("-E"), QStringLiteral("-v"),
                 QStringLiteral("cups-pdf:/"), QStringLiteral("-m"),
                 QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd"),
                 // The queue takes PostScript; the default converter turns the embedded
                 // fonts into glyph drawings whose text no longer reads back.
                 QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo")});
        added_ = added.ok;
        return added;
    }
    [[nodiscard]] const QString& name() const { return name_; }
    // No job of the queue is left unfinished (its PDF is written whole).
    [[nodiscard]] bool idle() const {
        const Ran jobs = run(QStringLiteral("lpstat"), {QStringLiteral("-o"), name_});
        return jobs.ok && jobs.output.trimmed().isEmpty();
    }

  private:
    QString name_;
    bool added_ = false;
};

// cups-pdf writes into the PDF folder of the home of the user who printed, naming the file after
// the job's title; the file is whole once the queue has no job left.
std::optional<QString> pdfWritten(const PdfQueue& queue, const QString& title,
                                  const QDateTime& since, int ms) {
    const QDir folder(QDir::home().filePath(QStringLiteral("PDF")));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (queue.idle()) {
            for (const QFileInfo& file : folder.entryInfoList(
                     {QLatin1Char('*') + title + QStringLiteral("*.pdf")}, QDir::Files)) {
                if (file.lastModified() >= since && file.size() > 0) return file.absoluteFilePath();
            }
        }
        QThread::msleep(100);
    }
    return std::nullopt;
}

class BillCupsTest : public BillFixture {
  protected:
    BillCupsTest() {
        EXPECT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/TransGr.kly"),
                                dir.filePath(QStringLiteral("TransGr.kly"))));
    }
    print::SystemPrinterCatalog systemPrinters;
    core::SystemReportOutput paper;
    core::PrintServices printing{systemPrinters, paper};
    BillServices services;
};

TEST_F(BillCupsTest, APawnTicketPrintedToACupsPdfQueueReadsBackAsItsText) {
    const Ran scheduler = run(QStringLiteral("lpstat"), {QStringLiteral("-r")});
    if (!scheduler.output.contains(QLatin1String("scheduler is running"))) {
        if (inCi())
            FAIL() << "CI=true but the CUPS scheduler cannot be reached: "
                   << scheduler.output.toStdString();
        GTEST_SKIP() << "the CUPS scheduler is not running (start cupsd to print to a real queue)";
    }
    PdfQueue queue;
    if (const Ran added = queue.add(); !added.ok) {
        if (inCi())
            FAIL() << "lpadmin could not add a cups-pdf queue: " << added.output.toStdString();
        GTEST_SKIP() << "no cups-pdf queue could be added (cups-pdf installed, lpadmin rights?): "
                     << added.output.toStdString();
    }
    set("LOCAL", 1, {{"INV_PRT", text(queue.name().toStdString())}});
    addLine("Pawn", {{"VEND_NO", num(1234)},
                     {"ITEM_NO", text("0000101")},
                     {"QTY", num(1)},
                     {"DESC0", text("Ring")},
                     {"MEMO", text("14k gold")},
                     {"COST", money("60.00")},
                     {"TRXVAL", money("60.00")}});
    services.charges = &charges;
    services.print = &printing;
    // The file's time is in whole seconds on some file systems.
    const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(TrxBill(*rs, services).has_value());

    const std::optional<QString> pdf = pdfWritten(queue, QStringLiteral("TransGr"), since, 60000);
    ASSERT_TRUE(pdf.has_value()) << "no PDF from the queue " << queue.name().toStdString()
                                 << " within 60 s in " << QDir::homePath().toStdString() << "/PDF";
    const Ran text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), *pdf, QStringLiteral("-")});
    (void)QFile::remove(*pdf);
    ASSERT_TRUE(text.ok) << text.output.toStdString();
    // Runs of blanks read back as one: the page sets the text in a proportional font.
    const QString read = text.output.simplified();
    for (const char* expected : {"Pawn TITLE", "Licensed Pawnbroker #7", "Name John Q Smith",
                                 "0000101 1 Ring 14k gold 60.00", "Footer of Pawn"})
        EXPECT_TRUE(read.contains(QLatin1String(expected))) << expected << " not in:\n"
                                                            << text.output.toStdString();
}

}  // namespace
}  // namespace kelvora::transactions::billtest
