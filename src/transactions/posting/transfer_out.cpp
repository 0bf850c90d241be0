#include "transactions/posting/transfer_out.h"

#include <QDateTime>

#include "core/messages.h"
#include "platform/dbf/table_paths.h"
#include "transactions/posting/trx_bak.h"

namespace kelvora::transactions {

namespace {

const QString kNoticeTitle = QStringLiteral("Transfer-Out notice.");

// The chosen name without a table extension.
QString withoutExtension(QString path) {
    if (path.endsWith(QStringLiteral(".DBF"), Qt::CaseInsensitive)) path.chop(4);
    return path;
}

}  // namespace

QString transferFileDefaultName(const QDateTime& now) {
    return QStringLiteral("Transfer_") + now.toString(QStringLiteral("yyyy-MM-dd_HHmm"));
}

ui::FileDialogSpec transferFileDialog(core::RunState& rs) {
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("Transfer files name:");
    spec.folder = QString::fromStdString(rs.datapath);
    spec.fileName = transferFileDefaultName(rs.clock().now());
    spec.filters = {QStringLiteral("*.DBF")};
    spec.defaultSuffix = QStringLiteral("DBF");
    return spec;
}

QString transferFileWritten(const QString& chosen) {
    QString path =
        QString::fromStdString(dbf::newTablePath(withoutExtension(chosen).toStdString()));
    path.chop(4);
    return path;
}

void writeTransferOut(core::RunState& rs) {
    const ui::FileDialogSpec spec = transferFileDialog(rs);
    for (;;) {
        const std::optional<QString> chosen = rs.ui().saveFile(spec);
        if (!chosen || chosen->trimmed().isEmpty()) continue;  // a name must be given
        const QString file = withoutExtension(*chosen);
        const dbf::Status written = copyTrxLines(rs, file.toStdString());
        if (written) {
            (void)core::MBox(rs.ui(),
                             QStringLiteral("Now you can take the ") + transferFileWritten(file) +
                                 QStringLiteral(".DBF and .FPT transfer files to the other store "
                                                "for transfer-in") +
                                 QLatin1Char('\r') +
                                 QStringLiteral("The other store must also be using same version "
                                                "of Kelvora."),
                             kNoticeTitle);
            return;
        }
        (void)core::MBox(rs.ui(),
                         QStringLiteral("The transfer files could not be written to ") + file +
                             QStringLiteral(".") + QLatin1Char('\r') +
                             QStringLiteral("Please choose another place for them."),
                         kNoticeTitle);
    }
}

}  // namespace kelvora::transactions
