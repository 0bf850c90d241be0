#include "records/customer_files.h"

#include <QDir>
#include <QFileInfo>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/photo_store.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/os/code_page.h"
#include "platform/os/paths.h"
#include "platform/os/temp_file.h"

namespace kelvora::records {

QString photoFolder(core::RunState& rs) {
    if (!rs.db().area("LOCAL")) return {};
    core::Borrow local(rs, "LOCAL");  // on its row even when another reader left it at the end
    QString folder = os::decodeText(core::textOrEmpty(local.area(), "PICT_PATH"));
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
    return folder;
}

QString customerPhotoName(int number) {
    if (number < 1) return {};
    return QStringLiteral("C") + QString::number(number) + QStringLiteral(".JPG");
}

QString fingerprintName(int number, const std::string& finger) {
    std::string code = finger;
    // Forces the code to two characters: "7" becomes "70", an empty code "00", "123" becomes "12".
    // isFingerprintOf counts on exactly that length.
    code.resize(2, '0');
    return QStringLiteral("F") + QString::number(number) + QString::fromLatin1(code) +
           QStringLiteral(".gif");
}

bool isFingerprintOf(const QString& fileName, int number) {
    if (number < 1) return false;
    const QString prefix = QStringLiteral("F") + QString::number(number);
    const QString suffix = QStringLiteral(".gif");
    // The length keeps longer numbers out: for customer 12 a name must have 3 + 2 + 4 = 9
    // characters, so customer 120's "F12000.gif", with 10, fails although it starts with "F12".
    return fileName.size() == prefix.size() + 2 + suffix.size() &&
           fileName.startsWith(prefix, Qt::CaseInsensitive) &&
           fileName.endsWith(suffix, Qt::CaseInsensitive);
}

std::optional<QString> customerPhoto(const QString& folder, int number) {
    if (folder.isEmpty() || number < 1) return std::nullopt;
    return os::findFileCI(folder, customerPhotoName(number));
}

QStringList customerFingerprints(const QString& folder, int number) {
    QStringList found;
    if (folder.isEmpty() || number < 1) return found;
    const QDir dir(folder);
    // Only names that start like the customer's are listed; the exact rule is checked per name.
    const QStringList names =
        dir.entryList({QStringLiteral("F") + QString::number(number) + QStringLiteral("*")},
                      QDir::Files, QDir::Name);
    for (const QString& name : names)
        if (isFingerprintOf(name, number)) found << dir.filePath(name);
    return found;
}

dbf::Status eraseFingerprints(const QString& folder, int number, const QString& keep) {
    for (const QString& path : customerFingerprints(folder, number)) {
        if (!keep.isEmpty() && QFileInfo(path) == QFileInfo(keep)) continue;
        if (dbf::Status s = core::erasePhoto(path); !s) return s;
    }
    return {};
}

dbf::Status eraseCustomerFiles(const QString& folder, int number) {
    if (auto photo = customerPhoto(folder, number))
        if (dbf::Status s = core::erasePhoto(*photo); !s) return s;
    return eraseFingerprints(folder, number);
}

QString tempPhotoPath() {
    return os::tempFilePath(QStringLiteral("TEMPHOTO.JPG"));
}
QString tempFingerprintPath() {
    return os::tempFilePath(QStringLiteral("FingerPrint.gif"));
}
QString tempFingerprintView() {
    return os::tempFilePath(QStringLiteral("FingerPrint.bmp"));
}

}  // namespace kelvora::records
