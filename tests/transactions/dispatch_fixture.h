#pragma once
// The dispatcher over the real main window: the main-window fixture's tables plus CATEGORY and
// FALOG, the station's user 7, and a dispatcher whose entries are the cancelling ones (they cancel
// at once) with each call recorded. The empty transaction's end resets the workstation as the
// posting does for an empty TRX.

#include <string>
#include <vector>

#include "config/category_tables.h"
#include "main_window_fixture.h"
#include "records/falog_table.h"
#include "transactions/lines/save_reset_trx.h"
#include "transactions/posting/posting.h"
#include "transactions/window/dispatcher.h"
#include "transactions/window/qcheck.h"

namespace kelvora::transactions::testing {

constexpr int kUser = 7;

class DispatchFixture : public MainWindowFixture {
  protected:
    DispatchFixture() {
        for (const auto& def : {config::categoryTable(), records::falogTable()})
            EXPECT_TRUE(shoptest::createTable(folder(), def).ok()) << def.name;
        dbf::WorkArea& local = area("LOCAL");
        EXPECT_TRUE(local.goTop().ok());
        EXPECT_TRUE(local.replace("USER_NO", num(kUser)).ok());
        // The firearm branch of the tree, as the sample tree has it.
        addRow("CATEGORY", {{"CATEGORY", text(std::string(1, '\x21') + std::string(7, '\0'))},
                            {"DESCR", text("FIREARMS")},
                            {"SPEC_PROC", text("FALOG")}});
        addRow("CATEGORY", {{"CATEGORY", text(std::string(1, '\x01') + std::string(7, '\0'))},
                            {"DESCR", text("JEWELRY")}});
    }

    // The window with the dispatcher behind its buttons and keys.
    MainBrow& openDispatcher(int page) {
        setDbrno(page);
        MainBrow& w = openWindow();
        DispatchEntries stand = cancellingEntries(*rs, [this] { endTrx(); });
        DispatchEntries recorded;
        recorded.invget = [this, stand](int kind) {
            entryCalls.push_back("invget(" + std::to_string(kind) + ")");
            if (entryRuns) entryRuns();
            stand.invget(kind);
        };
        recorded.invgo = [this, stand](int kind) {
            entryCalls.push_back("invgo(" + std::to_string(kind) + ")");
            if (entryRuns) entryRuns();
            stand.invgo(kind);
        };
        recorded.PrPmt = [this, stand] {
            entryCalls.push_back("PrPmt");
            if (entryRuns) entryRuns();
            stand.PrPmt();
        };
        recorded.voidTrx = [this] { entryCalls.push_back("void"); };
        dispatcher = std::make_unique<Dispatcher>(*rs, w, recorded);
        steps.transx = [this](int n) { dispatcher->transx(n); };
        steps.TrxTotals = [this](int p, int b) { dispatcher->TrxTotals(p, b); };
        freshKeys();
        return w;
    }

    // F2..F9 as the page offers them with no transaction open.
    void freshKeys() {
        for (int k = 2; k <= 9; ++k)
            keys.unbind(QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + k - 1)));
        window->ctrlabel();
    }

    // The posting's end of the empty transaction a cancelled entry leaves.
    void endTrx() {
        ++endTrxCalls;
        PostingServices services;
        services.window = window.get();
        EXPECT_EQ(EndTrx(*rs, services), PostingOutcome::Ended);
    }

    // A transaction already holding one line of `item` for the customer, as the first press of
    // `button` left it.
    void openTrx(TrxType type, int button, const std::string& item, double vendNo, double custNo,
                 bool struck = false) {
        rs->trx.items = 1;
        window->ctrlabel(button);
        ASSERT_TRUE(StartTrx(*rs, type, window.get()).ok());
        rs->vars.set("item_no", text(item));
        rs->vars.set("vend_no", num(vendNo));
        rs->vars.set("cust_no", num(custNo));
        rs->vars.set("qty", num(1));
        ASSERT_TRUE(SaveResetTrx(*rs, window.get()).ok());
        if (struck) {
            ASSERT_TRUE(strikeLine(*rs, 1).ok());
        }
        window->MBrefresh();
    }

    // The page table's pointer on a record (what the grid's current row is).
    void onRow(const std::string& table, uint32_t recno) {
        ASSERT_TRUE(area(table).goTo(recno).ok());
    }
    void offRows(const std::string& table) {
        dbf::WorkArea& a = area(table);
        ASSERT_TRUE(a.goBottom().ok());
        if (!a.eof()) {
            ASSERT_TRUE(a.skip(1).ok());
        }
        ASSERT_TRUE(a.eof());
    }

    void hold(const std::string& item, HoldType type = HoldType::OnHold) {
        addRow("HOLDCON", {{"ITEM_NO", text(item)}, {"CONFTYPE", num(static_cast<int>(type))}});
    }

    // Items, TRX lines with their strike marks, the visible buttons and the F2..F9 bindings.
    std::string stateNow() {
        std::string out = "items=" + std::to_string(rs->trx.items) + " trx=";
        const uint32_t n = count("TRX");
        for (uint32_t r = 1; r <= n; ++r)
            out += deleted("TRX", r) ? "-" : "+";
        out += " buttons=" + shownButtons() + " keys=" + fkeyNames();
        out += child<QCheckBox>("Transfer")->isEnabled() ? " transfer" : " no-transfer";
        return out;
    }

    // The boxes and beeps of the transcript, in order ("box Notice! <text>", "beep").
    std::vector<std::string> boxesAndBeeps() {
        std::vector<std::string> out;
        for (const QString& line : ui.transcript())
            if (line.startsWith(QStringLiteral("box")) || line.startsWith(QStringLiteral("beep")))
                out.push_back(line.toStdString());
        return out;
    }

    std::string localText(const char* field) {
        EXPECT_TRUE(area("LOCAL").goTop().ok());
        std::string s(area("LOCAL").field(field)->bytes());
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    double localNumber(const char* field) {
        EXPECT_TRUE(area("LOCAL").goTop().ok());
        return area("LOCAL").field(field)->number();
    }

    std::unique_ptr<Dispatcher> dispatcher;
    std::vector<std::string> entryCalls;
    std::function<void()> entryRuns;  // runs inside each entry before it cancels
    int endTrxCalls = 0;
};

}  // namespace kelvora::transactions::testing
