#include "chart_spec.h"

#include <QStringList>
#include <functional>
#include <initializer_list>

#include "chart_colors.h"
#include "platform/dbf/table.h"
#include "platform/os/code_page.h"

namespace kelvora::chart {

namespace {

using os::ErrorCode;

// The chart drawn when no ChartStyle row names another.
constexpr int kFirstChart = 1;

os::Status failure(const QString& path, const QString& what) {
    return {ErrorCode::InvalidData, path + QStringLiteral(": ") + what};
}

// An open table with the positions of the fields the chart reads.
class TableReader {
  public:
    static os::Result<TableReader> open(const QString& path,
                                        std::initializer_list<const char*> names) {
        auto table = dbf::Table::open(path.toStdString(), {.readOnly = true});
        if (!table) {
            const ErrorCode code = table.status().code() == dbf::ErrorCode::NotFound
                                       ? ErrorCode::NotFound
                                       : ErrorCode::InvalidData;
            return os::Status(code, QString::fromStdString(table.status().message()));
        }
        TableReader reader(path, std::move(table).value());
        for (const char* name : names) {
            const int index = reader.table_.fieldIndex(name);
            if (index < 0)
                return failure(path,
                               QStringLiteral("the field %1 is missing").arg(QLatin1String(name)));
            reader.fields_.push_back(index);
        }
        return reader;
    }

    // Calls `row` with the values of each row not deleted, in record order, as text (numbers as
    // whole numbers, blanks trimmed).
    os::Status forEachRow(const std::function<void(const QStringList&)>& row) {
        auto count = table_.recordCount();
        if (!count) return readFailure(count.status());
        for (uint32_t recno = 1; recno <= *count; ++recno) {
            auto deleted = table_.isDeleted(recno);
            if (!deleted) return readFailure(deleted.status());
            if (*deleted) continue;
            QStringList values;
            for (int field : fields_) {
                auto value = table_.value(recno, field);
                if (!value) return readFailure(value.status());
                values << textOf(*value);
            }
            row(values);
        }
        return {};
    }

  private:
    TableReader(QString path, dbf::Table table)
        : path_(std::move(path)), table_(std::move(table)) {}

    os::Status readFailure(const dbf::Status& status) const {
        return failure(path_, QString::fromStdString(status.message()));
    }

    static QString textOf(const dbf::Value& value) {
        switch (value.type()) {
            case dbf::ValueType::Character:
                return os::decodeText(value.bytes()).trimmed();
            case dbf::ValueType::Numeric:
                return QString::number(static_cast<qint64>(value.number()));
            default:
                return {};
        }
    }

    QString path_;
    dbf::Table table_;
    std::vector<int> fields_;
};

int chartNumber(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number : -1;
}

void applyProperty(ChartSpec& spec, const QString& name, const QString& value) {
    const auto is = [&name](const char* wanted) {
        return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
    };
    if (is("ChartStyle"))
        spec.style = value;
    else if (is("TopTitle"))
        spec.title = value;
    else if (is("BottomAxisTitle"))
        spec.axisTitle = value;
    else if (is("DataSetTitle"))
        spec.seriesTitle = value;
    else if (is("PrintPageText"))
        spec.pageText = parsePageText(value);
    else if (is("NoShow"))
        spec.noShow = true;
    else if (is("Print"))
        spec.print = true;
    // DataSetCount and properties this chart does not draw are passed over.
}

bool isHorizontalBars(const QString& style) {
    return style.section(QLatin1Char(';'), 0, 0)
               .trimmed()
               .compare(QLatin1String("HorizBar"), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<PageText> parsePageText(const QString& value) {
    QStringList parts = value.split(QLatin1Char(';'));
    if (value.trimmed().isEmpty()) return std::nullopt;
    PageText page;
    // Placing and font are the last five parts, so a name holding ";" stays whole.
    constexpr int kSettings = 5;
    if (parts.size() <= kSettings) {
        page.text = value.trimmed();
        return page;
    }
    const QStringList settings = parts.mid(parts.size() - kSettings);
    parts.resize(parts.size() - kSettings);
    page.text = parts.join(QLatin1Char(';')).trimmed();
    page.left = settings[0].trimmed().toInt();
    page.top = settings[1].trimmed().toInt();
    if (!settings[2].trimmed().isEmpty()) page.font = settings[2].trimmed();
    bool ok = false;
    const double size = settings[3].trimmed().toDouble(&ok);
    if (ok && size > 0) page.pointSize = size;
    const QString style = settings[4].trimmed().toUpper();
    page.bold = style.contains(QLatin1Char('B'));
    page.italic = style.contains(QLatin1Char('I'));
    page.underline = style.contains(QLatin1Char('U'));
    return page;
}

qint64 barValue(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

os::Result<ChartSpec> readChartSpec(const QString& propertiesPath, const QString& dataPath) {
    auto properties =
        TableReader::open(propertiesPath, {"CHARTNO", "DATASET", "CHARTPROP", "VALUE"});
    if (!properties) return properties.status();
    ChartSpec spec;
    int chart = -1;
    os::Status read = properties->forEachRow([&](const QStringList& row) {
        applyProperty(spec, row[2], row[3]);
        if (chart < 0 && row[2].compare(QLatin1String("ChartStyle"), Qt::CaseInsensitive) == 0)
            chart = chartNumber(row[0]);
    });
    if (!read) return read;
    if (chart < 0) chart = kFirstChart;
    if (!isHorizontalBars(spec.style))
        return failure(propertiesPath,
                       QStringLiteral("the chart style \"%1\" is not drawn").arg(spec.style));

    auto data = TableReader::open(dataPath, {"CHARTNO", "X_VALUE", "SET1_VALUE", "COLOR1"});
    if (!data) return data.status();
    read = data->forEachRow([&](const QStringList& row) {
        if (chartNumber(row[0]) != chart) return;
        spec.bars.push_back({row[1], barValue(row[2]), colorNamed(row[3])});
    });
    if (!read) return read;
    return spec;
}

}  // namespace kelvora::chart
