#pragma once
// A station over a small shop for the goods-in entry: the posting fixture's tables, the sample
// category tree (JEWELRY RING with a pre-price of 25.00, FIREARMS HANDGUN, ...), HOLDCON, one
// customer, a level-3 user, and the entry's services with a scripted category chooser.

#include <QDir>
#include <QFile>
#include <deque>

#include "config/category_code.h"
#include "config/category_sample.h"
#include "config/category_tables.h"
#include "core/named_values.h"
#include "core/record_fields.h"
#include "core/table_definition.h"
#include "platform/os/hooks.h"
#include "posting_fixture.h"
#include "transactions/goods_in/goods_in.h"
#include "transactions/goods_in/invget_form.h"
#include "transactions/goods_in/transfer_in.h"
#include "transactions/lines/start_trx.h"
#include "transactions/tables/hold_table.h"

namespace kelvora::transactions::test {

inline constexpr int kCustomerNo = 500;

inline std::string categoryKey(std::vector<int> bytes) {
    std::string k;
    for (int b : bytes)
        k += static_cast<char>(b);
    return config::zeroFilled(k);
}
inline const std::string kRing = categoryKey({1, 1});
inline const std::string kHandgun = categoryKey({33, 1});
inline const std::string kTelevision = categoryKey({2, 1});

inline dbf::Decimal money(const char* text) {
    return dbf::Decimal::parse(text).value();
}

class GoodsInTest : public PostingTest {
  public:
    GoodsInTest() {
        for (const auto& def : {config::categoryTable(), config::catvalrTable(), holdConTable()})
            EXPECT_TRUE(shoptest::createTable(data(), def).ok()) << def.name;
        {
            dbf::Session session({data()});
            EXPECT_TRUE(config::fillSampleCategories(session, data()).ok());
        }
        add("VENDORS", {{"VEND_NO", num(kCustomerNo)},
                        {"LNAME", text("SMITH")},
                        {"FNAME", text("ANN")},
                        {"ACTIVE", num(0)}});
        setParams({{"RETAIL_PC", num(50)}, {"MIN_PC", num(20)}});
        transactions::registerTables(catalog);
        rs().catalog = &catalog;
        rs().maccess = 3;
        rs().mtitle = "Kelvora";
        entry.window = &window;
        entry.endTrx = [this] {
            ++ended;
            (void)EndTrx(rs(), services);
        };
        entry.postTransfer = [this] {
            ++transfersPosted;
            (void)FinTrxV(rs(), 1, services);
        };
        entry.chooseCategory = [this](core::RunState&) {
            ++chooserRuns;
            if (chosen.empty()) return std::string();
            std::string next = chosen.front();
            chosen.pop_front();
            return next;
        };
        entry.askEngraving = [this](core::RunState&) {
            ++engravingAsked;
            return engraving;
        };
        hooks = std::make_unique<os::HookRunner>(QString::fromStdString(programFolder()),
                                                 QString::fromStdString(dataFolder()), 10'000);
        entry.hooks = hooks.get();
        entry.transfer = &transfer;
        services.specialCode = {};  // the category tree's own codes (FIREARMS: FALOG)
        services.bill = [this](core::RunState&) { ++bills; };
        st->ui.setMainIsTop(true);
    }

    // What the dispatcher does before it runs an entry: the transaction on the first line, the
    // line counted.
    void startLine(TrxType type) {
        if (rs().trx.items == 0) {
            ASSERT_TRUE(StartTrx(rs(), type, &window).ok());
        }
        rs().trx.items += 1;
    }
    bool enter(TrxType type, GoodsInKind kind) {
        startLine(type);
        return invget(rs(), static_cast<int>(kind), entry);
    }
    // The page's table on one of its rows, as the main window leaves it for the dispatcher.
    void onRow(const char* alias, uint32_t recno) {
        ASSERT_TRUE(area(alias).goTo(recno).ok());
        ASSERT_TRUE(rs().db().select(alias).ok());
    }
    // Plays the person in the invget form (for every run of it from now on).
    void playForm(std::function<void(InvgetForm&)> play) {
        st->ui.onForm(QStringLiteral("invget"), [play = std::move(play)](ui::Form& form) {
            play(dynamic_cast<InvgetForm&>(form));
        });
    }

    void writeHook(const char* name, const std::string& script) {
        const QString path = QString::fromStdString(programFolder() + "/" + name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + script + "\n").c_str());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void writeFile(const std::string& path, const QByteArray& bytes) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    [[nodiscard]] std::string var(const char* name) { return core::varRawText(rs(), name); }
    [[nodiscard]] dbf::Decimal dec(const char* name) { return core::varDecimal(rs(), name); }
    [[nodiscard]] int hotKeyDepth() { return st->keys.depth(); }

    core::TableCatalog catalog;
    GoodsInServices entry;
    std::unique_ptr<os::HookRunner> hooks;
    TransferIn transfer;
    std::deque<std::string> chosen;
    std::string engraving;
    int chooserRuns = 0;
    int engravingAsked = 0;
    int ended = 0;
    int transfersPosted = 0;
    int bills = 0;
};

}  // namespace kelvora::transactions::test
