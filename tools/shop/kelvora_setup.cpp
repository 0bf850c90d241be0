// kelvora-setup: lays out a shop's data folder and its workstations' program folders.
//   kelvora-setup data DIR [COMPANY]        a new data folder
//   kelvora-setup program DIR STATION DATA  a workstation's program folder using data folder DATA
//   kelvora-setup demo DIR                  DIR/data with a sample inventory and DIR/station1;
//                                           prints are previewed on screen (the TESTMODE marker)
//   kelvora-setup station DIR N             DIR/stationN for station N, using DIR/data
//   kelvora-setup missing DIR               names the tables the data folder DIR lacks (exit 1)
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <cstdio>

#include "demo_inventory.h"
#include "demo_printing.h"
#include "platform/os/paths.h"
#include "shop_catalog.h"
#include "shop_setup.h"

namespace {

using kelvora::dbf::Status;

// Stands in when the data command gets no COMPANY; the demo command uses it every time.
const QString kDemoCompany = QStringLiteral("Kelvora Demo Pawn & Loan");

int usage() {
    std::fputs(
        "usage: kelvora-setup data DIR [COMPANY]\n"
        "       kelvora-setup program DIR STATION DATA\n"
        "       kelvora-setup demo DIR\n"
        "       kelvora-setup station DIR N\n"
        "       kelvora-setup missing DIR\n",
        stderr);
    return 2;
}

// Turns a Status into the process exit code: a failure prints its message to stderr and gives 1,
// success prints the done text to stdout and gives 0. The demo command relies on the nonzero value
// to stop between its steps.
int report(const Status& status, const QString& done) {
    if (!status.ok()) {
        std::fprintf(stderr, "kelvora-setup: %s\n", status.message().c_str());
        return 1;
    }
    std::printf("%s\n", qPrintable(done));
    return 0;
}

// Decimal only, and the whole text must be a number: "12" gives 12, while "12a" returns false and
// leaves station at 0.
bool stationNumber(const QString& text, int& station) {
    bool ok = false;
    station = text.toInt(&ok);
    return ok;
}

// The path is fixed when the tool is compiled, so the layouts and help folders are looked up there
// whatever directory the tool is run from.
QString resources() {
    return QStringLiteral(KELVORA_SOURCE_DIR);
}

// DIR/stationN on DIR/data, printing to the system's default printer.
int demoStation(const QString& dir, int station) {
    const QString data = QDir(dir).filePath(QStringLiteral("data"));
    const QString program = QDir(dir).filePath(QStringLiteral("station%1").arg(station));
    if (int rc = report(kelvora::shop::createProgramFolder(program, station, data, resources()),
                        QStringLiteral("Program folder of station %1: ").arg(station) + program))
        return rc;
    return report(kelvora::shop::useDefaultPrinters(program),
                  QStringLiteral("Station %1 prints to the default printer").arg(station));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return usage();
    const QString command = args[0];
    const QString dir = QDir(args[1]).absolutePath();
    const auto catalog = kelvora::shop::shopCatalog();
    int station = 0;
    if (command == QLatin1String("data") && args.size() <= 3) {
        const QString company = args.size() == 3 ? args[2] : kDemoCompany;
        return report(kelvora::shop::createDataFolder(dir, catalog, company),
                      QStringLiteral("Data folder ") + dir);
    }
    if (command == QLatin1String("program") && args.size() == 4 && stationNumber(args[2], station))
        return report(kelvora::shop::createProgramFolder(dir, station, QDir(args[3]).absolutePath(),
                                                         resources()),
                      QStringLiteral("Program folder ") + dir);
    if (command == QLatin1String("demo") && args.size() == 2) {
        const QString data = QDir(dir).filePath(QStringLiteral("data"));
        if (int rc = report(kelvora::shop::createDataFolder(data, catalog, kDemoCompany),
                            QStringLiteral("Data folder ") + data))
            return rc;
        if (int rc = report(kelvora::shop::fillDemoInventory(data, QDate::currentDate()),
                            QStringLiteral("Sample inventory in ") + data))
            return rc;
        if (int rc = report(kelvora::shop::previewPrintsOf(data),
                            QStringLiteral("Prints previewed on screen (remove ") +
                                QDir(data).filePath(QLatin1String(kelvora::shop::kTestModeMarker)) +
                                QStringLiteral(" to print on paper)")))
            return rc;
        return demoStation(dir, 1);
    }
    if (command == QLatin1String("station") && args.size() == 3 &&
        stationNumber(args[2], station)) {
        return demoStation(dir, station);
    }
    if (command == QLatin1String("missing") && args.size() == 2) {
        int missing = 0;
        for (const auto& def : catalog.all()) {
            if (def.home != kelvora::core::TableHome::DataFolder) continue;
            if (kelvora::os::fileExistsCI(
                    dir, QString::fromStdString(def.name) + QStringLiteral(".DBF")))
                continue;
            std::printf("%s\n", def.name.c_str());
            ++missing;
        }
        return missing == 0 ? 0 : 1;
    }
    return usage();
}
