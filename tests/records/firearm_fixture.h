#pragma once
// A run state over a scratch folder (program and data folder in one) with VENDORS and FALOG made
// from their definitions, PARAMS and LOCAL with the fields the Form 4473 print reads, a scripted
// Ui whose failures become test failures, and a test clock on 12/21/2026.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "core/run_state.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/falog_table.h"
#include "records/vendors_table.h"
#include "support/fields.h"
#include "support/shop_tables.h"

namespace kelvora::records::test {

using Fields = std::vector<std::pair<std::string, dbf::Value>>;

using ::kelvora::testing::text;

// A category code string: the special-processing code, then each label's 10-character slot and
// its 20-character value.
inline std::string codeString(const std::vector<std::pair<std::string, std::string>>& labelled,
                              std::string spec = "FALOG") {
    const auto pad = [](std::string s, size_t n) {
        s.resize(n, ' ');
        return s;
    };
    std::string out = pad(std::move(spec), 10);
    for (const auto& [label, value] : labelled)
        out += pad(label, 10) + pad(value, 20);
    return out;
}

class FirearmFixture : public ::testing::Test {
  protected:
    FirearmFixture() {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // PrintReport puts the focus back through GetFocus after every print.
        ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
        state = std::make_unique<core::RunState>(ui, clock, db);
        state->localpath = folder() + "/";
        state->datapath = folder() + "/";
        db.setFolders({folder()});
        EXPECT_TRUE(shoptest::createTable(folder(), vendorsTable()).ok());
        EXPECT_TRUE(shoptest::createTable(folder(), falogTable()).ok());
        EXPECT_TRUE(db.open("VENDORS").ok());
    }

    [[nodiscard]] std::string folder() const { return dir.path().toStdString(); }
    dbf::WorkArea& vendors() { return *db.area("VENDORS"); }
    // FALOG as the entries left it open, or opened.
    dbf::WorkArea& falog() {
        if (dbf::WorkArea* open = db.area("FALOG")) return *open;
        auto opened = db.open("FALOG");
        EXPECT_TRUE(opened.ok());
        return **opened;
    }

    // Appends a VENDORS row and leaves the table on it.
    uint32_t addVendor(const Fields& fields) {
        auto added = vendors().appendBlank();
        EXPECT_TRUE(added.ok());
        for (const auto& [name, value] : fields)
            EXPECT_TRUE(vendors().replace(name, value).ok()) << name;
        return added ? *added : 0;
    }

    std::string vendorText(const char* field) {
        EXPECT_TRUE(vendors().refresh().ok());
        auto v = vendors().field(field);
        std::string s = v ? v->bytes() : "?";
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    std::string varText(const char* name) const {
        const dbf::Value* v = row.find(name);
        if (!v || v->type() != dbf::ValueType::Character) return "?";
        std::string s = v->bytes();
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    QTemporaryDir dir;
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    std::unique_ptr<core::RunState> state;
    dbf::Record row;  // the entry's record variables
};

}  // namespace kelvora::records::test
