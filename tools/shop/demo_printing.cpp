#include "demo_printing.h"

#include "core/print_report.h"
#include "platform/dbf/session.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace kelvora::shop {

dbf::Status previewPrintsOf(const QString& dataFolder) {
    return os::Files::replace(os::joinPath(dataFolder, QLatin1String(kTestModeMarker)), {});
}

dbf::Status useDefaultPrinters(const QString& programFolder) {
    dbf::Session session({programFolder.toStdString()});
    dbf::AreaOpenOptions exclusive;
    exclusive.exclusive = true;
    auto local =
        session.open(os::joinPath(programFolder, QStringLiteral("LOCAL")).toStdString(), exclusive);
    if (!local) return local.status();
    dbf::WorkArea& area = **local;
    if (dbf::Status s = area.goTop(); !s) return s;
    const dbf::Value choice = dbf::Value::character(core::kDefaultPrinterChoice);
    if (dbf::Status s =
            area.replace({{"INV_PRT", choice}, {"REP_PRT", choice}, {"LBL_PRT", choice}});
        !s)
        return s;
    return session.closeAll();
}

}  // namespace kelvora::shop
