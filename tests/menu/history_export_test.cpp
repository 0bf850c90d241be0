// The history export read back by an independent reader (python3-xlrd): header and column order,
// cell types, deleted rows left out, the category's first level cut to 12 or "XXXX", the Fees
// row, a memo with CR LF and Windows-1252 text, 70,000 rows over two sheets, and a failed write
// that leaves the old file.
#include "menu/history_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "category_fixture.h"
#include "support/fault_env.h"
#include "transactions/tables/inventory_tables.h"

namespace kelvora::menu {
namespace {

using config::test::key;

// Sheet names, row counts, and the first rows of each sheet as [type, value] pairs
// (xlrd types: 0 empty, 1 text, 2 number, 3 date, 4 boolean).
QJsonObject readBack(const QString& path, int rowsPerSheet) {
    // The script prints one JSON object. It returns at most the asked number of rows from the top
    // of a sheet, plus its last row separately, so a sheet of 65,536 rows can be checked at both
    // ends without passing all of them back.
    const QString script = QStringLiteral(R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = {"sheets": []}
for sh in book.sheets():
    rows = []
    for r in range(min(sh.nrows, int(sys.argv[2]))):
        rows.append([[sh.cell_type(r, c), sh.cell_value(r, c)] for c in range(sh.ncols)])
    last = [[sh.cell_type(sh.nrows - 1, c), sh.cell_value(sh.nrows - 1, c)] for c in range(sh.ncols)]
    out["sheets"].append({"name": sh.name, "nrows": sh.nrows, "rows": rows, "last": last})
print(json.dumps(out))
)");
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), script, path, QString::number(rowsPerSheet)});
    // Waits up to two minutes for the reader, as the large workbook has to be loaded whole.
    EXPECT_TRUE(py.waitForFinished(120000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // Output that is not JSON gives an empty object, and the sheet counts checked by the callers
    // then fail.
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

class HistoryExportTest : public config::test::CategoryFixture {
  protected:
    void SetUp() override {
        CategoryFixture::SetUp();
        addNode({3}, "WATCHES AND CLOCKS");
        path = QString::fromStdString(folder()) + QStringLiteral("/Account.xls");
    }
    std::vector<core::TableDefinition> inventoryTables() const override {
        return {transactions::historyTable(), transactions::merchTable(), transactions::pawnTable(),
                transactions::layawayTable()};
    }
    dbf::WorkArea& history() {
        dbf::WorkArea* a = state.db().area("HISTORY");
        if (!a) a = *state.db().open("HISTORY");
        return *a;
    }
    void addHistory(const std::vector<dbf::FieldAssignment>& fields, bool deleted = false) {
        dbf::WorkArea& h = history();
        ASSERT_TRUE(h.appendBlank().ok());
        ASSERT_TRUE(h.replace(fields).ok());
        if (deleted) {
            ASSERT_TRUE(h.deleteRow().ok());
        }
    }
    static dbf::Value text(const std::string& s) { return dbf::Value::character(s); }
    static dbf::Value num(double n) { return dbf::Value::number(n); }

    QString path;
};

TEST_F(HistoryExportTest, ColumnsCellTypesCategoriesAndMemos) {
    // One field of each kind: text, date, number, logical and memo. In the memo the bytes E9 and
    // 80 are Windows-1252 for the accented e and the euro sign.
    addHistory({{"ITEM_NO", text("0000100")},
                {"CATEGORY", text(key({1, 1}))},
                {"DATE", dbf::Value::date(dbf::Date::fromYmd(2026, 12, 21))},
                {"QTY", num(2)},
                {"AMOUNT", num(12.5)},
                {"TRX_TYPE", text("Sale")},
                {"PBVOID", dbf::Value::logical(true)},
                {"MEMO", text("Ring\r\nCaf\xE9 \x80 5")}});
    // Marked deleted, so the export must pass over it: item 0000102 then follows 0000100 directly,
    // in sheet row 2.
    addHistory({{"ITEM_NO", text("0000101")}, {"CATEGORY", text(key({1}))}}, true);
    addHistory({{"ITEM_NO", text("0000102")}, {"CATEGORY", text(key({3}))}});
    // No category was added under key 9, which is the case that gives "XXXX".
    addHistory({{"ITEM_NO", text("0000103")}, {"CATEGORY", text(key({9}))}});
    // The item number is a single no-break space, byte A0, which must come through as that
    // character and not be trimmed away as blank.
    addHistory({{"ITEM_NO", text("\xA0")}, {"TRX_TYPE", text("Fees")}, {"AMOUNT", num(3)}});
    QString error;
    ASSERT_TRUE(writeHistoryXls(state, path, error)) << error.toStdString();

    // Ten rows are more than the five expected, so the whole sheet comes back.
    const QJsonObject book = readBack(path, 10);
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("HISTORY"));
    EXPECT_EQ(sheet[QStringLiteral("nrows")].toInt(),
              5);  // header + four rows, the deleted left out
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    // Names and order are taken from the open table, so the header check follows the table's
    // definition and needs no list of its own.
    const std::vector<dbf::ColumnInfo> columns = history().columns();
    const QJsonArray header = rows[0].toArray();
    ASSERT_EQ(header.size(), static_cast<qsizetype>(columns.size()));
    // Gives -1 for a name the table does not have.
    auto col = [&](const char* name) {
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].name == name) return static_cast<qsizetype>(c);
        return qsizetype{-1};
    };
    for (size_t c = 0; c < columns.size(); ++c)
        EXPECT_EQ(header[static_cast<qsizetype>(c)].toArray()[1].toString().toStdString(),
                  columns[c].name);
    // Row 0 is the header, so row 1 is the first record.
    auto cell = [&](int row, const char* name) { return rows[row].toArray()[col(name)].toArray(); };
    auto cellText = [&](int row, const char* name) { return cell(row, name)[1].toString(); };
    EXPECT_EQ(cellText(1, "ITEM_NO"), QStringLiteral("0000100"));
    // The key has two levels, {1, 1}, but only the name of the first is exported.
    EXPECT_EQ(cellText(1, "CATEGORY"), QStringLiteral("JEWELRY"));
    EXPECT_EQ(cell(1, "DATE")[0].toInt(), 3);           // a date cell
    // Dates are stored as day numbers: 1 January 2026 is 46023, and 21 December is 354 days later,
    // which makes 46377.
    EXPECT_EQ(cell(1, "DATE")[1].toDouble(), 46377.0);  // 2026-12-21
    EXPECT_EQ(cell(1, "QTY")[0].toInt(), 2);
    EXPECT_EQ(cell(1, "AMOUNT")[1].toDouble(), 12.5);
    EXPECT_EQ(cell(1, "PBVOID")[0].toInt(), 4);
    EXPECT_EQ(cell(1, "A_DATE")[0].toInt(), 0);  // an empty date is an empty cell
    EXPECT_EQ(cellText(1, "MEMO"), QString::fromUtf8("Ring\r\nCaf\u00e9 \u20ac 5"));
    EXPECT_EQ(cellText(2, "ITEM_NO"), QStringLiteral("0000102"));
    // "WATCHES", a blank, "AND" and a blank make exactly 12 characters, so the last blank belongs
    // to the result.
    EXPECT_EQ(cellText(2, "CATEGORY"), QStringLiteral("WATCHES AND "));  // cut to 12
    EXPECT_EQ(cellText(3, "CATEGORY"), QStringLiteral("XXXX"));
    EXPECT_EQ(cellText(4, "ITEM_NO"), QString(QChar(0xA0)));
    EXPECT_EQ(cellText(4, "TRX_TYPE"), QStringLiteral("Fees"));
}

TEST_F(HistoryExportTest, SeventyThousandRowsFillASecondSheetAndALongMemoIsCut) {
    dbf::WorkArea& h = history();
    const std::string longMemo(40000, 'm');
    for (int i = 1; i <= 70000; ++i) {
        ASSERT_TRUE(h.appendBlank().ok());
        ASSERT_TRUE(h.replace("QTY", num(i)).ok());
        if (i == 70000) {
            ASSERT_TRUE(h.replace("MEMO", text(longMemo)).ok());
        }
    }
    QString error;
    ASSERT_TRUE(writeHistoryXls(state, path, error)) << error.toStdString();
    const QJsonArray sheets = readBack(path, 2)[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject first = sheets[0].toObject(), second = sheets[1].toObject();
    EXPECT_EQ(first[QStringLiteral("nrows")].toInt(), 65536);
    EXPECT_EQ(second[QStringLiteral("name")].toString(), QStringLiteral("HISTORY 2"));
    EXPECT_EQ(second[QStringLiteral("nrows")].toInt(), 70000 - 65535 + 1);
    const qsizetype qty = 7;  // QTY is the eighth field
    EXPECT_EQ(second[QStringLiteral("rows")].toArray()[0].toArray()[qty].toArray()[1].toString(),
              QStringLiteral("QTY"));
    EXPECT_EQ(second[QStringLiteral("rows")].toArray()[1].toArray()[qty].toArray()[1].toDouble(),
              65536.0);
    const QJsonArray last = second[QStringLiteral("last")].toArray();
    EXPECT_EQ(last[qty].toArray()[1].toDouble(), 70000.0);
    EXPECT_EQ(last[6].toArray()[1].toString().size(), 32767);  // MEMO, the seventh field
}

// Every write, sync or rename of the workbook that fails is reported, and the old file stays.
TEST_F(HistoryExportTest, AFailedWriteLeavesTheOldFile) {
    addHistory({{"ITEM_NO", text("0000100")}});
    auto putOld = [&] {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old");
    };
    kelvora::testing::FaultEnv faults;
    faults.watch("Account.xls");
    int points = 0;
    {
        const dbf::ScopedEnv installed(faults);
        QString error;
        ASSERT_TRUE(writeHistoryXls(state, path, error)) << error.toStdString();
        points = faults.points();
    }
    ASSERT_GE(points, 3);
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        putOld();
        QString error;
        bool written = true;
        {
            const dbf::ScopedEnv installed(faults);
            faults.failAt(n);
            written = writeHistoryXls(state, path, error);
            EXPECT_TRUE(faults.failed());
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(error.contains(QStringLiteral("Account.xls"))) << error.toStdString();
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
        EXPECT_EQ(QDir(QString::fromStdString(folder()))
                      .entryList({QStringLiteral("Account.xls.*")}, QDir::Files),
                  QStringList());
    }
}

// The command tells the clerk where the workbook went and how many rows it holds; a cancelled
// dialog says nothing.
TEST_F(HistoryExportTest, TheCommandSaysWhereTheFileWentAndHowManyRows) {
    addHistory({{"ITEM_NO", text("0000100")}});
    addHistory({{"ITEM_NO", text("0000101")}}, true);
    addHistory({{"ITEM_NO", text("0000102")}});
    using kelvora::ui::Interaction;
    ui.expectDialog(Interaction::SaveFile, QStringLiteral("Save to xls as"), std::nullopt);
    EXPECT_FALSE(exportHistory(state));
    ui.expectDialog(Interaction::SaveFile, QStringLiteral("Save to xls as"), path);
    ui.expectBox(QStringLiteral("History copied to ") + QDir::toNativeSeparators(path) +
                     QStringLiteral(": 2 rows."),
                 QStringLiteral("Notice:"));
    EXPECT_TRUE(exportHistory(state));
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(historyCopiedText(QStringLiteral("/tmp/a.xls"), 1),
              QStringLiteral("History copied to /tmp/a.xls: 1 row."));
}

}  // namespace
}  // namespace kelvora::menu
