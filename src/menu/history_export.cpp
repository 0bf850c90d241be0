#include "menu/history_export.h"

#include <QDir>
#include <map>

#include "config/category_desc.h"
#include "core/library_tables.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/small_services.h"
#include "menu/xls_writer.h"
#include "platform/os/code_page.h"

namespace kelvora::menu {

namespace {

constexpr size_t kCategoryColumn = 5;  // the sixth field
constexpr int kCategoryWidth = 12;

// The field's padding goes; other white space (the Fees row's item byte 160) stays.
QString trimBlanks(const QString& text) {
    qsizetype from = 0, to = text.size();
    // For "  AB " from stops at 2 and to at 4, so two characters are taken. In an all-blank field
    // from runs up to the end, the second loop has nothing to do and the result is empty.
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

void headerRow(XlsWriter& xls, const std::vector<dbf::ColumnInfo>& columns) {
    for (size_t c = 0; c < columns.size(); ++c)
        xls.text(static_cast<int>(c), QString::fromStdString(columns[c].name));
    xls.nextRow();
}

}  // namespace

QString historyCopiedText(const QString& path, int rows) {
    return QStringLiteral("History copied to %1: %2 %3.")
        .arg(QDir::toNativeSeparators(path))
        .arg(rows)
        .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
}

bool writeHistoryXls(core::RunState& rs, const QString& path, QString& error, int* rows) {
    core::Borrow borrowed(rs, "HISTORY");
    dbf::WorkArea& history = borrowed.area();
    core::check(history.setOrder(""));
    core::check(history.setFilter(""));
    const std::vector<dbf::ColumnInfo> columns = history.columns();
    std::map<std::string, QString> categories;  // code -> first level, cut
    XlsWriter xls(path);
    int sheet = 1;
    int written = 0;
    xls.beginSheet(QStringLiteral("HISTORY"));
    headerRow(xls, columns);
    for (auto s = history.goTop(); !history.eof(); s = history.skip(1)) {
        core::check(s);
        if (history.deleted()) continue;
        if (xls.row() >= XlsWriter::kMaxRows) {
            xls.beginSheet(QStringLiteral("HISTORY ") + QString::number(++sheet));
            headerRow(xls, columns);
        }
        for (size_t c = 0; c < columns.size(); ++c) {
            const int col = static_cast<int>(c);
            auto value = history.field(c);
            core::check(value.status());
            if (c == kCategoryColumn) {
                const std::string code =
                    value->type() == dbf::ValueType::Character ? value->bytes() : "";
                auto found = categories.find(code);
                if (found == categories.end())
                    found =
                        categories
                            .emplace(code, trimBlanks(os::decodeText(config::catdesc(rs, code, 1)))
                                               .left(kCategoryWidth))
                            .first;
                xls.text(col, found->second);
                continue;
            }
            switch (value->type()) {
                case dbf::ValueType::Character: {
                    const QString text = os::decodeText(value->bytes());
                    xls.text(col, columns[c].type == 'M' ? text : trimBlanks(text));
                    break;
                }
                case dbf::ValueType::Numeric:
                    xls.number(col, value->number());
                    break;
                case dbf::ValueType::Date:
                    xls.date(col, value->date().jd);
                    break;
                case dbf::ValueType::DateTime:
                    xls.date(col, value->dateTime().jd);
                    break;
                case dbf::ValueType::Logical:
                    xls.boolean(col, value->logical());
                    break;
                case dbf::ValueType::Null:
                    break;
            }
        }
        xls.nextRow();
        ++written;
    }
    if (!xls.finish()) {
        error = xls.error();
        return false;
    }
    if (rows) *rows = written;
    return true;
}

bool exportHistory(core::RunState& rs) {
    core::hidemain(rs);
    const QString before = QDir::currentPath();
    struct Back {
        core::RunState& rs;
        QString folder;
        ~Back() {
            QDir::setCurrent(folder);
            core::showmain(rs);
        }
    } back{rs, before};
    QDir::setCurrent(QDir::rootPath());
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("Save to xls as");
    spec.folder = QDir::homePath();
    spec.fileName = QStringLiteral("Account.xls");
    spec.filters = {QStringLiteral("*.xls")};
    spec.defaultSuffix = QStringLiteral("xls");
    const auto chosen = rs.ui().saveFile(spec);
    if (!chosen || chosen->isEmpty()) return false;
    QString error;
    int rows = 0;
    bool written = false;
    {
        core::WaitWindowScope wait(rs, QStringLiteral("This may take a while. Please wait......"));
        written = writeHistoryXls(rs, *chosen, error, &rows);
    }
    if (!written) {
        (void)core::MBox(rs.ui(), QStringLiteral("The file could not be written: ") + error,
                         QStringLiteral("Notice"));
        return false;
    }
    (void)core::MBox(rs.ui(), historyCopiedText(*chosen, rows));
    return true;
}

}  // namespace kelvora::menu
