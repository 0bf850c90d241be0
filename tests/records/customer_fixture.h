#pragma once
// The register over a real shop: a data folder laid out by the set-up tool (every table of the
// shop) with a photo folder, station 1's program folder with LOCAL
// naming that photo folder, and station 1's run with VENDORS, LOCAL and PARAMS open as start-up
// leaves them (VENDORS in vend_no order, deleted rows filtered out).

#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>

#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/workarea_stack.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"
#include "records/customer_files.h"
#include "records/falog_table.h"
#include "shop/shop_catalog.h"
#include "shop_setup.h"
#include "transactions/station_support.h"

namespace kelvora::records::test {

using transactions::test::Fields;
using transactions::test::num;
using transactions::test::text;

inline dbf::Value day(int y, int m, int d) {
    return dbf::Value::date(dbf::Date::fromYmd(y, m, d));
}

class CustomerFixture : public transactions::test::ShopTest {
  protected:
    void SetUp() override {
        // The form's hand-off files have fixed names in the temporary folder: one of this test's
        // own, so tests running side by side never share them.
        std::filesystem::create_directories(dir.path() + "/tmp");
        savedTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(dir.path() + "/tmp"));
        // Every table of the shop, as the set-up tool lays out a new data folder.
        std::filesystem::create_directories(data());
        const dbf::Status laid = shop::createDataFolder(
            QString::fromStdString(data()), shop::shopCatalog(), QStringLiteral("Test Shop"));
        ASSERT_TRUE(laid.ok()) << laid.message();
        for (int n = 1; n <= 2; ++n)
            transactions::test::makeStationFolder(program(n), n);
        std::filesystem::create_directories(photos());
        {
            dbf::Session session({program(1)});
            auto local = session.open("LOCAL");
            ASSERT_TRUE(local.ok());
            ASSERT_TRUE((*local)->goTop().ok());
            const dbf::Status set = (*local)->replace("PICT_PATH", text(photos() + "/"));
            ASSERT_TRUE(set.ok()) << set.message();
            ASSERT_TRUE(session.closeAll().ok());
        }
        s = station(1);
        s->rs.maccess = 5;
        s->ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
        for (const char* table : {"LOCAL", "PARAMS", "VENDORS"})
            ASSERT_TRUE(s->db.open(table).ok()) << table;
        ASSERT_TRUE(vendors().setOrder("vend_no").ok());
        ASSERT_TRUE(vendors().setFilter("!DELETED()").ok());
        ASSERT_TRUE(s->db.select("VENDORS").ok());
        clearTemp();
    }
    void TearDown() override {
        clearTemp();
        if (savedTmp_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp_);
    }

    static void clearTemp() {
        for (const QString& p : {tempPhotoPath(), tempFingerprintPath(), tempFingerprintView()})
            QFile::remove(p);
    }

    [[nodiscard]] std::string photos() const { return data() + "/photos"; }
    [[nodiscard]] QString photoPath(const char* name) const {
        return QString::fromStdString(photos() + "/" + name);
    }
    static void touch(const QString& path, const QByteArray& bytes = "x") {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    dbf::WorkArea& vendors() { return *s->db.area("VENDORS"); }

    // A VENDORS row through this station's table; its record number. The pointer stays.
    uint32_t addVendor(const Fields& fields, bool deleted = false) {
        const uint32_t before = vendors().recno();
        auto added = vendors().appendBlank();
        EXPECT_TRUE(added.ok());
        for (const auto& [name, value] : fields)
            EXPECT_TRUE(vendors().replace(name, value).ok()) << name;
        if (deleted) {
            EXPECT_TRUE(vendors().deleteRow().ok());
        }
        EXPECT_TRUE(vendors().flush().ok());
        (void)vendors().goTo(before);
        return added ? *added : 0;
    }
    uint32_t addPerson(int number, const char* lname, const char* fname, const char* phone = "",
                       const char* postal = "") {
        return addVendor({{"VEND_NO", num(number)},
                          {"LNAME", text(lname)},
                          {"FNAME", text(fname)},
                          {"PHONE_NO1", text(phone)},
                          {"POSTAL_ZIP", text(postal)}});
    }
    std::string vendorText(uint32_t recno, const char* field) {
        const uint32_t before = vendors().recno();
        EXPECT_TRUE(vendors().goTo(recno).ok());
        std::string v = core::textOf(vendors(), field);
        (void)vendors().goTo(before);
        return v;
    }
    std::string varText(const char* name) const {
        const dbf::Value* v = s->rs.vars.find(name);
        if (!v || v->type() != dbf::ValueType::Character) return "?";
        return core::trimBoth(v->bytes());
    }
    double varNumber(const char* name) const {
        const dbf::Value* v = s->rs.vars.find(name);
        return v && v->type() == dbf::ValueType::Numeric ? v->number() : -1;
    }
    // An executable hook script in a folder.
    static void writeHook(const std::string& folder, const char* name, const std::string& body) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    std::unique_ptr<transactions::test::Station> s;
    QByteArray savedTmp_;
};

}  // namespace kelvora::records::test
