// Every form of the program on the smallest screen it accepts (800x600): its frame fits, and
// every visible widget in it lies inside it. Each form is built as the program builds it, over
// the demo shop; the forms an entry runs are caught at the entry's own form seam.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <functional>
#include <memory>
#include <optional>

#include "config/category_chooser.h"
#include "config/catmain.h"
#include "config/fees_form.h"
#include "config/holidays_form.h"
#include "config/params_form.h"
#include "config/print_text_forms.h"
#include "core/calendar.h"
#include "core/gensel.h"
#include "core/library_tables.h"
#include "core/memo_mod.h"
#include "core/password_form.h"
#include "core/users_form.h"
#include "menu/debug_console.h"
#include "menu/small_windows.h"
#include "platform/print/printers.h"
#include "records/dupvend_form.h"
#include "records/fad_form.h"
#include "records/faentry_form.h"
#include "records/firearm_values.h"
#include "records/vendsrch_form.h"
#include "records/vndrset_form.h"
#include "records/vndrshow_form.h"
#include "reports/repcash.h"
#include "reports/repfa.h"
#include "reports/repfa_form.h"
#include "reports/repinv.h"
#include "reports/report_pattern.h"
#include "reports/repshow.h"
#include "reports/reptrx_form.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"
#include "transactions/goods_in/goods_in.h"
#include "transactions/goods_in/invget_form.h"
#include "transactions/goods_out/goods_out_entry.h"
#include "transactions/goods_out/invgo_form.h"
#include "transactions/goods_out/override_form.h"
#include "transactions/lines/start_trx.h"
#include "transactions/window/qcheck.h"
#include "transactions/window/search_form.h"

namespace kelvora::app {
namespace {

constexpr QSize kScreen{800, 600};

// What keeps `form` from fitting the screen, one line each; empty when it fits. The form is
// shown at the size it takes there: the one its code gave it, or else what its layout asks for,
// bounded by the screen.
QStringList misfits(ui::Form& form) {
    const bool sized = form.testAttribute(Qt::WA_Resized);
    form.show();
    QApplication::processEvents();
    if (!sized) {
        const QSize margins = form.frameGeometry().size() - form.size();
        form.resize(form.sizeHint().boundedTo(kScreen - margins));
        QApplication::processEvents();
    }
    QStringList found;
    const QRect frame = form.frameGeometry();
    if (frame.width() > kScreen.width() || frame.height() > kScreen.height())
        found << QStringLiteral("frame %1x%2").arg(frame.width()).arg(frame.height());
    const QRect inside = form.rect();
    for (QWidget* child : form.findChildren<QWidget*>()) {
        if (!child->isVisible() || child->window() != &form) continue;
        // What a scroll area holds may lie beyond its view; the area itself is checked.
        bool scrolled = false;
        for (QWidget* up = child->parentWidget(); up && up != &form; up = up->parentWidget())
            scrolled = scrolled || qobject_cast<QAbstractScrollArea*>(up) != nullptr;
        if (scrolled) continue;
        const QRect at(child->mapTo(&form, QPoint(0, 0)), child->size());
        if (!inside.contains(at))
            found << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 outside %7x%8")
                         .arg(QString::fromLatin1(child->metaObject()->className()),
                              child->property("text").toString())
                         .arg(at.x())
                         .arg(at.y())
                         .arg(at.width())
                         .arg(at.height())
                         .arg(inside.width())
                         .arg(inside.height());
    }
    form.hide();
    return found;
}

class FormGeometry : public ::testing::Test {
  protected:
    void SetUp() override {
        shop.keys.install();
        ASSERT_TRUE(shop.open());
        // The label and Form 4473 layouts the program folder ships, which the shop parameters
        // form reads as it opens.
        for (const char* name : {"itemlbl", "itemlbl1", "addrslbl", "addrslb1", "FAD"}) {
            const QString file = QString::fromLatin1(name) + QStringLiteral(".kly");
            QFile::remove(shop.program + QLatin1Char('/') + file);
            ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") + file,
                                    shop.program + QLatin1Char('/') + file));
        }
        shop.rs.curdate = shop.today;
        shop.rs.mtitle = "Kelvora";
        ASSERT_TRUE(core::CreateTrxCursor(shop.rs).ok());
        ASSERT_TRUE(core::CreateLCTemp(shop.rs).ok());
    }

    // The first row of `table`, current and selected, as a page or a picker leaves it.
    dbf::WorkArea& onFirstRow(const char* table) {
        dbf::WorkArea& area = *shop.db.area(table);
        EXPECT_TRUE(area.goTop().ok()) << table;
        EXPECT_TRUE(shop.db.select(table).ok()) << table;
        return area;
    }

    testing::DemoShopRun shop;
};

struct Opened {
    const char* name;
    std::function<std::unique_ptr<ui::Form>()> open;
};

TEST_F(FormGeometry, EveryFormFitsTheSmallestScreen) {
    core::RunState& rs = shop.rs;
    dbf::WorkArea* params = shop.db.area("PARAMS");
    ASSERT_NE(params, nullptr);
    ASSERT_TRUE(params->goTop().ok());
    testing::RecordedReports reports;
    print::FixedPrinterCatalog printers{{QStringLiteral("Invoices")}, QStringLiteral("Invoices")};
    core::PrintServices print{printers, reports};
    const records::FirearmPostingValues firearm;
    // Each report form over its own run's PawnTemp, one at a time.
    std::optional<reports::FalogRun> falogRun;
    std::optional<reports::PawnTemp> pawnTemp;
    const Opened forms[] = {
        {"category chooser", [&] { return std::make_unique<config::CategoryForm>(rs, false); }},
        {"category upkeep", [&] { return std::make_unique<config::CategoryForm>(rs, true); }},
        {"category menu", [&] { return std::make_unique<config::CatMainForm>(rs); }},
        {"print texts C", [&] { return std::make_unique<config::ParamsCForm>(rs, *params); }},
        {"print texts F", [&] { return std::make_unique<config::ParamsFForm>(rs); }},
        {"print texts I", [&] { return std::make_unique<config::ParamsIForm>(rs); }},
        {"print texts L", [&] { return std::make_unique<config::ParamsLForm>(rs, *params); }},
        {"calendar", [&] { return std::make_unique<core::CalendarForm>(shop.today); }},
        {"memo", [&] { return std::make_unique<core::MemoForm>(QStringLiteral("memo"), true); }},
        {"password", [&] { return std::make_unique<core::PasswordForm>(rs); }},
        {"users", [&] { return std::make_unique<core::UsersForm>(rs); }},
        {"debug console",
         [&] { return std::make_unique<menu::DebugConsole>(rs, QStringLiteral("MainBrow")); }},
        {"debug browse",
         [&] { return std::make_unique<menu::DebugBrowse>(rs, onFirstRow("PAWN")); }},
        {"photo", [&] { return std::make_unique<menu::PhotoViewForm>(QString()); }},
        {"function keys", [&] { return std::make_unique<menu::FnKeysForm>(rs); }},
        {"about", [&] { return std::make_unique<menu::AboutForm>(rs); }},
        {"duplicate customer",
         [&] { return std::make_unique<records::DupVendForm>(rs, onFirstRow("VENDORS")); }},
        {"customer picker",
         [&] {
             return std::make_unique<records::VendSrchForm>(rs, onFirstRow("VENDORS"), 1,
                                                            [](bool) {});
         }},
        {"customer entry (new)", [&] { return std::make_unique<records::VndrSetForm>(rs, true); }},
        {"customer entry (edit)",
         [&] {
             onFirstRow("VENDORS");
             return std::make_unique<records::VndrSetForm>(rs, false);
         }},
        {"customer view",
         [&] {
             onFirstRow("VENDORS");
             return std::make_unique<records::VndrShowForm>(rs);
         }},
        {"firearm entry",
         [&] {
             return std::make_unique<records::FaEntryForm>(rs, true, true, firearm, dbf::Record());
         }},
        {"firearm disposition",
         [&] { return std::make_unique<records::FadForm>(rs, print, firearm); }},
        {"override", [&] { return std::make_unique<transactions::OverrideForm>(rs); }},
        {"quantity check",
         [&] {
             return std::make_unique<transactions::QcheckForm>(
                 QStringLiteral("Quantity"), QStringLiteral("How many?"),
                 QStringLiteral("Quantity"), 1, 2, false);
         }},
        {"search", [&] { return std::make_unique<transactions::SearchForm>(rs); }},
        {"shop parameters",
         [&] {
             return std::make_unique<config::ParamsForm>(rs, *params, config::ParamsServices{});
         }},
        {"closed weekdays", [&] { return std::make_unique<config::HolidaysForm>(rs, *params); }},
        {"transaction report", [&] { return std::make_unique<reports::RepTrxForm>(rs); }},
        {"inventory report", [&] { return std::make_unique<reports::RepInvForm>(rs, print); }},
        {"cash drawer report", [&] { return std::make_unique<reports::RepCashForm>(rs); }},
        {"firearm log report",
         [&] {
             return std::make_unique<reports::RepfaForm>(rs, falogRun.emplace(rs, print), print);
         }},
        {"report viewer",
         [&] {
             falogRun.reset();
             pawnTemp.emplace(rs).add(std::string(reports::kXlineWidth, 'W'));
             return std::make_unique<reports::RepshowForm>(rs, QStringLiteral("Report"),
                                                           QString(reports::kXlineWidth, u'W'),
                                                           QStringLiteral("heading"), true);
         }},
    };
    for (const Opened& o : forms) {
        std::unique_ptr<ui::Form> form = o.open();
        EXPECT_EQ(misfits(*form).join(u'\n').toStdString(), "") << o.name;
    }
}

// The selection grid, over the widest of the demo's tables it lists: MERCH with every field the
// goods-out list shows.
TEST_F(FormGeometry, TheSelectionGridFitsTheSmallestScreen) {
    QStringList found{QStringLiteral("not opened")};
    shop.ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& form) {
        found = misfits(form);
        form.done(0);
    });
    (void)core::GenSel(shop.rs, QStringLiteral("SOK ECANCEL|Items|MERCH||item_no,desc0,memo,qty,"
                                               "location,retail,minimum|Item,Description,Memo,"
                                               "Qty,Location,Retail,Minimum"));
    EXPECT_EQ(found.join(u'\n').toStdString(), "");
    EXPECT_TRUE(shop.ui.verifyDone());
}

// The fee editor, as the shop parameters' form runs it over their pending edit.
TEST_F(FormGeometry, TheFeeEditorFitsTheSmallestScreen) {
    dbf::WorkArea& params = *shop.db.area("PARAMS");
    ASSERT_TRUE(params.goTop().ok());
    ASSERT_TRUE(params.setBuffering(dbf::Buffering::PessimisticRow).ok());
    shop.ui.expectBoxTitled(QStringLiteral("Notice!"));  // the demo's own fee schedule
    QStringList found{QStringLiteral("not opened")};
    shop.ui.onForm(QStringLiteral("fees"), [&](ui::Form& form) {
        found = misfits(form);
        dynamic_cast<config::FeesForm&>(form).exitButton->click();
    });
    config::fees(shop.rs, params);
    EXPECT_EQ(found.join(u'\n').toStdString(), "");
    EXPECT_TRUE(shop.ui.verifyDone());
}

// The item forms, as the entries run them on a line of an open transaction.
TEST_F(FormGeometry, TheItemFormsFitTheSmallestScreen) {
    core::RunState& rs = shop.rs;
    // A shop that shows the form on payments, redemptions and layaway sales too.
    dbf::WorkArea& params = *shop.db.area("PARAMS");
    ASSERT_TRUE(params.goTop().ok());
    ASSERT_TRUE(params.replace("REDEEM_DET", dbf::Value::logical(true)).ok());
    ASSERT_TRUE(params.replace("SALE1_DET", dbf::Value::logical(true)).ok());
    struct Entry {
        const char* name;
        transactions::TrxType type;
        const char* table;  // the page's table, on its first row
        int goodsIn;        // a goods-in kind, or 0 for goods-out
        int goodsOut;
    };
    using T = transactions::TrxType;
    const Entry entries[] = {
        {"buy", T::Buy, "MERCH", 1, 0},
        {"new pawn", T::Pawn, "PAWN", 2, 0},
        {"payment", T::Paymt, "PAWN", 6, 0},
        {"redemption", T::Redeem, "PAWN", 7, 0},
        {"sale", T::Sale, "MERCH", 0, 1},
        {"layaway", T::LayAw, "MERCH", 0, 2},
        {"layaway sale", T::LaSale, "LAYAWAY", 0, 3},
        {"layaway payment", T::LaPmt, "LAYAWAY", 0, 4},
    };
    for (const Entry& e : entries) {
        onFirstRow(e.table);
        ASSERT_TRUE(transactions::StartTrx(rs, e.type).ok()) << e.name;
        rs.trx.items = 1;
        QStringList found;
        bool opened = false;
        if (e.goodsIn) {
            transactions::GoodsInServices services;
            services.chooseCategory = [](core::RunState&) {
                return std::string(1, 2) + std::string(1, 2) + std::string(1, 2) +
                       std::string(5, 0);
            };
            services.runForm = [&](transactions::GoodsInEntry& entry) {
                transactions::InvgetForm form(entry);
                opened = true;
                found = misfits(form);
                return 2;
            };
            (void)transactions::invget(rs, e.goodsIn, services);
        } else {
            transactions::GoodsOutEntry::Steps steps;
            steps.runForm = [&](transactions::GoodsOutEntry& entry) {
                transactions::InvgoForm form(entry);
                opened = true;
                found = misfits(form);
                return 2;
            };
            transactions::GoodsOutEntry(rs, steps).invgo(e.goodsOut);
        }
        EXPECT_TRUE(opened) << e.name;
        EXPECT_EQ(found.join(u'\n').toStdString(), "") << e.name;
        rs.trx.items = 0;
    }
}

}  // namespace
}  // namespace kelvora::app
