#include "core/photo_names.h"

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/photo_store.h"
#include "core/record_fields.h"
#include "platform/os/code_page.h"
#include "platform/os/paths.h"

namespace kelvora::core {

namespace {

QString trimmedText(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

}  // namespace

QString itemPhotoName(std::string_view itemNo) {
    return QStringLiteral("I") + trimmedText(itemNo) + QStringLiteral(".JPG");
}

QString lineTempPhotoName(int line) {
    return QStringLiteral("temp") + QString::number(line) + QStringLiteral(".JPG");
}

QString detailTempPhotoName() {
    return QStringLiteral("TEMPHOTO.JPG");
}

QString customerPhotoName(int custNo) {
    return QStringLiteral("C") + QString::number(custNo) + QStringLiteral(".JPG");
}

// The finger code is appended as it comes, without trimming or a separator: customer 12 with code
// 00 gives F1200.gif.
QString fingerprintName(int custNo, std::string_view fingerCode) {
    return QStringLiteral("F") + QString::number(custNo) +
           QString::fromLatin1(fingerCode.data(), static_cast<qsizetype>(fingerCode.size())) +
           QStringLiteral(".gif");
}

QString photoFolder(RunState& rs) {
    if (!rs.db().area("LOCAL") && !rs.db().findTableFile("LOCAL")) return {};
    Borrow local(rs, "LOCAL");
    return os::decodeText(textOf(local.area(), "PICT_PATH"));
}

std::optional<QString> findItemPhoto(RunState& rs, std::string_view itemNo) {
    const QString folder = photoFolder(rs);
    const std::string item = trimBoth(itemNo);
    // An item number is digits and capitals only; anything else never names a file here.
    if (folder.isEmpty() || item.empty() || !ChkItemNo(item)) return std::nullopt;
    return os::findFileCI(folder, itemPhotoName(item));
}

bool PhotoIErase(RunState& rs, std::string_view itemNo) {
    const auto photo = findItemPhoto(rs, itemNo);
    return photo && erasePhoto(*photo).ok();
}

}  // namespace kelvora::core
