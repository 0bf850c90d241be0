// The users table widened for password hashes, failed at each of its writes, syncs and renames in
// turn (alone, and with every later one failing as when the share is lost): USERS then opens
// either narrow or wide with the same rows, its tag walks as a rebuild does, and no half-built
// copy is left in the data folder; a failure is never silent.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <iostream>

#include "core/password_hash.h"
#include "core/users_table.h"
#include "login_shop.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/program_error.h"
#include "platform/ui/scripted_ui.h"
#include "support/fault_env.h"
#include "support/fields.h"

namespace kelvora::core {
namespace {

namespace fs = std::filesystem;

using ::kelvora::testing::trimmed;

// Every row's values, trimmed, and the record numbers in USER_NO order.
struct UsersImage {
    int passwordWidth = 0;
    std::vector<std::string> rows;
    std::vector<uint32_t> byUserNo;
};

UsersImage imageOf(const std::string& folder, bool reindex) {
    UsersImage image;
    dbf::Session s({folder});
    auto a = s.open("USERS", {.alias = "", .exclusive = true});
    EXPECT_TRUE(a.ok()) << a.status().message();
    if (!a) return image;
    if (reindex) {
        EXPECT_TRUE((*a)->store().reindex().ok());
    }
    for (const auto& c : (*a)->columns())
        if (dbf::upperAscii(c.name) == "PASSWORD") image.passwordWidth = c.width;
    auto count = (*a)->recordCount();
    for (uint32_t r = 1; count && r <= *count; ++r) {
        EXPECT_TRUE((*a)->goTo(r).ok());
        std::string row = (*a)->deleted() ? "*" : " ";
        for (size_t f = 0; f < (*a)->columns().size(); ++f) {
            const dbf::Value v = *(*a)->field(f);
            row += "|" + ((*a)->columns()[f].type == 'C' ? trimmed(v.bytes())
                                                         : std::to_string(v.number()));
        }
        image.rows.push_back(row);
    }
    EXPECT_TRUE((*a)->setOrder("USER_NO").ok());
    EXPECT_TRUE((*a)->goTop().ok());
    while (!(*a)->eof() && image.byUserNo.size() <= image.rows.size()) {
        image.byUserNo.push_back((*a)->recno());
        if (!(*a)->skip(1).ok()) break;
    }
    return image;
}

struct Widening {
    bool wide = false;
    bool raised = false;  // failed with the error its caller reports
    QStringList said;     // boxes shown
};

Widening widen(const std::string& folder) {
    shoptest::ShopRun run(folder);
    Widening w;
    // Boxes are collected rather than scripted: only a failed widening shows one.
    run.ui().setFailureReporter([&w](const QString& message) { w.said << message; });
    try {
        w.wide = ensureWidePasswordField(run.state());
    } catch (const os::ProgramError&) {
        w.raised = true;
    } catch (const ui::ScriptFailure&) {  // the box, seen above
    }
    return w;
}

TEST(UsersWidening, AWideningFailedAtAnyWriteLeavesUsersNarrowOrWideAndWhole) {
    QTemporaryDir base;
    const std::string template_ = base.path().toStdString();
    shoptest::makeShopTables(
        template_, {{1, "ANN", 5, "BOSS"}, {7, "BOB", 3, "X", true}, {4, "CY", 2, "Y"}}, 10);
    auto copyShop = [&](const std::string& to) {
        fs::copy(template_, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    };
    const UsersImage before = imageOf(template_, false);
    ASSERT_EQ(before.passwordWidth, 10);

    kelvora::testing::FaultEnv env;
    int points = 0;
    UsersImage after;
    {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        copyShop(folder);
        {
            dbf::ScopedEnv scoped(env);
            env.watch(folder + "/USERS");
            const Widening w = widen(folder);
            ASSERT_TRUE(w.wide);
            ASSERT_TRUE(w.said.isEmpty()) << w.said.join(u'\n').toStdString();
            points = env.points();
        }
        after = imageOf(folder, false);
    }
    ASSERT_EQ(after.passwordWidth, kPasswordFieldWidth);
    ASSERT_EQ(after.rows, before.rows);
    ASSERT_GT(points, 0);
    std::cout << "users-table widening: " << points << " fault points\n";

    for (bool everyLater : {false, true}) {
        for (int n = 1; n <= points; ++n) {
            SCOPED_TRACE((everyLater ? "from point " : "only point ") + std::to_string(n));
            QTemporaryDir dir;
            const std::string folder = dir.path().toStdString();
            copyShop(folder);
            Widening w;
            {
                dbf::ScopedEnv scoped(env);
                env.watch(folder + "/USERS");
                env.failAt(n, everyLater);
                w = widen(folder);
                ASSERT_TRUE(env.failed());
            }
            EXPECT_FALSE(w.wide) << "a failed widening was reported as done";
            // Never silent: raised to the caller's report, or said by name here.
            if (!w.raised) {
                EXPECT_TRUE(
                    w.said.join(u'\n').contains(QStringLiteral("USERS cannot be written: ")))
                    << w.said.join(u'\n').toStdString();
            }
            const UsersImage now = imageOf(folder, false);
            EXPECT_TRUE(now.passwordWidth == 10 || now.passwordWidth == kPasswordFieldWidth);
            EXPECT_EQ(now.rows, before.rows);
            EXPECT_EQ(now.byUserNo, imageOf(folder, true).byUserNo);
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_EQ(e.path().filename().string().find("USERS.NEW"), std::string::npos)
                    << e.path().filename().string() << " left in the data folder";
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace kelvora::core
