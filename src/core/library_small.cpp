#include "library_small.h"

#include <QFile>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "platform/os/paths.h"
#include "platform/os/code_page.h"

namespace kelvora::core {

bool PhotoIErase(RunState& rs, std::string_view itemNo) {
    const dbf::WorkArea* local = rs.db().area("LOCAL");
    if (!local) return false;
    const QString folder = os::decodeText(trimBlanks(textField(*local, "PICT_PATH")));
    const std::string item = trimBlanks(itemNo);
    // An item number is digits and capitals only; anything else never names a file here.
    if (folder.isEmpty() || item.empty() || !ChkItemNo(item)) return false;
    const auto photo = os::findFileCI(
        folder, QStringLiteral("I") + QString::fromStdString(item) + QStringLiteral(".JPG"));
    return photo && QFile::remove(*photo);
}

}  // namespace kelvora::core
