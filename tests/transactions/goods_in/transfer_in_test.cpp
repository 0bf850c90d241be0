// The store transfer-in: another store's transfer file read in as Buy lines from one click and
// posted once, and every kind of file the entry refuses before it takes a line.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "config/category_desc.h"
#include "core/library_tables.h"
#include "goods_in_fixture.h"

namespace kelvora::transactions::test {
namespace {

using dbf::Value;

struct TransferRow {
    std::string category;
    std::string desc0;
    double qty = 1;
    const char* cost = "10";
    std::string memo{};
};

class TransferInTest : public GoodsInTest {
  public:
    TransferInTest() {
        outside = dir.path() + "/outside";
        QDir().mkpath(QString::fromStdString(outside));
        rs().storeTransfer = true;
        entry.pickStore = [this](core::RunState&) { return store; };
    }
    // A transfer file of the TRX layout holding the rows.
    std::string makeFile(const std::string& name, const std::vector<TransferRow>& rows,
                         std::vector<dbf::ColumnInfo> layout = core::trxColumns()) {
        const std::string path = outside + "/" + name;
        dbf::Session session({outside});
        auto made = session.createTable(path, layout);
        EXPECT_TRUE(made.ok()) << made.status().message();
        for (const TransferRow& r : rows) {
            EXPECT_TRUE((*made)->appendBlank().ok());
            const std::vector<std::pair<const char*, Value>> values = {
                {"TRX_TYPE", text("Sale  ")},
                {"CATEGORY", text(r.category)},
                {"DESC0", text(r.desc0)},
                {"QTY", num(r.qty)},
                {"UNIT", text("ea")},
                {"COST_EA", Value::fromDecimal(money(r.cost))},
                {"COST", Value::fromDecimal(money(r.cost))},
                {"RETAIL", Value::fromDecimal(money("19.99"))},
                {"A_DATE", day(2026, 1, 2)},
                {"MEMO", text(r.memo)}};
            for (const auto& [field, value] : values)
                if (dbf::findColumn((*made)->columns(), field) >= 0) {
                    EXPECT_TRUE((*made)->replace(field, value).ok()) << field;
                }
        }
        EXPECT_TRUE(session.closeAll().ok());
        auto file = session.findTableFile(path);
        EXPECT_TRUE(file.ok()) << path;
        return file.ok() ? *file : path;
    }
    // Overwrites the stored bytes of one field of one row.
    void patchField(const std::string& path, uint32_t recno, const char* field,
                    const QByteArray& bytes) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray head = file.read(12);
        const int headerLength = static_cast<uint8_t>(head[8]) | static_cast<uint8_t>(head[9]) << 8;
        const int recordLength = static_cast<uint8_t>(head[10]) | static_cast<uint8_t>(head[11])
                                                                      << 8;
        int offset = 1;
        for (const auto& c : core::trxColumns()) {
            if (c.name == field) break;
            offset += c.width;
        }
        ASSERT_TRUE(
            file.seek(headerLength + static_cast<qint64>(recno - 1) * recordLength + offset));
        file.write(bytes);
    }
    QByteArray digest(const std::string& path) {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    // One click on "Buy": the entry repeats while the file is open and not at its end.
    void click() {
        startLine(TrxType::Buy);
        (void)invget(rs(), 1, entry);
        while (transfer.isOpen() && !transfer.atEnd()) {
            startLine(TrxType::Buy);
            if (!invget(rs(), 1, entry)) break;
        }
    }
    void expectFileDialog(const std::string& path) {
        st->ui.expectDialog(ui::Interaction::OpenFile, QStringLiteral("Transfer DBF file name:"),
                            QString::fromStdString(path));
    }
    void expectStoreBox() {
        st->ui.expectBox(
            QStringLiteral("Please select the 'from' transfer store, from Vendor's list or create "
                           "a new\r'from-store' record in vendors list (vendor No < 100 "
                           "recommended)."),
            QStringLiteral("Transfering items from another Kelvora store."));
    }

    std::string outside;
    std::optional<int> store = kCustomerNo;
};

TEST_F(TransferInTest, ThreeRowsBecomeThreeBuyLinesPostedOnce) {
    const std::string tv = config::des0(rs(), kTelevision);
    const std::string path = makeFile("from7.dbf", {{kTelevision, tv, 1, "10", "first"},
                                                    {kTelevision, "WATCHES", 2, "30", "second"},
                                                    {kTelevision, tv, 1, "5", ""}});
    const QByteArray before = digest(path);
    expectFileDialog(path);
    expectStoreBox();
    st->ui.expectBox(QStringLiteral("The category internal code for 'WATCHES' is different from "
                                    "the other store.\rPlease select the corresponding category "
                                    "in this store for the item"),
                     QStringLiteral("Notice"));
    chosen = {"", kRing};  // the chooser cannot be left without a choice
    click();
    EXPECT_EQ(chooserRuns, 2);
    EXPECT_EQ(transfersPosted, 1);
    EXPECT_FALSE(transfer.isOpen());
    EXPECT_EQ(rs().db().area(kTransferAlias), nullptr);
    EXPECT_FALSE(rs().storeTransfer);
    EXPECT_EQ(digest(path), before);
    ASSERT_EQ(rows("HISTORY"), 3u);
    ASSERT_EQ(rows("MERCH"), 3u);
    EXPECT_EQ(bytes("MERCH", 2, "CATEGORY"), kRing);
    EXPECT_EQ(number("MERCH", 2, "QTY"), 2);
    EXPECT_EQ(at("MERCH", 2, "COST_EA").decimal(), money("15"));
    EXPECT_EQ(at("MERCH", 1, "A_DATE"), day(2026, 12, 21));  // today, not the file's date
    EXPECT_EQ(bytes("HISTORY", 1, "TRX_TYPE"), "Buy   ");
    EXPECT_EQ(number("HISTORY", 3, "VEND_NO"), kCustomerNo);
    EXPECT_EQ(lastTrx(), "000001");
    EXPECT_TRUE(st->ui.verifyDone());
}

TEST_F(TransferInTest, NoFileOrNoStoreCancelsTheEmptyTransaction) {
    st->ui.expectDialog(ui::Interaction::OpenFile, QStringLiteral("Transfer DBF file name:"),
                        std::nullopt);
    click();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(rs().trx.items, 0);
    EXPECT_FALSE(rs().storeTransfer);

    rs().storeTransfer = true;
    store = std::nullopt;
    expectFileDialog(makeFile("one.dbf", {{kTelevision, config::des0(rs(), kTelevision)}}));
    expectStoreBox();
    click();
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(transfer.isOpen());
    EXPECT_EQ(rows("TRX"), 0u);
}

TEST_F(TransferInTest, FilesRefusedBeforeAnyLineIsTaken) {
    const std::string tv = config::des0(rs(), kTelevision);
    const TransferRow good{kTelevision, tv};
    struct Case {
        const char* name;
        std::function<std::string()> make;
        std::string why;
    };
    std::function<std::string()> history = [this] {
        auto file = rs().db().findTableFile("HISTORY");
        return file.ok() ? *file : std::string();
    };
    const std::vector<Case> cases = {
        {"the shop's HISTORY", history, "own table"},
        {"the station's TrxBak",
         [&] {
             const std::string made = makeFile("TrxBak.dbf", {good});
             const std::string bak = programFolder() + "/TrxBak.dbf";
             QFile::copy(QString::fromStdString(made), QString::fromStdString(bak));
             return bak;
         },
         "own table"},
        {"another layout",
         [&] {
             std::vector<dbf::ColumnInfo> layout;
             for (const dbf::FieldSpec& f : historyTable().fields)
                 layout.push_back({f.name, f.type, f.width, f.decimals});
             return makeFile("other.dbf", {good}, layout);
         },
         "layout"},
        {"a truncated header",
         [&] {
             const std::string path = makeFile("short.dbf", {good});
             QFile::resize(QString::fromStdString(path), 200);
             return path;
         },
         "header"},
        {"rows beyond the end of the file",
         [&] {
             const std::string path = makeFile("cut.dbf", {good, good});
             QFile file(QString::fromStdString(path));
             QFile::resize(QString::fromStdString(path), file.size() - 300);
             return path;
         },
         "header"},
        {"a memo pointer beyond the memo file",
         [&] {
             const std::string path = makeFile("memo.dbf", {{kTelevision, tv, 1, "10", "note"}});
             patchField(path, 1, "MEMO", QByteArray("\xff\xff\x00\x00", 4));
             return path;
         },
         "row unreadable"},
        {"an empty file", [&] { return makeFile("empty.dbf", {}); }, "no row"},
        {"quantity 0",
         [&] {
             return makeFile("q0.dbf", {{kTelevision, tv, 0}});
         },
         "quantity"},
        {"quantity 1.5",
         [&] {
             const std::string path = makeFile("q15.dbf", {good});
             patchField(path, 1, "QTY", "    1.5");
             return path;
         },
         "quantity"},
        {"quantity -1",
         [&] {
             return makeFile("qm1.dbf", {{kTelevision, tv, -1}});
         },
         "quantity"},
        {"quantity too large",
         [&] {
             const std::string path = makeFile("qbig.dbf", {good});
             patchField(path, 1, "QTY", "*******");
             return path;
         },
         "quantity"},
        {"a negative cost",
         [&] {
             return makeFile("neg.dbf", {good, {kTelevision, tv, 1, "-5"}});
         },
         "amount COST_EA"},
        {"a cost too large",
         [&] {
             const std::string path = makeFile("big.dbf", {good});
             patchField(path, 1, "COST", "********");
             return path;
         },
         "amount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        ASSERT_FALSE(path.empty());
        const QByteArray before = digest(path);
        EXPECT_EQ(transferFileRefusal(rs(), QString::fromStdString(path)).value_or("taken"), c.why);
        ended = 0;
        rs().storeTransfer = true;
        expectFileDialog(path);
        st->ui.expectBox(QStringLiteral("Invalid transfer-in file selection!"),
                         QStringLiteral("Notice."));
        click();
        EXPECT_TRUE(st->ui.verifyDone());
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(rows("TRX"), 0u);
        EXPECT_FALSE(rs().storeTransfer);
        EXPECT_EQ(rs().db().area(kTransferAlias), nullptr);
        EXPECT_EQ(digest(path), before);
    }
}

}  // namespace
}  // namespace kelvora::transactions::test
