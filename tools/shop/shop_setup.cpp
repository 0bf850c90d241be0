#include "shop_setup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "config/category_sample.h"
#include "config/fee_sample.h"
#include "config/trxparam_table.h"
#include "core/shop_folders.h"
#include "platform/dbf/session.h"

namespace kelvora::shop {

namespace {

using dbf::Status;

// The rows the configuration's tables are delivered with.
Status fillConfigurationRows(const QString& folder) {
    dbf::Session session({folder.toStdString()});
    if (Status s = config::fillSampleCategories(session, folder.toStdString()); !s) return s;
    if (Status s = config::fillSampleFees(session, folder.toStdString()); !s) return s;
    if (Status s = config::fillFirstPrintTexts(session, folder.toStdString()); !s) return s;
    // Closing can fail too, so its Status is the result.
    return session.closeAll();
}

void copyFolder(const QString& from, const QString& to) {
    if (!QDir(from).exists()) return;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Paths are kept relative to the source folder: layouts/a/b.txt lands in a/b.txt under the
        // target, without the layouts part.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy won't overwrite, so an older copy has to go first.
        QFile::remove(target);
        QFile::copy(file, target);
    }
}

}  // namespace

Status createDataFolder(const QString& folder, const core::TableCatalog& catalog,
                        const QString& company) {
    if (Status s = core::createDataTables(folder, catalog, company); !s) return s;
    return fillConfigurationRows(folder);
}

Status createProgramFolder(const QString& folder, int station, const QString& dataFolder,
                           const QString& resources) {
    if (Status s = core::createWorkstationFolder(folder, station, dataFolder); !s) return s;
    copyFolder(QDir(resources).filePath(QStringLiteral("layouts")), folder);
    // The help window reads its pages from the program folder's own help/.
    copyFolder(QDir(resources).filePath(QStringLiteral("help")),
               QDir(folder).filePath(QStringLiteral("help")));
    return {};
}

}  // namespace kelvora::shop
