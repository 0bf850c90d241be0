// The searches of the search screen over the demo shop, on the pages as the main window filters
// them: what each finds and in which order, or its message with the order and row put back; the
// client list; the Pawn/Buy translation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "config/category_chooser.h"
#include "config/category_code.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "platform/ui/date_format.h"
#include "records/vendsrch_form.h"
#include "support/demo_shop.h"
#include "transactions/numbering/pawnbuy_numbers.h"
#include "transactions/window/client_list.h"
#include "transactions/window/main_window.h"
#include "transactions/window/search_form.h"
#include "transactions/window/search_procedures.h"

namespace kelvora::transactions::testing {
namespace {

constexpr int kHistory = 1, kMerch = 2, kPawn = 3, kLayAway = 4;

std::string code(std::initializer_list<int> levels) {
    std::string bytes;
    for (int b : levels)
        bytes.push_back(static_cast<char>(b));
    return config::zeroFilled(bytes);
}

QString shown(const QDate& date) {
    return ui::DateFormat::fromLocale().text(date, ui::YearDigits::Four);
}

class Search : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(shop.open());
        rs().curdate = shop.today;
        ASSERT_TRUE(core::CreateTrxCursor(rs()).ok());
        ASSERT_TRUE(core::CreateLCTemp(rs()).ok());
        // Serials in memos, a category above byte 127, a history row whose client is only a
        // customer, a pawn item another station holds.
        setField("MERCH", "0000104", "MEMO", dbf::Value::character("Drill SER#AB123; case"));
        setField("MERCH", "0000101", "MEMO", dbf::Value::character("Band SER#AB123;"));
        setField("MERCH", "0000102", "MEMO", dbf::Value::character("SER#X*?%1"));
        dbf::WorkArea& merch = *shop.db.area("MERCH");
        ASSERT_TRUE(merch.appendBlank().ok());
        ASSERT_TRUE(merch
                        .replace({{"ITEM_NO", dbf::Value::character("0000110")},
                                  {"CATEGORY", dbf::Value::character(code({200, 1}))},
                                  {"DESC0", dbf::Value::character("IMPORTED")},
                                  {"QTY", dbf::Value::number(1)},
                                  {"VEND_NO", dbf::Value::number(50)}})
                        .ok());
        dbf::WorkArea& history = *shop.db.area("HISTORY");
        ASSERT_TRUE(history.appendBlank().ok());
        ASSERT_TRUE(history
                        .replace({{"ITEM_NO", dbf::Value::character("0000111")},
                                  {"TRX_NO", dbf::Value::character("000008")},
                                  {"TRX_TYPE", dbf::Value::character("Sale")},
                                  {"CUST_NO", dbf::Value::number(104)},
                                  {"DATE", dbf::Value::date(dbf::Date{
                                               static_cast<int32_t>(shop.today.toJulianDay())})}})
                        .ok());
        window = std::make_unique<MainBrow>(rs(), steps, nullptr);
        window->show();
    }

    core::RunState& rs() { return shop.rs; }

    void setPawnBuyCounter(double next) {
        dbf::WorkArea& params = *shop.db.area("PARAMS");
        ASSERT_TRUE(params.goTop().ok());
        ASSERT_TRUE(params.replace("PAWNBUY_NO", dbf::Value::number(next)).ok());
        ASSERT_TRUE(params.flush().ok());
    }

    void setField(const char* table, const char* item, const char* field, dbf::Value value) {
        dbf::WorkArea& area = *shop.db.area(table);
        for (uint32_t r = 1; r <= *area.recordCount(); ++r) {
            ASSERT_TRUE(area.goTo(r).ok());
            if (core::textOf(area, "ITEM_NO") == item) {
                ASSERT_TRUE(area.replace(field, value).ok());
                ASSERT_TRUE(area.flush().ok());
                return;
            }
        }
        FAIL() << item;
    }

    // The page shown, its table selected on its first row.
    dbf::WorkArea& page(int n) {
        window->selbrowse(n);
        dbf::WorkArea& area = *shop.db.selected();
        EXPECT_TRUE(area.goTop().ok());
        return area;
    }

    ::kelvora::testing::DemoShopRun shop;
    MainWindowSteps steps;
    std::unique_ptr<MainBrow> window;
};

std::string upper(const std::string& s) {
    return core::upperAscii(s);
}

struct Case {
    const char* name;
    int page;
    std::function<void(Search&)> arrange;  // may be empty
    std::function<bool(core::RunState&)> run;
    bool result;
    const char* item;   // the current row after a hit; "" where the table must not move
    const char* order;  // the order after a hit
    QString message;    // "Notice!" text of a miss; empty: no box
};

TEST_F(Search, EachSearchFindsItsRowInItsOrderOrSaysSoAndPutsThePlaceBack) {
    const QDate today = shop.today;
    const auto byItem = [](const char* t) {
        return [t](core::RunState& rs) { return ITEMNOV(rs, t); };
    };
    const auto byTrx = [](const char* t) {
        return [t](core::RunState& rs) { return TRXNOV(rs, t); };
    };
    const auto byCategory = [](std::string c) {
        return [c](core::RunState& rs) { return CategoryV(rs, c); };
    };
    const auto bySerial = [](const char* s, std::string prefix = {}) {
        return [s, prefix](core::RunState& rs) { return SERNOV(rs, s, prefix); };
    };
    const auto byClient = [](double n, const char* tag, bool either = false) {
        return [=](core::RunState& rs) { return CusVenNoV(rs, n, tag, either); };
    };
    const auto holdPledge = [](Search& s) {
        s.setField("PAWN", "0000106", "TRXSTN", dbf::Value::number(2));
    };
    const Case cases[] = {
        {"item", kMerch, {}, byItem("101"), true, "0000101", "item_no", {}},
        {"empty item box", kMerch, {}, byItem("  "), true, "", "", {}},
        {"unknown item",
         kMerch,
         {},
         byItem("999"),
         false,
         "",
         "",
         QStringLiteral("No matching record for 0000999")},
        {"item closed", kMerch,
         [](Search& s) { ASSERT_TRUE(s.shop.db.area("MERCH")->setFilter("").ok()); }, byItem("105"),
         false, "", "", QStringLiteral("No matching record for 0000105")},
        {"item key with wildcards",
         kMerch,
         {},
         byItem("1%"),
         false,
         "",
         "",
         QStringLiteral("No matching record for 000001%")},
        {"held pledge passed over", kPawn, holdPledge, byItem("106"), false, "", "",
         QStringLiteral("No matching record for 0000106")},
        {"ticket", kPawn, {}, byTrx("3"), true, "0000106", "trx_no", {}},
        {"empty ticket box", kPawn, {}, byTrx(""), true, "", "", {}},
        {"unknown ticket",
         kHistory,
         {},
         byTrx("9"),
         false,
         "",
         "",
         QStringLiteral("No matching record for TrxNo 000009")},
        {"loan date",
         kPawn,
         {},
         [today](core::RunState& rs) { return TRXDATEV(rs, today.addDays(-15)); },
         true,
         "0000106",
         "a_date",
         {}},
        {"history date",
         kHistory,
         {},
         [today](core::RunState& rs) { return TRXDATEV(rs, today.addDays(-2)); },
         true,
         "0000105",
         "date",
         {}},
        {"no date picked",
         kPawn,
         {},
         [](core::RunState& rs) { return TRXDATEV(rs, std::nullopt); },
         true,
         "",
         "",
         {}},
        {"date missed, four-digit year",
         kPawn,
         {},
         [today](core::RunState& rs) { return TRXDATEV(rs, today); },
         false,
         "",
         "",
         QStringLiteral("No matching record for ") + shown(today)},
        {"due date",
         kLayAway,
         {},
         [today](core::RunState& rs) { return DUEDATEV(rs, today.addDays(55)); },
         true,
         "0000108",
         "duedate",
         {}},
        {"no due date picked",
         kPawn,
         {},
         [](core::RunState& rs) { return DUEDATEV(rs, std::nullopt); },
         false,
         "",
         "",
         {}},
        {"due date missed",
         kPawn,
         {},
         [today](core::RunState& rs) { return DUEDATEV(rs, today); },
         false,
         "",
         "",
         QStringLiteral("No matching record for ") + shown(today)},
        {"first-level category",
         kMerch,
         {},
         byCategory(code({1})),
         true,
         "0000002",
         "category",
         {}},
        {"second-level category",
         kMerch,
         {},
         byCategory(code({1, 1})),
         true,
         "0000101",
         "category",
         {}},
        {"category above byte 127",
         kMerch,
         {},
         byCategory(code({200})),
         true,
         "0000110",
         "category",
         {}},
        {"category sold out",
         kMerch,
         {},
         byCategory(code({3, 2})),
         false,
         "",
         "",
         QStringLiteral("No matching record for category 0302000000000000")},
        {"no category chosen", kMerch, {}, byCategory(""), false, "", "", {}},
        {"serial begins a longer one", kMerch, {}, bySerial("ab1"), true, "0000101", "desc0", {}},
        {"serial in one category",
         kMerch,
         {},
         bySerial("ab1", std::string(1, '\3')),
         true,
         "0000104",
         "desc0",
         {}},
        {"serial not in the category",
         kMerch,
         {},
         bySerial("ab1", std::string(1, '\2')),
         false,
         "",
         "",
         QStringLiteral("No matching record for Ser# ab1 in selected category!")},
        {"serial wildcards match themselves",
         kMerch,
         {},
         bySerial("x*?%"),
         true,
         "0000102",
         "desc0",
         {}},
        {"serial wildcard is no wildcard",
         kMerch,
         {},
         bySerial("X**"),
         false,
         "",
         "",
         QStringLiteral("No matching record for Ser# X**")},
        {"empty serial", kMerch, {}, bySerial(" "), false, "", "", {}},
        {"vendor", kMerch, {}, byClient(102, "Vend_no"), true, "0000102", "vend_no", {}},
        {"held pledge by vendor",
         kPawn,
         holdPledge,
         byClient(101, "Vend_no"),
         true,
         "0000106",
         "vend_no",
         {}},
        {"customer only, either",
         kHistory,
         {},
         byClient(104, "Vend_no", true),
         true,
         "0000111",
         "vend_no",
         {}},
        {"customer only, vendor box",
         kHistory,
         {},
         byClient(104, "Vend_no"),
         false,
         "",
         "",
         QStringLiteral("No matching record for vendor No.        104")},
        {"unknown customer",
         kLayAway,
         {},
         byClient(999, "Cust_no"),
         false,
         "",
         "",
         QStringLiteral("No matching record for customer No.        999")},
        {"customer 0", kLayAway, {}, byClient(0, "Cust_no"), true, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dbf::WorkArea& area = page(c.page);
        if (c.arrange) c.arrange(*this);
        ASSERT_TRUE(area.goTop().ok());
        const std::string order = area.orderName();
        const uint32_t recno = area.recno();
        if (!c.message.isEmpty()) shop.ui.expectBox(c.message, kSearchNotice);
        EXPECT_EQ(c.run(rs()), c.result);
        EXPECT_TRUE(shop.ui.verifyDone());
        EXPECT_EQ(shop.db.selected(), &area) << "the page's table stays selected";
        if (c.result && *c.item != '\0') {
            EXPECT_EQ(core::textOf(area, "ITEM_NO"), c.item);
            EXPECT_EQ(upper(area.orderName()), upper(c.order));
        } else {
            EXPECT_EQ(area.orderName(), order);
            EXPECT_EQ(area.recno(), recno);
        }
        // The next case starts from the page as the window shows it.
        ASSERT_TRUE(area.setOrder(defaultOrderOf(area.alias())).ok());
        ASSERT_TRUE(area.setFilter(pageSpec(c.page).filter).ok());
        setField("PAWN", "0000106", "TRXSTN", dbf::Value::number(0));
    }
}

TEST_F(Search, CRtrimKeepsOneCharacter) {
    EXPECT_EQ(CRtrim(std::string("\1\2\0\0", 4), '\0'), std::string("\1\2"));
    EXPECT_EQ(CRtrim(std::string(8, '\0'), '\0'), std::string(1, '\0'));
    EXPECT_EQ(CRtrim("abc", '\0'), "abc");
}

// The client list's rows as GenSel shows them, then Select on `pick` (an item number) or Cancel.
struct ListSeen {
    QString title, top;
    std::vector<std::string> types, items;
};

TEST_F(Search, TheClientListShowsTheClientsOpenRowsByDateAndSelectsOrCancels) {
    struct ListCase {
        int page;
        double client;
        std::vector<std::string> types;  // by date, then item number
        std::string top;
    };
    const ListCase cases[] = {
        {kHistory, 102, {"LayAw", "Buy", "Sale"}, "GARCIA, MARIA (Client # 102)"},
        {kLayAway, 102, {"LayAw"}, "GARCIA, MARIA (Client # 102)"},
        {kPawn, 101, {"Pawn", "Pawn"}, "SMITH, JOHN (Client # 101)"},
        {kMerch, 50, {"Pawn/Buy", "Pawn/Buy"}, ",  (Client # 50)"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.page);
        dbf::WorkArea& table = page(c.page);
        ListSeen seen;
        uint32_t wanted = 0;
        shop.ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& form) {
            seen.title = form.windowTitle();
            seen.top = form.findChild<QLabel*>(QStringLiteral("TopLine"))->text();
            dbf::WorkArea& list = *shop.db.area("ShowTrx");
            EXPECT_EQ(upper(list.orderName()), "DESC0");
            for (uint32_t r = 1; r <= *list.recordCount(); ++r) {
                EXPECT_TRUE(list.goTo(r).ok());
                seen.types.push_back(core::textOf(list, "TRX_TYPE"));
            }
            EXPECT_EQ(list.store().tags().size(), 3u);
            wanted = static_cast<uint32_t>(core::numberOf(list, "ALIASRECNO"));  // the last row
            form.findChild<QPushButton*>(QStringLiteral("Select"))->click();
        });
        EXPECT_EQ(listcustvendtrx(rs(), c.client, c.client), wanted);
        EXPECT_NE(wanted, 0u);
        EXPECT_EQ(seen.title, QStringLiteral(" ") + kClientListCaption);
        EXPECT_EQ(seen.top.toStdString(), c.top);
        EXPECT_EQ(seen.types, c.types);
        EXPECT_EQ(shop.db.selected(), &table);
        EXPECT_EQ(shop.db.area("ShowTrx"), nullptr) << "the cursors are closed";
        EXPECT_EQ(shop.db.area("ShowRs"), nullptr);
    }
    // Cancel gives 0; a client without rows says so.
    page(kHistory);
    shop.ui.onForm(QStringLiteral("GenSel"), [](ui::Form& form) {
        form.findChild<QPushButton*>(QStringLiteral("Exit"))->click();
    });
    EXPECT_EQ(listcustvendtrx(rs(), 102, 102), 0u);
    shop.ui.expectBox(QStringLiteral("No matching records for client found."),
                      QStringLiteral("Notice:"));
    EXPECT_EQ(listcustvendtrx(rs(), 777, 777), 0u);
    EXPECT_TRUE(shop.ui.verifyDone());
}

TEST_F(Search, PawnBuyNumbersTranslateBothWays) {
    EXPECT_FALSE(hasPawnBuyNumbers(rs()));
    setPawnBuyCounter(1000);
    EXPECT_EQ(takePawnBuyNumber(rs(), "000007"), 1000);  // the voided buy: not on the Pawn page
    EXPECT_EQ(takePawnBuyNumber(rs(), "000003"), 1001);
    ASSERT_TRUE(hasPawnBuyNumbers(rs()));
    dbf::WorkArea& pawn = page(kPawn);
    ASSERT_TRUE(pawn.goBottom().ok());
    const uint32_t before = pawn.recno();
    const std::string order = pawn.orderName();

    EXPECT_EQ(pawnBuyToTrx(rs(), QStringLiteral("0")), Translation::Nothing);
    EXPECT_EQ(trxToPawnBuy(rs(), QStringLiteral("000000")), Translation::Nothing);
    shop.ui.expectBox(QStringLiteral("No matching record for Pawn/Buy number 5"), kSearchNotice);
    EXPECT_EQ(pawnBuyToTrx(rs(), QStringLiteral("5 ")), Translation::Stay);
    shop.ui.expectBox(
        QStringLiteral("No matching record for 1000 Pawn/Buy number is not found in Pawn."),
        kSearchNotice);
    EXPECT_EQ(pawnBuyToTrx(rs(), QStringLiteral("1000")), Translation::Stay);
    EXPECT_EQ(pawn.recno(), before);
    EXPECT_EQ(pawn.orderName(), order);
    shop.ui.expectBox(QStringLiteral("The matching Pawn-Buy number for transaction 3 is 1001"),
                      kSearchNotice);
    EXPECT_EQ(trxToPawnBuy(rs(), QStringLiteral("3")), Translation::Close);
    shop.ui.expectBox(QStringLiteral("No Pawn-Buy number found for transaction 000004"),
                      kSearchNotice);
    EXPECT_EQ(trxToPawnBuy(rs(), QStringLiteral("000004")), Translation::Close);
    EXPECT_EQ(pawn.recno(), before) << "a number told moves nothing";
    shop.ui.expectBox(QStringLiteral("The matching transaction for Pawn/Buy No. 1001 is 000003\r "
                                     "and will now jump to the first record with that "
                                     "transaction!"),
                      kSearchNotice);
    EXPECT_EQ(pawnBuyToTrx(rs(), QStringLiteral("1001")), Translation::Close);
    EXPECT_EQ(core::textOf(pawn, "ITEM_NO"), "0000106");
    EXPECT_EQ(upper(pawn.orderName()), "TRX_NO");
    EXPECT_TRUE(shop.ui.verifyDone());
    EXPECT_EQ(shop.db.selected(), &pawn);
}

// The form as the person works it: answered through `act`, closed afterwards if still open.
bool runForm(Search& s, const std::function<void(SearchForm&)>& act) {
    bool closedByAct = false;
    s.shop.ui.onForm(QStringLiteral("search"), [&](ui::Form& f) {
        auto& form = dynamic_cast<SearchForm&>(f);
        act(form);
        closedByAct = form.isClosed();
        if (!form.isClosed()) form.pressExit();
    });
    search(s.shop.rs);
    return closedByAct;
}

TEST_F(Search, TheFormShowsEachPagesControls) {
    struct Shown {
        int page;
        bool cust, vend, trx, due, translation;
        const char* list;
    };
    setPawnBuyCounter(1);
    const Shown cases[] = {
        {kHistory, true, true, true, false, true, "List all transactions"},
        {kMerch, false, true, false, false, false, "List all vendor items"},
        {kPawn, false, true, true, true, true, "List Pawns"},
        {kLayAway, true, false, true, true, false, "List Customer LayAways"},
    };
    for (int withNumbers = 0; withNumbers < 2; ++withNumbers) {
        if (withNumbers == 1) (void)takePawnBuyNumber(rs(), "000003");
        for (const Shown& c : cases) {
            SCOPED_TRACE(c.page);
            page(c.page);
            runForm(*this, [&](SearchForm& form) {
                EXPECT_EQ(form.windowTitle(), QStringLiteral("Search By:"));
                EXPECT_EQ(form.hotKeyPolicy(), ui::HotKeyPolicy::SaveAndFreeEscAndF2ToF9);
                EXPECT_FALSE(form.decoration().closeBox);
                EXPECT_EQ(form.custBox()->isVisibleTo(&form), c.cust);
                EXPECT_EQ(form.selectCustButton()->isVisibleTo(&form), c.cust);
                EXPECT_EQ(form.vendBox()->isVisibleTo(&form), c.vend);
                EXPECT_EQ(form.trxBox()->isVisibleTo(&form), c.trx);
                EXPECT_EQ(form.trxDateButton()->isVisibleTo(&form), c.trx);
                EXPECT_EQ(form.dueDateButton()->isVisibleTo(&form), c.due);
                EXPECT_EQ(form.searchPBnum()->isVisibleTo(&form),
                          c.translation && withNumbers == 1);
                EXPECT_FALSE(form.pawnBuyBox()->isVisibleTo(&form));
                EXPECT_EQ(form.listTran()->text(), QLatin1String(c.list));
                EXPECT_FALSE(form.listTran()->isChecked());
                EXPECT_TRUE(form.sercategory().empty());
            });
        }
    }
}

TEST_F(Search, EscInTheTrxDatePickerClosesAndInTheDueDatePickerStays) {
    shop.ui.onForm(QStringLiteral("cal"), [](ui::Form& f) {
        f.findChild<QPushButton*>(QStringLiteral("Escape"))->click();
    });
    dbf::WorkArea& pawn = page(kPawn);
    const uint32_t before = pawn.recno();
    EXPECT_TRUE(runForm(*this, [](SearchForm& form) { form.pressTrxDate(); }));
    EXPECT_FALSE(runForm(*this, [](SearchForm& form) {
        form.pressDueDate();
        EXPECT_EQ(form.focusedAfterMiss(), form.dueDateButton());
    }));
    EXPECT_EQ(pawn.recno(), before);
    // A miss keeps the screen with the focus on its box; an empty box closes it.
    shop.ui.expectBox(QStringLiteral("No matching record for 0000999"), kSearchNotice);
    EXPECT_FALSE(runForm(*this, [](SearchForm& form) {
        form.itemBox()->setText(QStringLiteral("999"));
        form.enterItem();
        EXPECT_EQ(form.focusedAfterMiss(), form.itemBox());
    }));
    EXPECT_TRUE(runForm(*this, [](SearchForm& form) { form.enterTrx(); }));
    EXPECT_TRUE(shop.ui.verifyDone());
}

TEST_F(Search, ACategorySearchDuringASaleLeavesItsEntryAlone) {
    dbf::WorkArea& merch = page(kMerch);
    rs().vars.set(core::var::kCostEa, dbf::Value::number(12.5));
    rs().trx.tempdesc0 = "RING";
    const uint32_t trxRows = *shop.db.area("TRX")->recordCount();
    shop.ui.onForm(QStringLiteral("category"), [](ui::Form& f) {
        auto& chooser = dynamic_cast<config::CategoryForm&>(f);
        for (const char* name : {"JEWELRY", "RING"}) {
            const int row = static_cast<int>(chooser.listedNames().indexOf(QLatin1String(name)));
            ASSERT_GE(row, 0) << name;
            chooser.activate(row);
            if (chooser.isClosed()) return;
        }
        chooser.doneExit();
    });
    EXPECT_TRUE(runForm(*this, [](SearchForm& form) { form.pressCategory(); }));
    EXPECT_EQ(upper(merch.orderName()), "CATEGORY");
    EXPECT_EQ(core::textOf(merch, "ITEM_NO"), "0000101");
    EXPECT_EQ(core::varNumber(rs(), core::var::kCostEa), 12.5);
    EXPECT_EQ(rs().trx.tempdesc0, "RING");
    EXPECT_EQ(*shop.db.area("TRX")->recordCount(), trxRows);
    EXPECT_EQ(shop.db.selected(), &merch);
    // The serial's category: its description on the button, the search restricted to it.
    EXPECT_FALSE(runForm(*this, [](SearchForm& form) {
        form.pressSerialCategory();
        EXPECT_FALSE(form.sercategory().empty());
        EXPECT_NE(form.serialCategoryButton()->text(),
                  QStringLiteral("&Select category for Serial No"));
        EXPECT_EQ(form.focusedAfterMiss(), form.serialBox());
    }));
    EXPECT_EQ(core::varNumber(rs(), core::var::kCostEa), 12.5);
    EXPECT_EQ(rs().trx.tempdesc0, "RING");
    EXPECT_TRUE(shop.ui.verifyDone());
}

TEST_F(Search, ListTranTickedListsTheClientAndCancelGoesBackInTheSearchedOrder) {
    dbf::WorkArea& history = page(kHistory);
    ASSERT_TRUE(history.goBottom().ok());
    const uint32_t before = history.recno();
    shop.ui.onForm(QStringLiteral("GenSel"), [](ui::Form& form) {
        form.findChild<QPushButton*>(QStringLiteral("Exit"))->click();
    });
    EXPECT_TRUE(runForm(*this, [](SearchForm& form) {
        form.custBox()->setText(QStringLiteral("102"));
        form.listTran()->setChecked(true);
        form.clickListTran(true);
    }));
    EXPECT_EQ(history.recno(), before);
    EXPECT_EQ(upper(history.orderName()), "CUST_NO");
    // Select: the row picked becomes current.
    uint32_t picked = 0;
    shop.ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& form) {
        dbf::WorkArea& list = *shop.db.area("ShowTrx");
        EXPECT_TRUE(list.goTop().ok());
        picked = static_cast<uint32_t>(core::numberOf(list, "ALIASRECNO"));
        form.findChild<QPushButton*>(QStringLiteral("Select"))->click();
    });
    EXPECT_TRUE(runForm(*this, [](SearchForm& form) {
        form.listTran()->setChecked(true);
        form.vendBox()->setText(QStringLiteral("104"));
        form.enterVend();
    }));
    EXPECT_NE(picked, 0u);
    EXPECT_EQ(history.recno(), picked);
    EXPECT_EQ(core::numberOf(history, "CUST_NO"), 104) << "found through the customer tag";
}

TEST_F(Search, SelectVendPutsThePickedNumberInTheBoxAndSearchesIt) {
    dbf::WorkArea& pawn = page(kPawn);
    ASSERT_TRUE(pawn.goBottom().ok());
    const uint32_t before = pawn.recno();
    shop.ui.onForm(QStringLiteral("vendsrch"),
                   [](ui::Form& f) { dynamic_cast<records::VendSrchForm&>(f).pressQuit(); });
    EXPECT_FALSE(runForm(*this, [](SearchForm& form) {
        form.pressSelectVend();
        EXPECT_EQ(form.vendBox()->decimalValue(), dbf::Decimal(0));
    }));
    EXPECT_EQ(pawn.recno(), before);
    EXPECT_EQ(shop.db.selected(), &pawn);
    shop.ui.onForm(QStringLiteral("vendsrch"), [](ui::Form& f) {
        auto& picker = dynamic_cast<records::VendSrchForm&>(f);
        picker.typeLetter(u's', 5000);  // SMITH, JOHN: 101
        picker.pressSelect();
    });
    EXPECT_TRUE(runForm(*this, [](SearchForm& form) { form.pressSelectVend(); }));
    EXPECT_EQ(core::numberOf(pawn, "VEND_NO"), 101);
    EXPECT_EQ(upper(pawn.orderName()), "VEND_NO");
    EXPECT_EQ(shop.db.selected(), &pawn);
}

}  // namespace
}  // namespace kelvora::transactions::testing
