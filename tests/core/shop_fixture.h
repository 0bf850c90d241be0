/*
 * Builds a new shop on disk for each test and offers a start-up over it. Set-up fills the
 * catalogue first, because the data folder is created from it, and then makes the program folder
 * that refers to that data folder. The static helpers change or read tables through short sessions
 * of their own, apart from the session of the run state, so a test can prepare rows before a start
 * and check the files after it.
 */
#pragma once
// A shop in a temporary folder: a data folder holding the core's tables as a new shop is laid out
// (plus small main tables with the fields start-up touches) and the program folder of station 1,
// and a start-up over them.

#include <QDir>
#include <QFile>
#include <memory>

#include "core/core_tables.h"
#include "core/shop_folders.h"
#include "core/startup.h"
#include "core/users_table.h"
#include "core_test_support.h"

namespace kelvora::core::test {

class ShopFixture : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        savedCwd = QDir::currentPath();
        registerTables(catalog);
        registerUserTables(catalog);
        // These join the catalogue before the tables are created from it; with no tags listed, a
        // test that needs an order must add it.
        for (const char* table : {"HISTORY", "MERCH", "PAWN", "LAYAWAY"})
            catalog.add({table,
                         {{"ITEM_NO", 'C', 7, 0}, {"TRXSTN", 'N', 2, 0}, {"MEMO", 'M', 0, 0}},
                         {},
                         TableHome::DataFolder});
        auto made = createDataTables(data(), catalog, QStringLiteral("Test Pawn & Loan"));
        ASSERT_TRUE(made.ok()) << made.message();
        made = createWorkstationFolder(program(), 1, data());
        ASSERT_TRUE(made.ok()) << made.message();
        // The run state keeps a pointer to this member, so the catalogue must outlive its use
        // there.
        run.state.catalog = &catalog;
    }
    void TearDown() override {
        (void)run.db.closeAll();
        // The working directory belongs to the whole process, so it is put back before the
        // temporary folder goes with the fixture's members.
        QDir::setCurrent(savedCwd);
    }

    QString data() const { return root.filePath(QStringLiteral("data")); }
    QString program() const { return root.filePath(QStringLiteral("station1")); }
    QString folder(const char* name) const { return root.filePath(QString::fromLatin1(name)); }

    // Each call builds a new start-up and destroys the previous one, so a reference from an
    // earlier call is no longer valid. An empty folder means station 1's.
    Startup& startup(const QString& startFolder = {}) {
        startup_ =
            std::make_unique<Startup>(run.state, startFolder.isEmpty() ? program() : startFolder);
        startup_->screenWidth = [] { return 1024; };
        return *startup_;
    }

    // Changes one field of one row, through a session of its own.
    static void setField(const QString& folder, const char* table, uint32_t recno,
                         const char* field, const dbf::Value& value) {
        // The session ends with this function. A failed assertion leaves only this helper, not the
        // calling test.
        dbf::Session session({folder.toStdString()});
        auto area = session.open(table);
        ASSERT_TRUE(area.ok()) << area.status().message();
        ASSERT_TRUE((*area)->goTo(recno).ok());
        ASSERT_TRUE((*area)->replace(field, value).ok());
    }
    static dbf::Value fieldOf(const QString& folder, const char* table, uint32_t recno,
                              const char* field) {
        dbf::Session session({folder.toStdString()});
        auto area = session.open(table);
        // A table or row that cannot be reached gives a default value instead of a failure of its
        // own.
        if (!area || !(*area)->goTo(recno).ok()) return {};
        auto value = (*area)->field(field);
        return value ? *value : dbf::Value{};
    }
    // False also when the table or the row cannot be reached, so a false result alone does not
    // prove that the row is live.
    static bool deletedAt(const QString& folder, const char* table, uint32_t recno) {
        dbf::Session session({folder.toStdString()});
        auto area = session.open(table);
        return area && (*area)->goTo(recno).ok() && (*area)->deleted();
    }
    static void writeScript(const QString& path, const QByteArray& body) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
        f.close();
        // The owner's execute bit lets the start-up's side run the file as a program.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    static void touch(const QString& path) {
        QFile f(path);
        // Opening for writing alone also empties a file that already exists.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    static void removeTable(const QString& folder, const char* table) {
        ASSERT_TRUE(
            dbf::Table::remove(QDir(folder).filePath(QString::fromLatin1(table)).toStdString())
                .ok());
    }

    // Declared first and so destroyed last: the start-up and the run state are gone before the
    // folder is removed.
    QTemporaryDir root;
    QString savedCwd;
    TableCatalog catalog;
    TestRun run;
    std::unique_ptr<Startup> startup_;
};

}  // namespace kelvora::core::test
