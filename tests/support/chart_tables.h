#pragma once
// A chart's pair of tables written through the engine as the transaction summary hands them over
// (C and N fields only), for the tests of the chart module and of its wiring.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"

namespace kelvora::testing {

struct Property {
    int chart;
    int dataSet;
    std::string name;
    std::string value;
};

struct DataRow {
    std::string category;
    std::string value;
    std::string color;
};

// The rows the transaction summary hands over.
inline const std::vector<DataRow> kSummaryRows{
    {"Cash Income", "10", "Green"}, {"Tot Recp", "110", "DkGray"}, {"Tot Pmts", "-100", "DkGray"},
    {"LA income", "45", "Blue"},    {"Sales", "80", "Blue"},       {"Buys", "-30", "Yellow"},
    {"Pmt/Redm", "110", "Yellow"},  {"Pawns", "-100", "Yellow"},
};

inline std::vector<Property> summaryProperties(bool printing) {
    std::vector<Property> rows{
        {1, 0, "ChartStyle", "HorizBar;1"},
        {1, 0, "DataSetCount", "1"},
        {1, 0, "TopTitle", "Transaction summary from 12/01/26 to 12/21/26"},
        {1, 0, "BottomAxisTitle", "Total $ amount"},
        {1, 1, "DataSetTitle", ""},
        {0, 0, "PrintPageText", "Demo Pawn Shop;400;100;Arial;14;B"},
    };
    if (printing) {
        rows.push_back({0, 0, "NoShow", ""});
        rows.push_back({0, 0, "Print", ""});
    }
    return rows;
}

inline void put(dbf::Table& table, uint32_t recno, const char* field, const dbf::Value& value) {
    ASSERT_TRUE(table.replace(recno, table.fieldIndex(field), value).ok()) << field;
}

// The two tables as the report writes them (C and N fields only) in a folder of their own.
class ChartTables {
  public:
    // In a temporary folder of their own, or in `folder` (a program folder).
    ChartTables() = default;
    explicit ChartTables(QString folder) : folder_(std::move(folder)) {}

    void write(const std::vector<Property>& properties, const std::vector<DataRow>& data) {
        auto cp = dbf::Table::create(propertiesPath().toStdString(), {{"CHARTNO", 'N', 1, 0},
                                                                      {"DATASET", 'N', 2, 0},
                                                                      {"CHARTPROP", 'C', 30, 0},
                                                                      {"VALUE", 'C', 100, 0}});
        ASSERT_TRUE(cp.ok()) << cp.status().message();
        for (const Property& p : properties) {
            auto recno = cp->appendBlank();
            ASSERT_TRUE(recno.ok());
            put(*cp, *recno, "CHARTNO", dbf::Value::number(p.chart));
            put(*cp, *recno, "DATASET", dbf::Value::number(p.dataSet));
            put(*cp, *recno, "CHARTPROP", dbf::Value::character(p.name));
            put(*cp, *recno, "VALUE", dbf::Value::character(p.value));
        }
        ASSERT_TRUE(cp->close().ok());

        std::vector<dbf::FieldSpec> fields{{"CHARTNO", 'N', 2, 0}, {"X_VALUE", 'C', 30, 0}};
        for (int set = 1; set <= 10; ++set) {
            const std::string n = std::to_string(set);
            fields.push_back({set == 10 ? "SET10_VALU" : "SET" + n + "_VALUE", 'C', 20, 0});
            fields.push_back({"COLOR" + n, 'C', 10, 0});
        }
        auto cd = dbf::Table::create(dataPath().toStdString(), fields);
        ASSERT_TRUE(cd.ok()) << cd.status().message();
        for (const DataRow& row : data) {
            auto recno = cd->appendBlank();
            ASSERT_TRUE(recno.ok());
            put(*cd, *recno, "CHARTNO", dbf::Value::number(1));
            put(*cd, *recno, "X_VALUE", dbf::Value::character(row.category));
            put(*cd, *recno, "SET1_VALUE", dbf::Value::character(row.value));
            put(*cd, *recno, "COLOR1", dbf::Value::character(row.color));
        }
        ASSERT_TRUE(cd->close().ok());
    }

    [[nodiscard]] QString propertiesPath() const { return pathOf(QStringLiteral("CHARTCP.DBF")); }
    [[nodiscard]] QString dataPath() const { return pathOf(QStringLiteral("CHARTCD.DBF")); }

  private:
    [[nodiscard]] QString pathOf(const QString& name) const {
        return folder_.isEmpty() ? dir_.filePath(name) : folder_ + QLatin1Char('/') + name;
    }

    QTemporaryDir dir_;
    QString folder_;
};

}  // namespace kelvora::testing
