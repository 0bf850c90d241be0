#include "config/workstation_tables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/core_tables.h"
#include "platform/dbf/session.h"
#include "shop_catalog.h"
#include "shop_setup.h"

namespace kelvora::config {
namespace {

// Returns a pointer into def, so def must live as long as the result is used. A name that isn't
// there gives nullptr, and the comparison is exact, including case.
const dbf::FieldSpec* fieldOf(const core::TableDefinition& def, const std::string& name) {
    for (const auto& f : def.fields)
        if (f.name == name) return &f;
    return nullptr;
}

TEST(ShopRecords, FlagsHoldBitTwelveAndLocalLivesInTheProgramFolder) {
    const auto params = paramsTable();
    const dbf::FieldSpec* flags = fieldOf(params, "FLAGS");
    // Stops the test here when the field is missing, because the next line reads through the
    // pointer.
    ASSERT_NE(flags, nullptr);
    // Bits count from 0, so bit 12 needs 13 of them: a field of one byte (8 bits) fails and one of
    // two bytes (16 bits) passes.
    EXPECT_GE(flags->width * 8, static_cast<int>(ParamsFlag::FourDigitYearsShortColours) + 1);
    // The widths fit the zero-filled counters the demo test reads, such as "000007" and "0000109".
    EXPECT_EQ(fieldOf(params, "LAST_TRX")->width, 6);
    EXPECT_EQ(fieldOf(params, "LAST_ITEM")->width, 7);
    // LOCAL holds one station's own settings and so lives with the program, while PARAMS lies in
    // the data folder that the stations share.
    EXPECT_EQ(localTable().home, core::TableHome::ProgramFolder);
    EXPECT_EQ(params.home, core::TableHome::DataFolder);
    for (const char* field : {"STATION_NO", "SYSPATH", "PICT_PATH", "USER_NO", "DBRNO", "RECNO"})
        EXPECT_NE(fieldOf(localTable(), field), nullptr) << field;
}

// Uses the area if the table is already open and opens it otherwise. It moves that area's current
// row, so a caller who needs a row found by seek must keep its record number or seek again.
dbf::Value valueAt(dbf::Session& session, const char* table, uint32_t recno, const char* field) {
    auto area = session.area(table) ? session.area(table) : *session.open(table);
    EXPECT_TRUE(area->goTo(recno).ok());
    return *area->field(field);
}

// The set-up tool itself, as the README runs it.
TEST(SetupTool, DemoShopHoldsTheDeliveredRowsAndTheRepairCatalogue) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcess tool;
    tool.start(QStringLiteral(KELVORA_SETUP_TOOL), {QStringLiteral("demo"), root.path()});
    ASSERT_TRUE(tool.waitForFinished(30'000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    tool.start(QStringLiteral(KELVORA_SETUP_TOOL),
               {QStringLiteral("station"), root.path(), QStringLiteral("2")});
    ASSERT_TRUE(tool.waitForFinished(30'000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    const QString data = root.filePath(QStringLiteral("data"));
    dbf::Session session({data.toStdString()});
    auto params = session.open("PARAMS");
    ASSERT_TRUE(params.ok());
    EXPECT_EQ((*params)->recordCount().value(), 1u);
    // Only the Pawn page's principal payment button is switched on.
    std::string flags = noFlags();
    flags[1] = '\x01';  // bit 8
    EXPECT_EQ(valueAt(session, "PARAMS", 1, "FLAGS"), dbf::Value::character(flags));
    // The counters stand at the sample inventory's last numbers.
    EXPECT_EQ(valueAt(session, "PARAMS", 1, "LAST_TRX"), dbf::Value::character("000009"));
    EXPECT_EQ(valueAt(session, "PARAMS", 1, "LAST_ITEM"), dbf::Value::character("0000112"));
    EXPECT_EQ(valueAt(session, "PARAMS", 1, "DEMO"), dbf::Value::logical(true));
    // A first reminder letter that uses every placeholder.
    const std::string letter = valueAt(session, "PARAMS", 1, "WARNING").bytes();
    for (const char* placeholder :
         {"_date_", "_Fname_", "_Lname_", "_address_", "_NowDue_", "_ItemList_", "_Shop_"})
        EXPECT_NE(letter.find(placeholder), std::string::npos) << placeholder;
    // The sample fee set the editor's demo notice describes.
    auto fees = session.open("FEES");
    ASSERT_TRUE(fees.ok());
    ASSERT_EQ((*fees)->recordCount().value(), 2u);
    ASSERT_TRUE((*fees)->setOrder("FEESEQ").ok());
    ASSERT_TRUE((*fees)->seek(dbf::Value::number(1111)).value());
    const uint32_t markup = (*fees)->recno();
    ASSERT_TRUE((*fees)->seek(dbf::Value::number(1211)).value());
    const uint32_t lostTicket = (*fees)->recno();
    for (const char* field : {"DEF_DAYS", "MAT_DAYS", "REN_DAYS"})
        for (uint32_t row : {markup, lostTicket})
            EXPECT_EQ(valueAt(session, "FEES", row, field), dbf::Value::number(30)) << field;
    EXPECT_EQ(valueAt(session, "FEES", markup, "PERC1"), dbf::Value::number(20));
    EXPECT_EQ(valueAt(session, "FEES", markup, "PERIOD"), dbf::Value::number(30));
    EXPECT_EQ(valueAt(session, "FEES", markup, "PRORATE"), dbf::Value::number(30));
    EXPECT_EQ(valueAt(session, "FEES", markup, "TIME_UNIT"), dbf::Value::number(1));
    EXPECT_EQ(valueAt(session, "FEES", lostTicket, "WHEN"), dbf::Value::number(4));
    EXPECT_EQ(valueAt(session, "FEES", lostTicket, "MIN_AMT"), dbf::Value::number(3));
    EXPECT_EQ(valueAt(session, "FEES", lostTicket, "PERC1"), dbf::Value::number(0));
    EXPECT_EQ(valueAt(session, "FEES", lostTicket, "PERIOD"), dbf::Value::number(0));
    EXPECT_EQ(valueAt(session, "FEES", lostTicket, "FEE_NAME").bytes().substr(0, 12),
              "Lost ticket ");
    auto statlog = session.open("STATLOG");
    ASSERT_TRUE(statlog.ok());
    EXPECT_EQ((*statlog)->recordCount().value(), 99u);
    EXPECT_EQ((*statlog)->count("user_no <> 0").value(), 0u);
    EXPECT_FALSE(valueAt(session, "VEKSYS", 1, "COMPANY").bytes().empty());
    // The firearm log comes empty, with its tags.
    auto falog = session.open("FALOG");
    ASSERT_TRUE(falog.ok());
    EXPECT_EQ((*falog)->recordCount().value(), 0u);
    for (const char* tag : {"item_no", "vend_no", "cust_no"})
        EXPECT_TRUE((*falog)->setOrder(tag).ok()) << tag;

    // The print texts: the twelve rows, one copy each, and REPRINT empty.
    auto trxparam = session.open("TRXPARAM");
    ASSERT_TRUE(trxparam.ok());
    ASSERT_TRUE((*trxparam)->setOrder("trx_type").ok());
    EXPECT_EQ((*trxparam)->recordCount().value(), 12u);
    for (const char* key : {"Sale  ", "Buy   ", "LayAw ", "LaPmt ", "Pawn  ", "Paymt ", "Redeem",
                            "PrPmt ", "LaSale", "Refund", "Void  ", "X-defs"}) {
        ASSERT_TRUE((*trxparam)->seek(dbf::Value::character(key)).value()) << key;
        EXPECT_EQ((*trxparam)->field("COPIES")->number(), 1) << key;
        EXPECT_FALSE((*trxparam)->field("TITLE_STR")->bytes().empty()) << key;
        EXPECT_TRUE((*trxparam)->field("TRX_FNOTE")->bytes().empty()) << key;
    }
    // The guides name every customer code and every slot group.
    const std::string guide = (*trxparam)->field("TITLE_STR")->bytes();
    for (int code = 1; code <= 30; ++code) {
        const std::string c = (code < 10 ? "_0" : "_") + std::to_string(code) + "_";
        EXPECT_NE(guide.find(c), std::string::npos) << c;
    }
    const std::string summaryGuide = (*trxparam)->field("BVALUE_STR")->bytes();
    for (const char* group : {"_SC", "_SD", "_SM", "_FC", "_FD", "_FM"})
        EXPECT_NE(summaryGuide.find(group), std::string::npos) << group;
    auto reprint = session.open("REPRINT");
    ASSERT_TRUE(reprint.ok());
    EXPECT_EQ((*reprint)->recordCount().value(), 0u);
    EXPECT_TRUE((*reprint)->setOrder("trx_no").ok());

    // One catalogue row per data table after the tools row, each with its definition.
    const auto catalog = shop::shopCatalog();
    auto rebuild = session.open("REBUILD");
    ASSERT_TRUE(rebuild.ok());
    EXPECT_EQ(valueAt(session, "REBUILD", 1, "FILE_NAME").bytes().substr(0, 9), "TOOLS.APP");
    uint32_t row = 2;
    for (const auto& def : catalog.all()) {
        if (def.home != core::TableHome::DataFolder) continue;
        EXPECT_EQ(
            valueAt(session, "REBUILD", row, "FILE_NAME").bytes().substr(0, def.name.size() + 4),
            def.name + ".DBF");
        EXPECT_EQ(valueAt(session, "REBUILD", row, "MEMO1").bytes(), core::definitionText(def));
        EXPECT_EQ(valueAt(session, "REBUILD", row, "MEMO2").bytes(), core::tagListText(def.tags));
        ++row;
    }
    EXPECT_EQ((*rebuild)->recordCount().value(), row - 1);

    for (int station : {1, 2}) {
        const QString program = root.filePath(QStringLiteral("station%1").arg(station));
        dbf::Session local({program.toStdString()});
        EXPECT_EQ(valueAt(local, "LOCAL", 1, "STATION_NO"), dbf::Value::number(station));
        EXPECT_TRUE(QFile::exists(program + QStringLiteral("/FAD.kly")));  // the 4473 layout
        for (const char* bill : {"/TransGr.kly", "/TransTxt.kly", "/TransCu.kly"})
            EXPECT_TRUE(QFile::exists(program + QLatin1String(bill))) << bill;
        // The help window reads the pages from the program folder's help/.
        EXPECT_TRUE(QFile::exists(program + QStringLiteral("/help/index.htm")));
        EXPECT_TRUE(QFile::exists(program + QStringLiteral("/help/help.css")));
        const std::string syspath = valueAt(local, "LOCAL", 1, "SYSPATH").bytes();
        EXPECT_EQ(QString::fromStdString(syspath).trimmed(),
                  QDir(data).absolutePath() + QLatin1Char('/'));
        // A photo folder that exists, so the workstation setup can be left with OK.
        const QString images = QDir(program).absolutePath() + QStringLiteral("/IMAGES/");
        EXPECT_EQ(QString::fromStdString(valueAt(local, "LOCAL", 1, "PICT_PATH").bytes()).trimmed(),
                  images);
        EXPECT_TRUE(QDir(images).exists());
    }
}

TEST(SetupTool, RefusesToOverwriteAShopsTables) {
    QTemporaryDir root;
    const auto catalog = shop::shopCatalog();
    // The first call has to succeed, or the refusal below would prove nothing.
    ASSERT_TRUE(shop::createDataFolder(root.path(), catalog, QStringLiteral("A")).ok());
    const dbf::Status again = shop::createDataFolder(root.path(), catalog, QStringLiteral("B"));
    EXPECT_EQ(again.code(), dbf::ErrorCode::AlreadyExists);
}

TEST(SetupTool, RefusesAStationOfADataFolderThatDoesNotExist) {
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("station2"));
    const dbf::Status made = shop::createProgramFolder(
        program, 2, root.filePath(QStringLiteral("no-such-data")), root.path());
    EXPECT_EQ(made.code(), dbf::ErrorCode::NotFound);
    EXPECT_NE(made.message().find("does not exist"), std::string::npos);
    // The refusal must come before anything is created, so no half-made station folder is left
    // behind.
    EXPECT_FALSE(QDir(program).exists());
}

}  // namespace
}  // namespace kelvora::config
