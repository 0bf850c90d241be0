// Four workstations posting at once, as real processes over one data folder, each with its own
// program folder and TRX: Buys adding to one shared MERCH row and bringing in new items, Pawns
// with a firearm line, and Redeems and Payments of tickets each station claimed first. Numbers
// stay distinct, the shared stock and the customer's counters come out exact, every line has
// exactly one HISTORY row, and every index tag holds every row.

#include <QApplication>
#include <fstream>
#include <map>
#include <set>

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "records/faentry_form.h"
#include "records/falog_table.h"
#include "station_support.h"
#include "support/stations.h"
#include "transactions/numbering/next_numbers.h"
#include "transactions/numbering/trxmark.h"
#include "transactions/posting/posting.h"
#include "transactions/posting/shop_firearm.h"

namespace kelvora::transactions::test {
namespace {

using kelvora::testing::readLines;
using kelvora::testing::runStations;

constexpr int kStations = 4;
constexpr int kPostings = 50;
constexpr int kCustomer = 500;
constexpr int kCustomerActive = 100;
constexpr double kSharedStart = 100;
const char* const kSharedItem = "0000150";

// What kind the i-th posting of a station is.
enum class Kind { Buy, Pawn, Redeem, Paymt };
Kind kindOf(int i) {
    return static_cast<Kind>(i % 4);
}
int countOf(Kind kind) {
    int n = 0;
    for (int i = 0; i < kPostings; ++i)
        n += kindOf(i) == kind ? 1 : 0;
    return n;
}

// The ticket of a station's k-th Redeem or Payment: its own transaction number.
std::string ticketNo(int station, Kind kind, int k) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "9%d%d%03d", station, kind == Kind::Redeem ? 1 : 2, k);
    return std::string(buf).substr(0, 6);
}

class PostingStationsTest : public ShopTest {
  protected:
    void SetUp() override {
        makeShopWith("0000199", "000000", false, kStations);
        ASSERT_TRUE(shoptest::createTable(data(), records::falogTable()).ok());
        addRow(data(), "MERCH", {{"ITEM_NO", text(kSharedItem)}, {"QTY", num(kSharedStart)}});
        addRow(data(), "VENDORS",
               {{"VEND_NO", num(kCustomer)},
                {"LNAME", text("SHARED")},
                {"ACTIVE", num(kCustomerActive)}});
        for (int n = 1; n <= kStations; ++n)
            for (Kind kind : {Kind::Redeem, Kind::Paymt})
                for (int k = 0; k < countOf(kind); ++k)
                    tickets[{n, kind, k}] = addRow(data(), "PAWN",
                                                   {{"ITEM_NO", text("T" + ticketNo(n, kind, k))},
                                                    {"TRX_NO", text(ticketNo(n, kind, k))},
                                                    {"VEND_NO", num(kCustomer)},
                                                    {"QTY", num(1)},
                                                    {"COST", num(50)},
                                                    {"SET_NO", num(1)}});
    }
    std::string outFile(int station) const { return dir.path() + "/out" + std::to_string(station); }

    std::map<std::tuple<int, Kind, int>, uint32_t> tickets;
};

// One line appended to the station's TRX.
void addLine(core::RunState& rs, const Fields& fields) {
    dbf::WorkArea& trx = *rs.db().area("TRX");
    auto added = trx.appendBlank();
    core::check(added.status());
    for (const auto& [name, value] : fields)
        core::check(trx.replace(name, value));
    core::check(trx.replace("TRX_NO", text("000000")));
    core::check(trx.commit());
    ++rs.trx.items;
}

std::string newItem(core::RunState& rs) {
    auto item = NextItemNo(rs);
    if (!item) throw std::runtime_error("no item number");
    return *item;
}

// Claims the ticket's PAWN row for this station, as the entry of a Redeem or Payment does.
void claim(core::RunState& rs, uint32_t recno) {
    core::Borrow pawn(rs, "PAWN");
    core::check(pawn.area().goTo(recno));
    if (!trxmark(rs, MarkAction::Claim)) throw std::runtime_error("ticket refused");
}

void chargeFee(core::RunState& rs) {
    rs.trx.feedata = {};
    rs.trx.feedata[0] = {1, false, dbf::Decimal(2), "Storage"};
    rs.trx.feetotal = dbf::Decimal(2);
}

int runStation(const std::string& data, const std::string& program, const std::string& out,
               int station, const std::map<std::tuple<int, Kind, int>, uint32_t>& tickets) {
    int argc = 1;
    char name[] = "station";
    char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Station s(data, program);
    core::RunState& rs = s.rs;
    rs.curdate = s.clock.today();
    core::check(core::CreateTrxCursor(rs));
    core::check(core::CreateLCTemp(rs));
    s.ui.onForm(QStringLiteral("faentry"),
                [](ui::Form& form) { dynamic_cast<records::FaEntryForm&>(form).pressDone(); });
    ShopFirearm firearm(nullptr);
    PostingServices services;
    services.firearm = &firearm;
    services.specialCode = [](core::RunState&, std::string_view category) {
        return std::string(category.substr(0, 4) == "FIRE" ? "FALOG     " : "          ");
    };
    services.paymentPeriod = [](core::RunState&, const dbf::WorkArea&) {
        return LoanPeriod{dbf::Date::fromYmd(2027, 1, 20), dbf::Date::fromYmd(2027, 2, 24)};
    };
    std::ofstream written(out);
    std::map<Kind, int> next;
    for (int i = 0; i < kPostings; ++i) {
        const Kind kind = kindOf(i);
        const int k = next[kind]++;
        switch (kind) {
            case Kind::Buy: {
                const int qty = 1 + i % 3;
                const std::string item = newItem(rs);
                addLine(rs, {{"TRX_TYPE", text("Buy")},
                             {"ITEM_NO", text(kSharedItem)},
                             {"QTY", num(qty)},
                             {"VEND_NO", num(5)},
                             {"COST", num(qty * 4)}});
                addLine(rs, {{"TRX_TYPE", text("Buy")},
                             {"ITEM_NO", text(item)},
                             {"QTY", num(1)},
                             {"VEND_NO", num(5)},
                             {"COST", num(9)}});
                written << "bought " << qty << "\nitem " << item << "\n";
                break;
            }
            case Kind::Pawn: {
                const std::string gun = newItem(rs);
                const std::string ring = newItem(rs);
                addLine(rs, {{"TRX_TYPE", text("Pawn")},
                             {"ITEM_NO", text(gun)},
                             {"CATEGORY", text("FIRE0001")},
                             {"MEMO", text("Model:X; Ser#1;")},
                             {"QTY", num(1)},
                             {"VEND_NO", num(kCustomer)},
                             {"COST", num(80)}});
                addLine(rs, {{"TRX_TYPE", text("Pawn")},
                             {"ITEM_NO", text(ring)},
                             {"CATEGORY", text("JEWL0001")},
                             {"QTY", num(1)},
                             {"VEND_NO", num(kCustomer)},
                             {"COST", num(40)}});
                written << "item " << gun << "\nitem " << ring << "\n";
                break;
            }
            case Kind::Redeem:
            case Kind::Paymt: {
                const uint32_t row = tickets.at({station, kind, k});
                claim(rs, row);
                addLine(rs, {{"TRX_TYPE", text(kind == Kind::Redeem ? "Redeem" : "Paymt")},
                             {"ITEM_NO", text("T" + ticketNo(station, kind, k))},
                             {"RECNO", num(row)},
                             {"QTY", num(1)},
                             {"VEND_NO", num(kCustomer)},
                             {"COST", num(50)},
                             {"PRINCIPAL", num(50)}});
                chargeFee(rs);
                break;
            }
        }
        if (EndTrx(rs, services) != PostingOutcome::Ended) return 4;
        auto last = rs.db().area("TRX")->recordCount();
        if (!last || *last != 0) return 5;
        core::Borrow local(rs, "LOCAL");
        written << "trx " << core::textOf(local.area(), "LASTTRX") << "\n";
    }
    written.close();
    return s.ui.verifyDone() && written ? 0 : 1;
}

// Walks every tag of the table: each must hold every row once (a filtered tag, every row its
// filter takes).
void expectTagsComplete(const std::string& folder, const char* table) {
    dbf::Session session({folder});
    auto area = session.open(table);
    ASSERT_TRUE(area.ok());
    const uint32_t count = *(*area)->recordCount();
    for (const auto& tag : (*area)->store().tags()) {
        SCOPED_TRACE(std::string(table) + " tag " + tag.name);
        ASSERT_TRUE((*area)->setOrder("").ok());  // the filter's rows counted in record order
        const uint32_t expected = tag.forText.empty() ? count : *(*area)->count(tag.forText);
        ASSERT_TRUE((*area)->setOrder(tag.name).ok());
        ASSERT_TRUE((*area)->goTop().ok());
        std::set<uint32_t> seen;
        while (!(*area)->eof()) {
            seen.insert((*area)->recno());
            ASSERT_TRUE((*area)->skip(1).ok());
        }
        EXPECT_EQ(seen.size(), expected);
    }
}

TEST_F(PostingStationsTest, FourStationsPostingAtOnceKeepEveryTableExact) {
    const auto codes = runStations(
        kStations, [&](int n) { return runStation(data(), program(n), outFile(n), n, tickets); });
    for (int code : codes)
        EXPECT_EQ(code, 0);

    std::set<std::string> trxNos;
    std::set<std::string> items;
    std::map<int, std::string> lastTrx;
    int bought = 0;
    size_t itemCount = 0;
    for (int n = 1; n <= kStations; ++n) {
        for (const std::string& line : readLines(outFile(n))) {
            if (line.rfind("trx ", 0) == 0) {
                trxNos.insert(line.substr(4));
                lastTrx[n] = line.substr(4);
            }
            if (line.rfind("item ", 0) == 0) {
                items.insert(line.substr(5));
                ++itemCount;
            }
            if (line.rfind("bought ", 0) == 0) bought += std::stoi(line.substr(7));
        }
    }
    EXPECT_EQ(trxNos.size(), size_t{kStations * kPostings});
    EXPECT_EQ(items.size(), itemCount);
    EXPECT_EQ(itemCount, size_t{kStations} * (countOf(Kind::Buy) + 2 * countOf(Kind::Pawn)));

    // The shared row: its start plus everything bought.
    dbf::Session session({data()});
    auto merch = session.open("MERCH");
    ASSERT_TRUE(merch.ok());
    EXPECT_EQ(*(*merch)->recordCount(), 1 + kStations * countOf(Kind::Buy));
    EXPECT_EQ(valueAt(data(), "MERCH", 1, "QTY").number(), kSharedStart + bought);

    // HISTORY: one row per posted line and one Fees row per charged payment or redemption, each
    // with its station and free.
    auto history = session.open("HISTORY");
    ASSERT_TRUE(history.ok());
    std::map<std::string, int> byType;
    std::map<std::string, std::set<int>> stationsOfTrx;
    const uint32_t historyRows = *(*history)->recordCount();
    for (uint32_t r = 1; r <= historyRows; ++r) {
        ASSERT_TRUE((*history)->goTo(r).ok());
        std::string type = (*history)->field("TRX_TYPE")->bytes();
        type.erase(type.find_last_not_of(' ') + 1);
        ++byType[type];
        stationsOfTrx[(*history)->field("TRX_NO")->bytes()].insert(
            static_cast<int>((*history)->field("WRKSTN")->number()));
        EXPECT_EQ((*history)->field("TRXSTN")->number(), 0);
        EXPECT_FALSE((*history)->deleted());
    }
    EXPECT_EQ(byType["Buy"], kStations * 2 * countOf(Kind::Buy));
    EXPECT_EQ(byType["Pawn"], kStations * 2 * countOf(Kind::Pawn));
    EXPECT_EQ(byType["Redeem"], kStations * countOf(Kind::Redeem));
    EXPECT_EQ(byType["Paymt"], kStations * countOf(Kind::Paymt));
    EXPECT_EQ(byType["Fees"], kStations * (countOf(Kind::Redeem) + countOf(Kind::Paymt)));
    EXPECT_EQ(stationsOfTrx.size(), trxNos.size());
    for (const auto& [trx, stations] : stationsOfTrx)
        EXPECT_EQ(stations.size(), 1u) << trx;

    // The tickets: redeemed rows closed, paid rows moved on, all free.
    for (const auto& [key, recno] : tickets) {
        const Kind kind = std::get<1>(key);
        EXPECT_EQ(valueAt(data(), "PAWN", recno, "TRXSTN").number(), 0);
        if (kind == Kind::Paymt) {
            EXPECT_EQ(valueAt(data(), "PAWN", recno, "DUEDATE").date(),
                      dbf::Date::fromYmd(2027, 2, 24));
        }
    }
    EXPECT_EQ(rowCount(data(), "FALOG"), uint32_t(kStations * countOf(Kind::Pawn)));
    EXPECT_EQ(valueAt(data(), "VENDORS", 1, "REDEEMED").number(),
              kStations * countOf(Kind::Redeem));
    EXPECT_EQ(valueAt(data(), "VENDORS", 1, "ACTIVE").number(),
              kCustomerActive + kStations * (countOf(Kind::Pawn) - countOf(Kind::Redeem)));
    for (const char* table : {"HISTORY", "MERCH", "PAWN"})
        expectTagsComplete(data(), table);

    // Each TrxBak holds its station's last transaction (a Pawn of two lines).
    for (int n = 1; n <= kStations; ++n) {
        dbf::Session bak({program(n)});
        auto copy = bak.open("TrxBak");
        ASSERT_TRUE(copy.ok());
        ASSERT_EQ(*(*copy)->recordCount(), 2u);
        ASSERT_TRUE((*copy)->goTo(1).ok());
        EXPECT_EQ((*copy)->field("TRX_NO")->bytes(), lastTrx[n]);
    }
}

}  // namespace
}  // namespace kelvora::transactions::test
