#include "reports/trx_chart.h"

#include <QDir>
#include <QTemporaryDir>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "platform/dbf/replace_file.h"
#include "platform/dbf/workarea_copy.h"
#include "platform/os/program_error.h"
#include "reports/trx_lines.h"

namespace kelvora::reports {

namespace {

const QString kNoticeTitle = QStringLiteral("Chart Selection Notice");
const QString kNoticeText = QStringLiteral(
    "The graphic run files need to be installed. You can download\n"
    "them from the free updates section of Kelvora web page.");

std::vector<dbf::ColumnInfo> propertyColumns() {
    return {{"CHARTNO", 'N', 1, 0},
            {"DATASET", 'N', 2, 0},
            {"CHARTPROP", 'C', 30, 0},
            {"VALUE", 'C', 100, 0}};
}

std::vector<dbf::ColumnInfo> dataColumns() {
    std::vector<dbf::ColumnInfo> columns{{"CHARTNO", 'N', 2, 0}, {"X_VALUE", 'C', 30, 0}};
    for (int n = 1; n <= 10; ++n) {
        // Field names hold ten characters: the tenth set's value is set10_valu.
        columns.push_back(
            {n < 10 ? "SET" + std::to_string(n) + "_VALUE" : "SET10_VALU", 'C', 20, 0});
        columns.push_back({"COLOR" + std::to_string(n), 'C', 10, 0});
    }
    return columns;
}

// A cursor for the call, closed however the hand-off ends.
class ChartCursor {
  public:
    ChartCursor(core::RunState& rs, const char* name, std::vector<dbf::ColumnInfo> columns)
        : rs_(rs), name_(name) {
        const core::SelectionKeeper keep(rs.db());
        auto made = rs.db().createCursor(name, std::move(columns));
        core::check(made.status());
        area_ = *made;
    }
    ~ChartCursor() { (void)rs_.db().close(name_); }
    ChartCursor(const ChartCursor&) = delete;
    ChartCursor& operator=(const ChartCursor&) = delete;

    void add(std::vector<dbf::Value> values) {
        dbf::Row row;
        for (const dbf::ColumnInfo& column : area_->columns())
            row.values.push_back(dbf::blankValue(column));
        for (size_t i = 0; i < values.size(); ++i)
            row.values[i] = std::move(values[i]);
        core::check(area_->appendRow(row).status());
    }
    [[nodiscard]] dbf::WorkArea& area() { return *area_; }

  private:
    core::RunState& rs_;
    std::string name_;
    dbf::WorkArea* area_ = nullptr;
};

dbf::Value text(std::string s) {
    return dbf::Value::character(std::move(s));
}

dbf::Value number(int n) {
    return dbf::Value::number(n);
}

// The cursor written as a table beside the old one, then renamed over it.
void writeOver(core::RunState& rs, ChartCursor& cursor, const char* table) {
    const QString target = chartTablePath(rs, table);
    QTemporaryDir beside(QString::fromStdString(rs.localpath) + QStringLiteral("chart-XXXXXX"));
    if (!beside.isValid())
        throw os::ProgramError(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") +
                               beside.errorString());
    const std::string built = QDir(beside.path()).filePath(QLatin1String(table)).toStdString();
    core::check(dbf::copyToTable(cursor.area(), built).status());
    const QStringList files = QDir(beside.path()).entryList(QDir::Files);
    if (files.size() != 1) throw os::ProgramError(QStringLiteral("Cannot write ") + target);
    core::check(dbf::moveIntoPlace(QDir(beside.path()).filePath(files.front()).toStdString(),
                                   target.toStdString()));
}

std::string whole(const dbf::Decimal& amount) {
    return amount.rounded(0).text(0);
}

}  // namespace

QString chartTablePath(const core::RunState& rs, const char* table) {
    return QString::fromStdString(rs.localpath) + QLatin1String(table) + QStringLiteral(".DBF");
}

void chartHandOff(core::RunState& rs, const TrxSums& s, const RepTrx& choices, bool printing) {
    if (!rs.hooks.yorlChart) {
        (void)core::MBox(rs.ui(), kNoticeText, kNoticeTitle);
        return;
    }
    const ui::DateFormat dates = ui::DateFormat::fromLocale();
    {
        ChartCursor properties(rs, "ChartP", propertyColumns());
        const auto property = [&](int chart, int set, const char* name, std::string value) {
            properties.add({number(chart), number(set), text(name), text(std::move(value))});
        };
        property(1, 0, "ChartStyle", "HorizBar;1");
        property(1, 0, "DataSetCount", "1");
        property(1, 0, "TopTitle",
                 "Transaction summary from " + reportDate(dates, choices.mdate1) + " to " +
                     reportDate(dates, choices.mdate2));
        property(1, 0, "BottomAxisTitle", "Total $ amount");
        property(1, 1, "DataSetTitle", {});
        property(0, 0, "PrintPageText", core::trimRight(rs.thecompany) + ";400;100;Arial;14;B");
        if (printing) {
            property(0, 0, "NoShow", {});
            property(0, 0, "Print", {});
        }
        writeOver(rs, properties, kChartProperties);
    }
    {
        ChartCursor data(rs, "ChartD", dataColumns());
        const auto bar = [&](const char* label, const dbf::Decimal& value, const char* colour) {
            data.add({number(1), text(label), text(whole(value)), text(colour)});
        };
        bar("Cash Income", s.income, s.income.sign() > 0 ? "Green" : "Red");
        bar("Tot Recp", s.receipts, "DkGray");
        bar("Tot Pmts", s.payments, "DkGray");
        bar("LA income", s.amount[kLayAw] + s.amount[kLaSale] + s.amount[kLaPmt], "Blue");
        bar("Sales", s.amount[kSale], "Blue");
        bar("Buys", s.shown(kBuy), "Yellow");
        bar("Pmt/Redm", s.amount[kPaymt] + s.amount[kRedeem], "Yellow");
        bar("Pawns", s.shown(kPawn), "Yellow");
        writeOver(rs, data, kChartData);
    }
    (void)rs.hooks.yorlChart(rs, chartTablePath(rs, kChartProperties),
                             chartTablePath(rs, kChartData));
}

}  // namespace kelvora::reports
