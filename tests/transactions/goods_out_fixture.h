#pragma once
// A shop for the goods-out entry: MERCH rows (a row of 3, a row of 1, house items), a layaway of
// 2 for customer 500, that customer, two users with passwords (level 3 "boss", level 2 "clerk"),
// PARAMS with a 20 % deposit and 30 layaway days; station 1 runs in this process with its TRX and
// a transaction opened the way the dispatcher opens it.

#include <QCheckBox>
#include <QPushButton>
#include <memory>

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/users_table.h"
#include "core/workarea_stack.h"
#include "platform/ui/hot_keys.h"
#include "station_support.h"
#include "transactions/goods_out/goods_out_entry.h"
#include "transactions/goods_out/invgo_form.h"
#include "transactions/goods_out/override_form.h"

namespace kelvora::transactions::test {

inline dbf::Decimal dec(const char* text) {
    return dbf::Decimal::parse(text).value();
}

// The transaction panel: how often the first line bound F11 and Esc.
class CountingTrxWindow : public TrxWindow {
  public:
    void prepareTrxPanel(const TrxPanel&) override {}
    void clearTotals() override {}
    // Counts and binds nothing, so the F11 and Esc bindings made in SetUp stay as they are and the
    // comparison in enter still holds.
    void bindPrintAndCancel() override { ++printAndCancelBound; }
    int printAndCancelBound = 0;
};

class GoodsOutFixture : public ShopTest {
  protected:
    void SetUp() override {
        makeShopWith("0000199", "000060", false, 2);
        ASSERT_TRUE(shoptest::createTable(data(), core::usersDefinition()).ok());
        setParams({{"LADEP_PC", num(20)},
                   {"LAPERIOD", num(30)},
                   {"SALE1_DET", dbf::Value::logical(true)}});
        // With the 20 % deposit, a layaway of one at the retail price of 100 asks 20 down. The
        // minimum of 80 leaves room for a price below retail that is still allowed.
        const Fields prices = {
            {"COST_EA", num(40)}, {"RETAIL_EA", num(100)}, {"MINIMUM_EA", num(80)}};
        rowOf3 = merchRow("0000150", "RING", 3, prices);
        rowOf1 = merchRow("0000151", "WATCH", 1, prices);
        houseOf1 = merchRow("0000005", "BATTERY", 1, prices);
        houseOf2 = merchRow("0000006", "STRAP", 2, prices);
        // The amounts fit together: 2 at 75 make 150, and 50 paid leaves 100 due. RETAIL_EA is 90,
        // not 75, so a line priced from retail instead of the agreed price would show. CUST_NO has
        // to match the VENDORS row added next.
        layaway = addRow(data(), "LAYAWAY",
                         {{"ITEM_NO", text("0000160")},
                          {"TRX_NO", text("000050")},
                          {"CUST_NO", num(500)},
                          {"CUSTNAME", text("SMITH, JOHN")},
                          {"DESC0", text("GUITAR")},
                          {"QTY", num(2)},
                          {"PRICE_EA", num(75)},
                          {"PRICE", num(150)},
                          {"DEPOSIT", num(50)},
                          {"AMTDUE", num(100)},
                          {"COST_EA", num(30)},
                          {"RETAIL_EA", num(90)},
                          {"DUEDATE", dbf::Value::date(dbf::Date::fromYmd(2027, 1, 20))}});
        addRow(data(), "VENDORS",
               {{"VEND_NO", num(500)},
                {"LNAME", text("SMITH")},
                {"FNAME", text("JOHN")},
                {"PHONE_NO1", text("5551234567")}});
        // The station comes after the rows above, which go to the files through addRow and
        // setParams and not through its open tables.
        s = station(1);
        s->rs.curdate = s->clock.today();
        ASSERT_TRUE(core::CreateTrxCursor(s->rs).ok());
        for (const char* table : {"MERCH", "LAYAWAY", "PARAMS", "LOCAL", "VENDORS", "USERS"})
            ASSERT_TRUE(s->db.open(table).ok()) << table;
        // addUser writes through the station's open USERS area, so it has to follow the loop that
        // opens the tables.
        addUser(1, 3, "boss");
        addUser(2, 2, "clerk");
        // The run works at the clerk's level, one below the boss.
        s->rs.maccess = 2;
        s->ui.onForm(QStringLiteral("invgo"), [this](ui::Form& f) {
            ++formsShown;
            auto& form = static_cast<InvgoForm&>(f);
            if (onInvgo) {
                onInvgo(form);
            } else {
                form.pressOk();
            }
            // An OK that the form refuses leaves it open. Cancelling here ends it in that case, so
            // a test cannot hang on an open form.
            if (!form.isClosed()) form.pressCancel();
        });
        s->ui.onForm(QStringLiteral("ovride"), [this](ui::Form& f) {
            auto& form = static_cast<OverrideForm&>(f);
            // No value means that the person gives up at the password question; a value is typed
            // and submitted.
            if (!overrideTyped) {
                form.cancel();
                return;
            }
            form.passwordBox()->insert(*overrideTyped);
            form.submit();
        });
        // The bindings after a first line, as the main window has them.
        keys().bind(
            QKeyCombination(Qt::Key_F11), [] {}, QStringLiteral("TrxPrint"));
        keys().bind(
            QKeyCombination(Qt::Key_Escape), [] {}, QStringLiteral("Cancel"));
        // Taken last, after both binds, because enter expects exactly this list back.
        bindingsBefore = keys().describe();
    }

    // A fresh shop, for the next case of a table.
    void reset() {
        // The entry is built on the station's run state and goes first, then the station with its
        // open tables, and only then the folders beneath them.
        entry.reset();
        s.reset();
        std::filesystem::remove_all(data());
        // Two program folders, because SetUp asks makeShopWith for two stations.
        for (int n = 1; n <= 2; ++n)
            std::filesystem::remove_all(program(n));
        onInvgo = {};
        overrideTyped.reset();
        formsShown = 0;
        transactionsEnded = 0;
        window.printAndCancelBound = 0;
        SetUp();
    }

    ui::HotKeys& keys() { return s->keys; }
    core::RunState& rs() { return s->rs; }

    // The fields come by value: SetUp hands the same price list to four calls, and each call adds
    // its own item, description and quantity to a copy. The record number returned is what enter
    // and stock take.
    uint32_t merchRow(const char* item, const char* desc, int qty, Fields fields) {
        fields.push_back({"ITEM_NO", text(item)});
        fields.push_back({"DESC0", text(desc)});
        fields.push_back({"QTY", num(qty)});
        return addRow(data(), "MERCH", fields);
    }

    // Uses a session of its own and closes it, so the values are in the file before the station
    // opens PARAMS.
    void setParams(const Fields& fields) {
        dbf::Session session({data()});
        auto params = session.open("PARAMS");
        ASSERT_TRUE(params.ok());
        ASSERT_TRUE((*params)->goTop().ok());
        for (const auto& [name, value] : fields)
            ASSERT_TRUE((*params)->replace(name, value).ok()) << name;
        ASSERT_TRUE(session.closeAll().ok());
    }
    // For a change after SetUp: it goes through the station's own PARAMS area and is committed at
    // once.
    void setLiveParams(const char* name, const dbf::Value& value) {
        core::Borrow params(rs(), "PARAMS");
        ASSERT_TRUE(params.area().replace(name, value).ok());
        ASSERT_TRUE(params.area().commit().ok());
    }

    void addUser(int number, int level, const char* password) {
        dbf::WorkArea& users = *s->db.area("USERS");
        ASSERT_TRUE(users.appendBlank().ok());
        ASSERT_TRUE(users.replace("USER_NO", num(number)).ok());
        ASSERT_TRUE(users.replace("ACCESS", num(level)).ok());
        // storePassword gets no table, only the run state and the text, so USERS must be selected
        // and standing on the new row.
        ASSERT_TRUE(s->db.select("USERS").ok());
        ASSERT_TRUE(core::storePassword(rs(), QString::fromLatin1(password)));
        ASSERT_TRUE(users.commit().ok());
    }

    // One line as the dispatcher starts it: counted, the transaction opened on the first, the
    // page's table on the row; then the entry.
    void enter(int kind, uint32_t recno) {
        const bool layawayKind = kind >= 3;
        // Only the first line picks the transaction type. A later line of another kind joins the
        // transaction that is already open.
        if (rs().trx.items == 0) {
            const TrxType type = kind == 1   ? TrxType::Sale
                                 : kind == 2 ? TrxType::LayAw
                                 : kind == 3 ? TrxType::LaSale
                                             : TrxType::LaPmt;
            ASSERT_TRUE(StartTrx(rs(), type, &window).ok());
        }
        ++rs().trx.items;
        const char* alias = layawayKind ? "LAYAWAY" : "MERCH";
        ASSERT_TRUE(s->db.select(alias).ok());
        ASSERT_TRUE(s->db.area(alias)->goTo(recno).ok());
        GoodsOutEntry::Steps steps;
        // Ending the transaction is only counted here, and TRX is emptied without posting.
        steps.endTrx = [this] {
            ++transactionsEnded;
            ASSERT_TRUE(core::ZapTable(rs(), "TRX").ok());
        };
        steps.window = &window;
        // Runs after the defaults are set, so a test can replace any of them.
        if (registerSteps) registerSteps(steps);
        entry = std::make_unique<GoodsOutEntry>(rs(), steps);
        entry->invgo(kind);
        EXPECT_EQ(keys().describe(), bindingsBefore) << "kind " << kind;
    }

    // The last TRX line.
    dbf::WorkArea& lastLine() {
        dbf::WorkArea& trx = *s->db.area("TRX");
        EXPECT_TRUE(trx.goBottom().ok());
        return trx;
    }
    uint32_t lines() {
        auto n = s->db.area("TRX")->recordCount();
        return n ? *n : 0;
    }
    // Moves the station's own area to the row, so code that runs afterwards finds the record
    // pointer there.
    dbf::Decimal stock(const char* alias, uint32_t recno) {
        dbf::WorkArea& area = *s->db.area(alias);
        EXPECT_TRUE(area.goTo(recno).ok());
        EXPECT_TRUE(area.refresh().ok());
        return core::decimalOf(area, "QTY");
    }
    int holder(uint32_t recno) {
        dbf::WorkArea& area = *s->db.area("LAYAWAY");
        EXPECT_TRUE(area.goTo(recno).ok());
        EXPECT_TRUE(area.refresh().ok());
        return static_cast<int>(core::numberOf(area, "TRXSTN"));
    }
    // Lets a test mark a layaway as held by some station number without running a second station.
    void setHolder(uint32_t recno, int station) {
        dbf::WorkArea& area = *s->db.area("LAYAWAY");
        ASSERT_TRUE(area.goTo(recno).ok());
        ASSERT_TRUE(area.replace("TRXSTN", num(station)).ok());
        ASSERT_TRUE(area.commit().ok());
    }
    bool transcriptHas(const QString& text) const {
        for (const QString& line : s->ui.transcript())
            if (line.contains(text)) return true;
        return false;
    }

    // Types into a box and leaves it.
    static bool type(InvgoForm& form, ui::TextBox* box, const QString& value) {
        box->setText(value);
        return form.leave(box);
    }

    // Declared before entry, so the entry is destroyed before the station it works on.
    std::unique_ptr<Station> s;
    std::unique_ptr<GoodsOutEntry> entry;
    CountingTrxWindow window;
    std::function<void(InvgoForm&)> onInvgo;
    std::optional<QString> overrideTyped;
    QString bindingsBefore;
    int formsShown = 0;
    int transactionsEnded = 0;
    uint32_t rowOf3 = 0, rowOf1 = 0, houseOf1 = 0, houseOf2 = 0, layaway = 0;
    // The customer register's windows, when a test plays them.
    std::function<void(GoodsOutEntry::Steps&)> registerSteps;
};

}  // namespace kelvora::transactions::test
