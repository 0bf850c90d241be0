#pragma once
// The main window over real tables: the transaction fixture's HISTORY, MERCH, PAWN, LAYAWAY and
// TRX, plus HOLDCON, the workstation record LOCAL (station 1) and the shop's PARAMS, opened in the
// working set's orders. The window's steps record what they were asked.

#include <QApplication>
#include <QTest>
#include <memory>

#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "platform/ui/busy_guard.h"
#include "transactions/tables/hold_table.h"
#include "transactions/window/main_window.h"
#include "trx_fixture.h"

namespace kelvora::transactions::testing {

inline dbf::Date daysAgo(const os::Clock& clock, int days) {
    // Counts back from the test's clock in whole Julian days, so ages do not depend on the real
    // date.
    return dbf::Date{static_cast<int32_t>(clock.today().toJulianDay()) - days};
}

class MainWindowFixture : public TrxFixture {
  protected:
    MainWindowFixture() {
        EXPECT_TRUE(shoptest::createTable(folder(), holdConTable()).ok());
        for (const auto& def : {config::localTable(), config::paramsTable()}) {
            if (db.area(def.name)) {
                EXPECT_TRUE(db.close(def.name).ok());
            }
            (void)dbf::Table::remove(folder() + "/" + def.name);
            EXPECT_TRUE(shoptest::createTable(folder(), def).ok()) << def.name;
        }
        addRow("LOCAL", {{"STATION_NO", num(kStation)}, {"DBRNO", num(1)}});
        addRow("PARAMS", {{"FLAGS", text(config::noFlags())}, {"HOLD_DAYS", num(10)}});
        keys.install();
    }
    ~MainWindowFixture() override {
        window.reset();
        keys.uninstall();
    }

    // The working set's orders, as start-up leaves them.
    void openTables() {
        const std::pair<const char*, const char*> orders[] = {{"MERCH", "desc0"},
                                                              {"PAWN", "vendorname"},
                                                              {"LAYAWAY", "custname"},
                                                              {"HISTORY", "hist1"},
                                                              {"HOLDCON", "item_no"}};
        for (const auto& [table, order] : orders) {
            ASSERT_TRUE(area(table).setOrder(order).ok()) << table;
            ASSERT_TRUE(area(table).goTop().ok());
        }
        // PARAMS and LOCAL get no order; they are just placed on their first row.
        ASSERT_TRUE(area("PARAMS").goTop().ok());
        ASSERT_TRUE(area("LOCAL").goTop().ok());
    }

    void setBit8(bool on) {
        dbf::WorkArea& params = area("PARAMS");
        ASSERT_TRUE(params.goTop().ok());
        auto flags = params.field("FLAGS");
        ASSERT_TRUE(flags.ok());
        // Starts from the stored flags and passes them through SetCBit, so a test can switch the
        // bit on and off repeatedly.
        ASSERT_TRUE(params.replace("FLAGS", text(core::SetCBit(ui, 8, flags->bytes(), on))).ok());
    }

    void setDbrno(int page) {
        ASSERT_TRUE(area("LOCAL").goTop().ok());
        ASSERT_TRUE(area("LOCAL").replace("DBRNO", num(page)).ok());
    }
    int dbrno() {
        EXPECT_TRUE(area("LOCAL").goTop().ok());
        return static_cast<int>(area("LOCAL").field("DBRNO")->number());
    }

    // Opens the window on the station's last page.
    MainBrow& openWindow() {
        openTables();
        rs->maccess = 5;
        rs->mainWindowOpen = true;
        // These three steps are overwritten at every opening, so a test with its own transx has to
        // assign it after this call.
        steps.transx = [this](int n) { transxCalls.push_back(n); };
        steps.TrxTotals = [this](int page, int button) { totalsCalls.push_back({page, button}); };
        steps.FinTrxV = [this](int how) { finCalls.push_back(how); };
        window = std::make_unique<MainBrow>(*rs, steps, nullptr);
        window->show();
        // Page 0 stands for the page in LOCAL's DBRNO.
        window->selbrowse(0);
        QApplication::processEvents();
        return *window;
    }

    // The names of the bindings of F2..F9 ("-" when unbound), e.g. "transx(1) ... stat(9)".
    std::string fkeyNames() {
        std::string out;
        for (int k = 2; k <= 9; ++k) {
            // k = 2 gives Key_F1 + 1, which is F2, and k = 9 gives F9.
            const auto* b = keys.binding(QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + k - 1)));
            if (!out.empty()) out += ' ';
            out += b ? b->name.toStdString() : std::string("-");
        }
        return out;
    }
    // Which of the four action buttons are visible, e.g. "1 2 3".
    std::string shownButtons() {
        std::string out;
        for (int n = 1; n <= 4; ++n) {
            if (!window->actionButtonWidget(n)->isVisibleTo(window.get())) continue;
            if (!out.empty()) out += ' ';
            out += std::to_string(n);
        }
        return out;
    }
    template <typename T>
    T* child(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The item numbers the page's grid shows, in its order.
    std::vector<std::string> shownItems(int page) {
        std::vector<std::string> out;
        // The model loads rows in batches, so it is drained before the rows are counted.
        ui::TableGridModel* m = window->model(page);
        while (m->canFetchMore({}))
            m->fetchMore({});
        // The item number sits in column 2 on pages 1 and 3, column 0 on page 2 and column 1 on
        // page 4.
        const int column = page == 2 ? 0 : page == 3 ? 2 : page == 4 ? 1 : 2;
        for (int r = 0; r < m->rowCount(); ++r)
            out.push_back(m->data(m->index(r, column), Qt::DisplayRole).toString().toStdString());
        return out;
    }

    // Declared before the window so that it is destroyed after it: tests change steps while the
    // window is open and expect the change to take effect.
    MainWindowSteps steps;
    std::unique_ptr<MainBrow> window;
    std::vector<int> transxCalls;
    std::vector<std::pair<int, int>> totalsCalls;
    std::vector<int> finCalls;
};

}  // namespace kelvora::transactions::testing
