#include "reconcile_selection.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/forwarding_ui.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/falog_table.h"
#include "records/vendors_table.h"
#include "reports/reconcilegl.h"
#include "shop_tables.h"
#include "transactions/posting/shop_firearm.h"
#include "transactions/tables/inventory_tables.h"

namespace kelvora::bench {

namespace {

// Times the first box and answers Cancel to every one, so the run ends at its first question;
// keeps the closing count.
class FirstQuestion final : public ui::ForwardingUi {
  public:
    explicit FirstQuestion(ui::ScriptedUi& inner) : ForwardingUi(inner) {}
    ui::Button box(const QString& text, const QString&, int) override {
        if (boxes++ == 0) {
            ms = msSince(started);
            first = text;
        }
        return ui::Button::Cancel;
    }
    // The closing count of the firearm rows found.
    void transient(const QString& text, int) override { closing = text; }

    std::chrono::steady_clock::time_point started;
    double ms = 0;
    int boxes = 0;
    QString first;
    QString closing;
};

// One firearm Buy in every rows/firearms rows, the rest jewelry; dates spread over ten years.
void buildHistory(const std::string& folder, long rows, long firearms) {
    const long every = rows / firearms;
    buildTable(folder, transactions::historyTable(), rows, [every](long i, const Put& put) {
        const bool firearm = i % every == 0;
        put("TRX_TYPE", firearm ? "Buy" : (i % 3 == 0 ? "Sale" : "Pawn"));
        put("TRX_NO", numbered("%06ld", i / 3 + 1));
        put("ITEM_NO", numbered("%07ld", i + 100));
        put("CATEGORY", firearm ? "!AAA0001" : "JEWL0001");
        put("DATE", QDate(2017, 1, 1)
                        .addDays(i * 37 % 3650)
                        .toString(QStringLiteral("yyyyMMdd"))
                        .toStdString());
        put("TIME", "10:00:00");
        put("VEND_NO", "103");
        put("QTY", "1");
    });
}

}  // namespace

bool reconcileSelection(long rows, long firearms, int runs, Figures& figures) {
    std::string root =
        (std::filesystem::temp_directory_path() / "kelvora-reconcile-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr) return false;
    buildHistory(root, rows, firearms);
    buildTable(root, records::falogTable(), 0, [](long, const Put&) {});
    buildTable(root, records::vendorsTable(), 0, [](long, const Put&) {});

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi scripted{keys, clock};
    FirstQuestion ui(scripted);
    dbf::Session db({root});
    core::RunState state(ui, clock, db);
    state.datapath = root + "/";
    state.localpath = root + "/";
    bool ok = true;
    std::vector<double> ms;
    for (int k = 0; k < runs; ++k) {
        ui.boxes = 0;
        ui.started = std::chrono::steady_clock::now();
        transactions::ShopFirearm firearm(nullptr);
        reports::reconcilegl(state, firearm);
        ms.push_back(ui.ms);
        ok = ok && ui.boxes == 1 &&
             ui.first.startsWith(QStringLiteral("Please select history acquisition")) &&
             ui.closing == QStringLiteral("%1 records scanned.").arg(firearms, 10);
    }
    figures = figuresOf(std::move(ms));
    (void)db.closeAll();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return ok;
}

}  // namespace kelvora::bench
