#pragma once
// A shop for the bill tests: one folder as data and program folder with PARAMS, LOCAL, TRXPARAM
// (fixture texts holding every code of every group), REPRINT, VENDORS, HISTORY, PAWN and CATEGORY
// made from the shop's definitions, the TRX and loan-charge cursors, a scripted Ui, a test clock
// and fixed charges standing in for the fee schedules.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "config/category_tables.h"
#include "config/trxparam_table.h"
#include "config/workstation_tables.h"
#include "core/library_tables.h"
#include "core/print_report.h"
#include "core/run_state.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/print/page_painter.h"
#include "platform/print/printers.h"
#include "platform/print/raw_text_printer.h"
#include "platform/ui/date_format.h"
#include "platform/ui/form.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/vendors_table.h"
#include "support/fields.h"
#include "support/recorded_reports.h"
#include "support/session_rows.h"
#include "support/shop_tables.h"
#include "transactions/bills/bill_amounts.h"
#include "transactions/bills/bill_codes.h"
#include "transactions/bills/bill_tables.h"
#include "transactions/bills/trx_bill.h"
#include "transactions/tables/inventory_tables.h"

namespace kelvora::transactions::billtest {

using dbf::Decimal;
using dbf::Value;

using ::kelvora::testing::money;
using ::kelvora::testing::num;
using ::kelvora::testing::text;

inline dbf::Date ymd(int y, int m, int d) {
    return dbf::Date::fromYmd(y, m, d);
}

// Every code of every group, one group a line.
inline const std::string kAllCodes =
    "SC _SC01_  |_SC02_  |_SC05_  |_SC06_  |_SC07_  |_SC08_  |_SC09_  |\r\n"
    "SD _SD02_  |_SD05_  |_SD06_\r\n"
    "SM _SM02_  |_SM05_  |_SM06_\r\n"
    "FC _FC01_  |_FC10_  |_FC01-03_|\r\n"
    "FD _FD01_  |_FD10_  |\r\n"
    "FM _FM01_  |_FM10_  |_FM01-03_|_FM01-10_";

// A date as the bills write it on this system (its date order), four- or two-digit years.
inline std::string billDay(int y, int m, int d, bool fourDigits = false) {
    // The expected text comes from the same locale lookup rather than a fixed string, so
    // comparisons hold on a machine with another date order.
    return ui::DateFormat::fromLocale()
        .text(QDate(y, m, d), fourDigits ? ui::YearDigits::Four : ui::YearDigits::Two)
        .toStdString();
}

// Fixed charges: slot n of a computation to the maturity date reads "M" and n, to the default
// date "D" and n, the current charges "C" and n; fee slot n is n.00 (fee total 45.00). The charge
// is 20.00 to the maturity date, 30.00 to the default date and 5.00 now.
class FixedCharges final : public BillCharges {
  public:
    // The span's end alone decides the answer: exactly MatDate of its start, 30 days on, counts as
    // maturity, and any other end is treated as the default date. The arguments are logged in
    // calls, so a test can check what was asked for.
    void GetFC(core::RunState& rs, int cond, const Decimal& subtotal, const BillChargeSpan& span,
               BillSlots& out, const Decimal& addToTotal) override {
        calls.push_back("GetFC " + std::to_string(cond) + " " + span.trxtp + " " + span.end.dtos() +
                        " per0 " + std::to_string(span.per0) + " add " + addToTotal.text(2) +
                        " S " + subtotal.text(2));
        const bool toMaturity = span.end == MatDate(rs, span.start);
        setCharge(rs, toMaturity ? "20.00" : "30.00");
        fill(out, toMaturity ? 'M' : 'D');
    }
    // Fills the slots only; unlike GetFC and GetCurr it leaves the loan charge as it was.
    void fillSlots(core::RunState&, const Decimal&, int days, BillSlots& out,
                   const Decimal& addToTotal) override {
        calls.push_back("fillSlots " + std::to_string(days) + " add " + addToTotal.text(2));
        fill(out, 'C');
    }
    // The slots are optional here: with a null out only the charge of 5.00 is set. The result is
    // 12 whatever the loan.
    int GetCurr(core::RunState& rs, const Decimal&, const std::string& type, int cond,
                BillSlots* out) override {
        calls.push_back("GetCurr " + type + " " + std::to_string(cond));
        setCharge(rs, "5.00");
        if (out != nullptr) fill(*out, 'C');
        return 12;
    }
    // Maturity and renewal fall on the same day, 30 days after the start, and default 30 days
    // later. GetFC tells its two cases apart by these dates, so DefDate and MatDate must stay
    // different.
    dbf::Date DefDate(core::RunState&, dbf::Date start) override { return {start.jd + 60}; }
    dbf::Date MatDate(core::RunState&, dbf::Date start) override { return {start.jd + 30}; }
    dbf::Date RenDate(core::RunState&, dbf::Date start) override { return {start.jd + 30}; }

    // Sets the amount in the run state and saves it through SaveLC as well. The ASSERT leaves only
    // this function when it fails; the caller still goes on to fill its slots.
    static void setCharge(core::RunState& rs, const char* amount) {
        assignAmount(rs.trx.loancharge, *Decimal::parse(amount));
        ASSERT_TRUE(core::SaveLC(rs, rs.trx.loancharge).ok());
    }
    std::vector<std::string> calls;

  private:
    static void fill(BillSlots& out, char group) {
        // Writes s slots 2 to 5 and 10 to 15; slots 1 and 6 to 9 keep what the caller put there.
        // Each text is 8 characters like a money slot, for example "   M05  " for slot 5 to
        // maturity.
        for (int n = 2; n <= 15; ++n)
            if (n != 6 && (n < 6 || n > 9))
                out.s[n - 1] =
                    std::string("   ") + group + (n < 10 ? "0" : "") + std::to_string(n) + "  ";
        for (int n = 1; n <= 9; ++n)
            out.f[n - 1] = slotMoney(Decimal(n));
        // 45.00 is the sum of 1.00 to 9.00, so a range over all ten slots comes to 90.00.
        out.f[9] = slotMoney(Decimal(45));
    }
};

using RecordingReports = ::kelvora::testing::RecordedReports;

// Base of the bill tests; googletest builds a new one for each test, so every test starts with a
// fresh folder and the same rows.
class BillFixture : public ::testing::Test {
  protected:
    BillFixture() {
        // A mismatch with the scripted answers becomes a test failure instead of going unnoticed.
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // A print gives the focus back through GetFocus once the printer is chosen.
        ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& form) { form.done(0); });
        // The run state is built on the session before the tables exist; the folders must be set
        // on db before the first area is opened.
        rs = std::make_unique<core::RunState>(ui, clock, db);
        rs->localpath = folder() + "/";
        rs->datapath = folder() + "/";
        rs->curdate = clock.today();
        rs->thecompany = "Kelvora Pawn";
        db.setFolders({folder()});
        // The files have to exist before addRow below can open them by alias.
        for (const auto& def :
             {config::paramsTable(), config::localTable(), config::trxparamTable(), reprintTable(),
              records::vendorsTable(), historyTable(), pawnTable(), config::categoryTable()})
            EXPECT_TRUE(shoptest::createTable(folder(), def).ok()) << def.name;
        // The two tax rates add up to 8 percent, so a taxable 10.00 carries 0.80 tax. The last
        // transaction number is 000100, which makes the 000101 of addLine the next one.
        addRow("PARAMS", {{"LAST_ITEM", text("0000100")},
                          {"LAST_TRX", text("000100")},
                          {"FLAGS", text(config::noFlags())},
                          {"TAX1_PC", money("6")},
                          {"TAX3_PC", money("2")},
                          {"PAWNBUY_NO", num(500)},
                          {"GRACE_DAYS", num(10)},
                          {"COMP_DAT", text("1 Main Street\r\nSpringfield IL 62701\r\n555-0100")}});
        addRow("LOCAL", {{"STATION_NO", num(1)}, {"FORM", num(1)}, {"INV_PRT", text("Invoices")}});
        writePrintTexts();
        // The vendor the tests refer to as number 1234, both as VEND_NO on pawns and as CUST_NO on
        // sales.
        addRow("VENDORS", {{"R_TRACE_", text("ReCoVeR")},
                           {"VEND_NO", num(1234)},
                           {"LNAME", text("Smith")},
                           {"FNAME", text("John")},
                           {"MI", text("Q")},
                           {"ADDRESS1", text("12 Oak Lane")},
                           {"ADDRESS2", text("Apt 3")},
                           {"CITY", text("Springfield")},
                           {"STATE_PROV", text("IL")},
                           {"POSTAL_ZIP", text("62701")},
                           {"PHONE_NO1", text("555-0199")},
                           {"ID1", text("DL S123-4567")},
                           {"DOB", Value::date(ymd(1970, 3, 4))},
                           {"SEX", text("M")},
                           {"RACE", text("W")},
                           {"HEIGHT", money("5.11")},
                           {"WEIGHT", num(180)},
                           {"HAIR_CLR", num(2)},
                           {"EYE_CLR", num(1)},
                           {"MARKS", text("scar left arm")}});
        // The TRX cursor must be there before a test calls addLine, which appends to it.
        EXPECT_TRUE(core::CreateTrxCursor(*rs).ok());
        EXPECT_TRUE(core::CreateLCTemp(*rs).ok());
        // No hook runner is set here; a test that wants DirectPrint sets services.hooks itself.
        services.charges = &charges;
        services.print = &printing;
        services.receipts = &receipts;
    }

    [[nodiscard]] std::string folder() const { return dir.path().toStdString(); }

    dbf::WorkArea& area(const std::string& alias) {
        return ::kelvora::testing::openArea(db, alias);
    }
    // Flushes after appending so the row is in the file before the bill code runs, and returns its
    // record number for later calls of set and field.
    uint32_t addRow(const std::string& alias, const std::vector<dbf::FieldAssignment>& fields,
                    bool deleted = false) {
        dbf::WorkArea& a = area(alias);
        const uint32_t recno = ::kelvora::testing::appendRowWith(a, fields, deleted);
        EXPECT_TRUE(a.flush().ok());
        return recno;
    }
    // Changes only the named fields of one row. A failed step ends this function but not the test
    // that called it.
    void set(const std::string& alias, uint32_t recno,
             const std::vector<dbf::FieldAssignment>& fields) {
        dbf::WorkArea& a = area(alias);
        ASSERT_TRUE(a.goTo(recno).ok());
        ASSERT_TRUE(a.replace(fields).ok());
        ASSERT_TRUE(a.flush().ok());
    }
    // Moves the area's record pointer to recno. A field that can't be read gives an empty Value.
    Value field(const std::string& alias, uint32_t recno, const std::string& name) {
        dbf::WorkArea& a = area(alias);
        EXPECT_TRUE(a.goTo(recno).ok());
        auto v = a.field(name);
        return v.ok() ? *v : Value();
    }
    // Reads the flags, changes one bit and writes the whole string back, so the other flags keep
    // their state.
    void setFlag(config::ParamsFlag flag, bool on) {
        std::string flags = field("PARAMS", 1, "FLAGS").bytes();
        // Flag n is bit n % 8, counted from the lowest, of byte n / 8: flag 11 is byte 1 with mask
        // 1 << 3 = 8.
        const int bit = static_cast<int>(flag);
        auto byte = static_cast<unsigned char>(flags[static_cast<size_t>(bit / 8)]);
        byte = on ? byte | (1u << (bit % 8)) : byte & ~(1u << (bit % 8));
        flags[static_cast<size_t>(bit / 8)] = static_cast<char>(byte);
        set("PARAMS", 1, {{"FLAGS", text(flags)}});
    }

    // The fixture print texts: each type's row with every code in its summary, a footer and a
    // title; the customer blocks of Sale and Pawn; the standard block and title in "Void  ".
    void writePrintTexts() {
        // The keys are blank-padded to six characters and the padding goes into the texts: "Pawn
        // " gives the title " Pawn   TITLE" with three blanks inside.
        for (const char* key : config::kBilledTypeRows) {
            const std::string k(key);
            std::string customer;
            if (k == "Pawn  ") customer = "Title _29_\r\nName _27_\r\nNo. _02_\r\n_30_";
            if (k == "Sale  ") customer = "Sold to _26_";
            addRow("TRXPARAM", {{"TRX_TYPE", text(k)},
                                {"TRXNAME", text(" " + k + " TITLE")},
                                {"TITLE_STR", text(customer)},
                                {"BVALUE_STR", text(kAllCodes)},
                                {"TRX_FNOTE", text("Footer of " + k)},
                                {"COPIES", num(1)}});
        }
        addRow("TRXPARAM", {{"TRX_TYPE", text("Void  ")},
                            {"TRXNAME", text(" Pledgor")},
                            {"TITLE_STR", text("Standard: _27_")},
                            {"COPIES", num(1)}});
        addRow("TRXPARAM", {{"TRX_TYPE", text("X-defs")},
                            {"TRXNAME", text("Licensed Pawnbroker #7")},
                            {"COPIES", num(1)}});
    }
    // Finds the row by a scan from record 1. The key is given unpadded, as "Pawn", because
    // trxparamKey brings it into the stored form. With no match the test fails and the result is
    // 0, which is no row of the table.
    uint32_t printTextsRow(const std::string& key) {
        dbf::WorkArea& a = area("TRXPARAM");
        auto n = a.recordCount();
        for (uint32_t r = 1; r <= *n; ++r)
            if (field("TRXPARAM", r, "TRX_TYPE").bytes() == config::trxparamKey(key)) return r;
        ADD_FAILURE() << "no row " << key;
        return 0;
    }

    // A TRX line, numbered and entered on the test clock's day.
    uint32_t addLine(const std::string& type, std::vector<dbf::FieldAssignment> fields) {
        // The list is taken by value because it is extended here. Every line gets the number
        // 000101, so several calls make one transaction with several lines. The date and time
        // repeat those of the test clock and must change with it.
        fields.push_back({"TRX_TYPE", text(type)});
        fields.push_back({"TRX_NO", text("000101")});
        fields.push_back({"DATE", Value::date(ymd(2026, 12, 21))});
        fields.push_back({"TIME", text("10:15:30")});
        fields.push_back({"TRXSTEP", num(3)});
        return addRow("TRX", fields);
    }

    // Declaration order matters from here on. The folder comes first and so is removed last, after
    // the session on its files is gone; ui is built from keys and clock, and rs is destroyed
    // before the ui, clock and db it was made from.
    QTemporaryDir dir;
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 15, 30))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    std::unique_ptr<core::RunState> rs;
    FixedCharges charges;
    // Generic_Text_Only is the queue the receipts go to; a test of a missing receipt printer has
    // to replace this catalog.
    print::FixedPrinterCatalog printers{{QStringLiteral("Invoices"), QStringLiteral("Tickets"),
                                         QStringLiteral("Generic_Text_Only")},
                                        QStringLiteral("Invoices")};
    RecordingReports reports;
    // Built from the two members above, which must stay declared before it.
    core::PrintServices printing{printers, reports};
    print::RecordingRawTextPrinter receipts;
    BillServices services;
};

}  // namespace kelvora::transactions::billtest
