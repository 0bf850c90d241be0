#include "core/damaged_copies.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "platform/os/files.h"

namespace kelvora::core {

namespace {

struct Copy {
    QString name;
    QString stamp;
    int other = 0;  // the "-<n>" of a copy made when its dated name was taken
};

// The copies of `fileName`, newest first.
std::vector<Copy> copiesOf(const QString& folder, const QString& fileName) {
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(fileName) +
                                     QStringLiteral("\\.(\\d{8}-\\d{6})(?:-(\\d+))?$"));
    std::vector<Copy> copies;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const auto match = pattern.match(name);
        if (match.hasMatch())
            copies.push_back({name, match.captured(1), match.captured(2).toInt()});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.other > b.other;
    });
    return copies;
}

}  // namespace

void pruneDamagedCopies(const QString& folder, const QString& fileName, int keep) {
    const std::vector<Copy> copies = copiesOf(folder, fileName);
    for (size_t i = static_cast<size_t>(std::max(keep, 0)); i < copies.size(); ++i) {
        const QString path = QDir(folder).filePath(copies[i].name);
        // The listing follows links: the name itself is asked again, a link is never removed.
        auto what = os::Files::stat(path);
        if (!what || what->isSymlink || what->isDirectory) continue;
        (void)os::Files::remove(path);  // an old copy left over does no harm
    }
}

uint64_t folderBytes(const QString& folder) {
    uint64_t total = 0;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        auto what = os::Files::stat(QDir(folder).filePath(name));
        if (what && !what->isSymlink && !what->isDirectory) total += what->size;
    }
    return total;
}

QString sizeText(uint64_t bytes) {
    constexpr double kUnit = 1024.0;
    if (bytes < 1024) return QStringLiteral("%1 bytes").arg(bytes);
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double size = static_cast<double>(bytes) / kUnit;
    int unit = 0;
    while (size >= kUnit && unit < 3) {
        size /= kUnit;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(size, 0, 'f', 1).arg(QString::fromLatin1(units[unit]));
}

}  // namespace kelvora::core
