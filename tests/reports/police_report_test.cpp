// The police report over a small shop: the saved file's exact bytes (the lines, their columns and
// the rows left out), the sequential Pawn/Buy numbers, an empty range, the dates of the options
// form, the two shop-wide settings written by several stations, and the shop's polrep hook.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include "config/category_tables.h"
#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/calendar.h"
#include "core/record_fields.h"
#include "history_fixture.h"
#include "platform/ui/choice_controls.h"
#include "reports/police_lines.h"
#include "reports/police_rows.h"
#include "reports/report_pattern.h"
#include "reports/reppol.h"
#include "reports/reppol_form.h"
#include "reports/repshow.h"
#include "support/recorded_reports.h"
#include "support/station_role.h"
#include "transactions/numbering/pawnbuy_numbers.h"

namespace kelvora::reports::test {
namespace {

using transactions::test::addRow;

constexpr const char* kFlagRole = "KELVORA_POLICE_FLAG";

// Another station (a process of this binary) that sets one bit of PARAMS.flags, clearing and
// setting it again many times so that its writes overlap the other stations'. Its variable holds
// "data folder|program folder|bit".
int playFlagStation() {
    const QStringList args = qEnvironmentVariable(kFlagRole).split(QLatin1Char('|'));
    if (args.size() != 3) return 2;
    try {
        os::TestClock clock(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
        ui::HotKeys keys;
        ui::ScriptedUi ui(keys, clock);
        dbf::Session db;
        db.setFolders({args[0].toStdString(), args[1].toStdString()});
        core::RunState rs(ui, clock, db);
        rs.datapath = args[0].toStdString() + "/";
        rs.localpath = args[1].toStdString() + "/";
        if (!db.open("PARAMS").ok()) return 2;
        for (int i = 0; i < 400; ++i)
            storeParamsFlag(rs, args[2].toInt(), i % 2 == 1);
        return 0;
    } catch (...) {
        return 3;
    }
}
const kelvora::testing::StationRoleRegistration kFlagStation(kFlagRole, playFlagStation);

// The report's dates follow the workstation's date format: the expected texts are written with
// month/day/year and turned into the run's format here (same width, so the columns stand).
std::string local(std::string text) {
    const ui::DateFormat format = ui::DateFormat::fromLocale();
    static const QDate dates[] = {{2026, 12, 20}, {1980, 5, 1},   {1990, 12, 25}, {2026, 12, 17},
                                  {2026, 12, 1},  {2026, 12, 21}, {2027, 1, 1},   {2026, 11, 1}};
    for (const QDate& d : dates) {
        for (const auto years : {ui::YearDigits::Four, ui::YearDigits::Two}) {
            const QString us =
                d.toString(years == ui::YearDigits::Four ? QStringLiteral("MM/dd/yyyy")
                                                         : QStringLiteral("MM/dd/yy"));
            const std::string from = us.toStdString();
            const std::string to = format.text(d, years).toStdString();
            for (size_t at = text.find(from); at != std::string::npos;
                 at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        }
    }
    return text;
}
QString localQ(const QString& text) {
    return QString::fromStdString(local(text.toStdString()));
}

TEST(PoliceText, WrapsAt32AndMarksTooManyLines) {
    const std::string word40(40, 'W');
    std::string lines19, lines25;
    for (int i = 1; i <= 25; ++i) {
        const std::string line = "L" + std::to_string(i);
        if (i <= 19) lines19 += (i > 1 ? "\r\n" : "") + line;
        lines25 += (i > 1 ? "\r\n" : "") + line;
    }
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", "RING, GOLD", {"RING, GOLD"}},
        {"exactly 32", std::string(32, 'A'), {std::string(32, 'A')}},
        {"after the last blank that fits",
         "RING, YELLOW GOLD WITH ONE SMALL DIAMOND",
         {"RING, YELLOW GOLD WITH ONE SMALL", "DIAMOND"}},
        {"a blank just past 32", std::string(32, 'A') + " B", {std::string(32, 'A'), "B"}},
        {"a longer word cut", "X " + word40, {"X", std::string(32, 'W'), std::string(8, 'W')}},
        {"CR LF starts a line", "A\r\nB\nC", {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapItemText(c.text), c.lines);
    }
    EXPECT_EQ(wrapItemText(lines19).size(), 19u);
    EXPECT_EQ(wrapItemText(lines19).back(), "L19");
    const auto cut = wrapItemText(lines25);
    ASSERT_EQ(cut.size(), 20u);
    EXPECT_EQ(cut[18], "L19");
    EXPECT_EQ(cut[19], "**TOO MANY DETAIL LINES**");
}

TEST(PoliceText, PawnBuyNumberRightAlignedOrTheTransaction) {
    EXPECT_EQ(policeNumber("000010", 0), "000010");
    EXPECT_EQ(policeNumber("000010", 1234), "  1234");
    EXPECT_EQ(policeNumber("000010", 999999), "999999");
    EXPECT_EQ(policeNumber("000010", 1000000), "000010");  // wider than six positions
}

const QDate kDay{2026, 12, 20};
const std::string kJewelry = std::string(1, '\x01') + std::string(7, '\0');
const QDate kEarly{2026, 12, 1};

struct Row {
    const char* type;
    const char* trxNo;
    const char* itemNo;
    QDate day;
    const char* time;
    int vendNo;
    const char* amount;
    std::string memo;
    std::string category = {};
    bool voided = false;
    bool deleted = false;
};

std::string numbered(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? "\r\n" : "") + std::string("LINE ") + std::to_string(i);
    return text;
}

class PoliceReport : public transactions::test::ShopTest {
  protected:
    void SetUp() override {
        makeShopWith("0000099", "000000", false, 3);
        ASSERT_TRUE(shoptest::createTable(data(), config::categoryTable()).ok());
        addRow(data(), "CATEGORY", {{"CATEGORY", text(kJewelry)}, {"DESCR", text("JEWELRY")}});
        addRow(data(), "VENDORS",
               {{"VEND_NO", num(201)},
                {"LNAME", text("SMITH")},
                {"FNAME", text("JOHN")},
                {"MI", text("Q")},
                {"ADDRESS1", text("12 MAIN ST")},
                {"ADDRESS2", text("APT 4")},
                {"CITY", text("SPRINGFIELD")},
                {"STATE_PROV", text("IL")},
                {"POSTAL_ZIP", text("62701")},
                {"PHONE_NO1", text("555-1234")},
                {"ID1", text("DL S123")},
                {"ID2", text("SSN 111")},
                {"DOB", date(1980, 5, 1)},
                {"RACE", text("W")},
                {"SEX", text("M")},
                {"HEIGHT", money("6.02")},
                {"WEIGHT", num(190)},
                {"HAIR_CLR", num(1)},
                {"EYE_CLR", num(8)}});
        addRow(data(), "VENDORS",
               {{"VEND_NO", num(202)},
                {"LNAME", text("DOE")},
                {"FNAME", text("JANE")},
                {"ADDRESS1", text("9 ELM RD")},
                {"CITY", text("DAYTON")},
                {"STATE_PROV", text("OH")},
                {"POSTAL_ZIP", text("45402")},
                {"PHONE_NO1", text("555-9876")},
                {"ID1", text("ABCDEFGHIJKLMNOPQRSTUVWXY")},
                {"ID2", text("PASSPORT")},
                {"DOB", date(1990, 12, 25)},
                {"RACE", text("B")},
                {"SEX", text("F")},
                {"HEIGHT", money("5.11")},
                {"WEIGHT", num(180)},
                {"HAIR_CLR", num(3)},
                {"EYE_CLR", num(1)}});
        addRow(data(), "VENDORS",
               {{"VEND_NO", num(203)},
                {"LNAME", text("ROE")},
                {"FNAME", text("RICK")},
                {"ADDRESS1", text("1 OAK AVE")},
                {"CITY", text("AKRON")},
                {"STATE_PROV", text("OH")},
                {"POSTAL_ZIP", text("44308")},
                {"PHONE_NO1", text("555-0000")},
                {"HEIGHT", money("5.08")},
                {"WEIGHT", num(150)},
                {"HAIR_CLR", num(5)},
                {"EYE_CLR", num(5)}});
        addRow(data(), "VENDORS", {{"VEND_NO", num(50)}, {"LNAME", text("HOUSE")}});
        const std::vector<Row> rows{
            {"Pawn", "000010", "0000001", kDay, "10:15:00", 201, "50.00", "GOLD RING", kJewelry},
            {"Buy", "000012", "0000005", kDay, "11:00:00", 50, "9.00", "HOUSE BUY"},
            {"Pawn", "000010", "0000002", kDay, "10:15:00", 201, "25.50", "WATCH", kJewelry},
            {"Buy", "000011", "0000003", kDay, "11:30:00", 202, "40.00", "TV", kJewelry},
            {"Paymt", "000013", "0000001", kDay, "12:00:00", 201, "5.00", "PAYMENT"},
            {"Redeem", "000014", "0000001", kDay, "12:00:00", 201, "55.00", "REDEEM"},
            {"Fees", "000014", "0000001", kDay, "12:00:00", 201, "1.00", "FEES"},
            {"Sale", "000015", "0000003", kDay, "13:00:00", 202, "60.00", "SOLD"},
            {"Pawn",
             "000016",
             "0000006",
             kDay,
             "13:00:00",
             201,
             "10.00",
             "DELETED",
             {},
             false,
             true},
            {"Pawn", "000017", "0000007", kDay, "14:05:00", 203, "20.00", numbered(19), kJewelry,
             true},
            {"Pawn", "000017", "0000008", kDay, "14:05:00", 203, "30.00", numbered(25), kJewelry,
             true},
            {"Buy", "000009", "0000009", kEarly, "09:00:00", 202, "15.00", "EARLIER DAY"},
        };
        for (const Row& r : rows)
            addRow(data(), "HISTORY",
                   {{"TRX_TYPE", text(r.type)},
                    {"TRX_NO", text(r.trxNo)},
                    {"ITEM_NO", text(r.itemNo)},
                    {"DATE", day(r.day)},
                    {"TIME", text(r.time)},
                    {"VEND_NO", num(r.vendNo)},
                    {"AMOUNT", money(r.amount)},
                    {"MEMO", text(r.memo)},
                    {"CATEGORY", text(r.category)},
                    {"PBVOID", dbf::Value::logical(r.voided)}},
                   r.deleted);
        s = open(1);
        QDir(QString::fromStdString(dir.path())).mkpath(QStringLiteral("out"));
    }

    std::unique_ptr<transactions::test::Station> open(int n) {
        auto made = station(n);
        made->clock.set(QDateTime(kToday, QTime(10, 0)));
        made->rs.maccess = 5;
        made->rs.thecompany = "CITY PAWN";
        for (const char* table : {"HISTORY", "VENDORS", "PARAMS", "LOCAL"})
            EXPECT_TRUE(made->db.open(table).ok()) << table;
        return made;
    }

    QString outFile(const char* name) const {
        return QString::fromStdString(dir.path() + "/out/") + QLatin1String(name);
    }

    // Saves the report of `first`..`last` to `name` and gives the file's bytes.
    QByteArray save(const QDate& first, const QDate& last, const char* name,
                    bool pawnBuyNumbers = false) {
        PawnTemp temp(s->rs, {}, kPoliceLineWidth);
        s->ui.expectDialog(ui::Interaction::SaveFile, QString::fromLatin1(kPoliceFileTitle),
                           outFile(name));
        s->ui.expectBox(QString::fromLatin1(kPoliceWritten) + outFile(name),
                        QStringLiteral("Notice:"));
        EXPECT_TRUE(
            policeOutput(s->rs, print, PoliceOutput::File, {first, last, 1, pawnBuyNumbers}));
        QFile file(outFile(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    void writeHook(const std::string& body) {
        const QString path = QString::fromStdString(program(1) + "/polrep");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#!/bin/sh\ncat > \"$PWD/polrep.in\"\n") + body.c_str());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::unique_ptr<transactions::test::Station> s;
    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    kelvora::testing::RecordedReports reports;
    core::PrintServices print{printers, reports};
};

// The header the file begins with, and a line padded to 88.
std::string header(const std::string& span, const char* firstHeading = kPoliceHeadingTrx) {
    return "CITY PAWN\r\n\r\n\r\n\r\n\r\n\r\nPOLICE REPORT " + local(span) + "\r\n\r\n" +
           firstHeading + "\r\n" + kPoliceHeadingItems + "\r\n" + std::string(88, '-') + "\r\n";
}
std::string line(std::string text) {
    text = local(text);
    text.resize(88, ' ');
    return text + "\r\n";
}

TEST_F(PoliceReport, SavedFileHoldsEveryPawnAndBuyLineByColumn) {
    const QByteArray bytes = save(kDay, kDay, "day.txt");
    std::string expected = header("for 12/20/26");
    // clang-format off
    expected += line("p000010 12/20/26 10:15          75.50    SMITH, JOHN Q                 46 W M 05/01/80");
    expected += line("0000001 JEWELRY, GOLD RING               12 MAIN ST                    6'02\" 190 Bro Blu");
    expected += line("0000002 JEWELRY, WATCH                   APT 4                         DL S123");
    expected += line("                                         SPRINGFIELD IL 62701          SSN 111");
    expected += line("                                         555-1234");
    expected += line("");
    expected += line("b000011 12/20/26 11:30          40.00    DOE, JANE                     35 B F 12/25/90");
    expected += line("0000003 JEWELRY, TV                      9 ELM RD                      5'11\" 180 Blo Bro");
    expected += line("                                         DAYTON OH 45402               ABCDEFGHIJKLMNOPQ");
    expected += line("                                         555-9876                      PASSPORT");
    expected += line("");
    expected += line("p000017 12/20/26 14:05          50.00    ROE, RICK                     **               ");
    expected += line("0000007 JEWELRY, LINE 1                  1 OAK AVE                     5'08\" 150 Gra Gra");
    expected += line("        LINE 2                           AKRON OH 44308");
    expected += line("        LINE 3                           555-0000");
    for (int i = 4; i <= 19; ++i) expected += line("        LINE " + std::to_string(i));
    expected += line("0000008 JEWELRY, LINE 1");
    for (int i = 2; i <= 19; ++i) expected += line("        LINE " + std::to_string(i));
    expected += line("        **TOO MANY DETAIL LINES**");
    // clang-format on
    EXPECT_EQ(bytes.toStdString(), expected);
}

TEST_F(PoliceReport, SequentialNumbersShowThePawnBuyNumberWhereOneIsKept) {
    std::string flags = config::noFlags();
    flags = core::SetCBit(s->ui, static_cast<int>(config::ParamsFlag::ExtraPawnBuyNumbers), flags,
                          true);
    dbf::WorkArea* params = s->db.area("PARAMS");
    ASSERT_TRUE(params->goTop().ok());
    core::store(*params, "FLAGS", text(flags));
    core::store(*params, "PAWNBUY_NO", num(1234));
    EXPECT_EQ(transactions::takePawnBuyNumber(s->rs, "000010"), 1234);
    const std::string bytes = save(kDay, kDay, "pb.txt", true).toStdString();
    EXPECT_EQ(bytes.substr(0, header("for 12/20/26", kPoliceHeadingPb).size()),
              header("for 12/20/26", kPoliceHeadingPb));
    EXPECT_NE(bytes.find(local("\r\np  1234 12/20/26 10:15")), std::string::npos);
    EXPECT_NE(bytes.find(local("\r\nb000011 12/20/26 11:30")), std::string::npos);
}

TEST_F(PoliceReport, AnEmptyRangeGivesTheHeaderAloneAndAnEmptyViewAndPrint) {
    const QDate none = kDay.addDays(-3);
    EXPECT_EQ(save(none, none, "empty.txt").toStdString(), header("for 12/17/26"));

    PawnTemp temp(s->rs, {}, kPoliceLineWidth);
    int shownLines = -1;
    QString title;
    s->ui.onForm(QStringLiteral("Repshow"), [&](ui::Form& form) {
        auto& viewer = dynamic_cast<RepshowForm&>(form);
        shownLines = viewer.lineCount();
        title = viewer.windowTitle();
        viewer.pressExit();
    });
    EXPECT_TRUE(policeOutput(s->rs, print, PoliceOutput::View, {none, none, 1, false}));
    EXPECT_EQ(shownLines, 0);
    EXPECT_EQ(title, localQ(QStringLiteral("Pawn/Buy Police Report for 12/17/26")));

    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/genform.kly"),
                            QString::fromStdString(program(1) + "/genform.kly")));
    // No report printer set: the print's refusal.
    s->ui.expectBox(QStringLiteral("Cannot print Report. No printer installed."),
                    QStringLiteral("Notice!"));
    EXPECT_TRUE(policeOutput(s->rs, print, PoliceOutput::Print, {none, none, 1, false}));
    EXPECT_TRUE(reports.jobs.empty());
    dbf::WorkArea* local = s->db.area("LOCAL");
    ASSERT_TRUE(local->goTop().ok());
    core::store(*local, "REP_PRT", text("Office"));
    EXPECT_TRUE(policeOutput(s->rs, print, PoliceOutput::Print, {none, none, 1, false}));
    ASSERT_EQ(reports.jobs.size(), 1u);
    const QStringList& texts = reports.jobs[0].texts;
    EXPECT_TRUE(texts.contains(QString::fromLatin1(kPoliceHeadingTrx)));
    EXPECT_TRUE(texts.filter(QRegularExpression(QStringLiteral("^[pb]\\d{6} "))).isEmpty())
        << texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(PoliceReport, RowsOfOneCustomerAndOfALongerRangeStayInTransactionOrder) {
    std::vector<std::string> trxs;
    for (const PoliceRow& r : policeRows(s->rs, {kEarly, kDay, 0}))
        trxs.push_back(r.trxNo + r.itemNo);
    EXPECT_EQ(trxs, (std::vector<std::string>{"0000090000009", "0000100000001", "0000100000002",
                                              "0000110000003", "0000170000007", "0000170000008"}));
    trxs.clear();
    for (const PoliceRow& r : policeRows(s->rs, {{}, {}, 202}))
        trxs.push_back(r.trxNo);
    EXPECT_EQ(trxs, (std::vector<std::string>{"000009", "000011"}));
    const auto span = pawnBuyDateSpan(s->rs);
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->first, kEarly);
    EXPECT_EQ(span->second, kDay);
}

TEST_F(PoliceReport, FormDatesMoveTheOtherEndAlong) {
    RepPolForm form(s->rs);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pawn Police Report"));
    const auto buttons = [&] {
        return form.startButton()->text() + QLatin1Char('|') + form.endButton()->text();
    };
    EXPECT_EQ(buttons(), localQ(QStringLiteral(" Mon 12/21/2026| Mon 12/21/2026")));
    const QDate later = kToday.addDays(5);
    const struct {
        const char* name;
        std::function<void()> act;
        QDate first, last;
        QString shown;
    } cases[] = {
        {"Yesterday", [&] { form.choosePreset(2); }, kDay, kDay,
         QStringLiteral(" Sun 12/20/2026| Sun 12/20/2026")},
        {"All", [&] { form.choosePreset(3); }, kEarly, kDay,
         QStringLiteral(" Tue 12/01/2026| Sun 12/20/2026")},
        {"StartDate after the end",
         [&] {
             s->ui.onForm(QStringLiteral("cal"), [&](ui::Form& f) {
                 auto& calendar = dynamic_cast<core::CalendarForm&>(f);
                 f.findChild<QPushButton*>(QStringLiteral("MonthForward"))->click();
                 calendar.focusButton()->click();
             });
             form.pressStart();
         },
         QDate(2027, 1, 1), QDate(2027, 1, 1), QStringLiteral(" Fri 01/01/2027| Fri 01/01/2027")},
        {"EndDate before the start",
         [&] {
             s->ui.onForm(QStringLiteral("cal"), [&](ui::Form& f) {
                 auto& calendar = dynamic_cast<core::CalendarForm&>(f);
                 f.findChild<QPushButton*>(QStringLiteral("MonthBack"))->click();
                 f.findChild<QPushButton*>(QStringLiteral("MonthBack"))->click();
                 calendar.focusButton()->click();
             });
             form.pressEnd();
         },
         QDate(2026, 11, 1), QDate(2026, 11, 1), QStringLiteral(" Sun 11/01/2026| Sun 11/01/2026")},
        {"Today", [&] { form.choosePreset(1); }, kToday, kToday,
         QStringLiteral(" Mon 12/21/2026| Mon 12/21/2026")},
    };
    (void)later;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(form.choices().first, c.first);
        EXPECT_EQ(form.choices().last, c.last);
        EXPECT_EQ(buttons(), localQ(c.shown));
    }
    EXPECT_EQ(policeSpan(kDay, kDay), local("for 12/20/26"));
    EXPECT_EQ(policeSpan(kEarly, kDay), local("from 12/01/26 to 12/20/26"));
}

bool flag(transactions::test::Station& st, config::ParamsFlag bit) {
    return paramsFlag(st.rs, static_cast<int>(bit));
}

TEST_F(PoliceReport, SettingsOfThreeStationsAllStand) {
    auto two = open(2);
    auto three = open(3);
    // Each station's form was opened on the flags as they stood before any click.
    for (auto* st : {s.get(), two.get(), three.get()})
        ASSERT_TRUE(st->db.area("PARAMS")->goTop().ok());
    dbf::WorkArea* params = s->db.area("PARAMS");
    core::store(*params, "FLAGS", text(core::SetCBit(s->ui, 4, config::noFlags(), true)));
    RepPolForm first(s->rs);
    RepPolForm second(two->rs);
    first.clickKeepVoid(true);
    second.clickPawnBuyNumbers(true);
    storeParamsFlag(three->rs, static_cast<int>(config::ParamsFlag::Alphanumeric), true);
    for (auto* st : {s.get(), two.get(), three.get()}) {
        EXPECT_TRUE(flag(*st, config::ParamsFlag::KeepVoidHistory));
        EXPECT_TRUE(flag(*st, config::ParamsFlag::PoliceReportPawnBuyNumbers));
        EXPECT_TRUE(flag(*st, config::ParamsFlag::Alphanumeric));
        EXPECT_TRUE(flag(*st, config::ParamsFlag::ExtraPawnBuyNumbers));
    }
    EXPECT_EQ(second.heading(), QString::fromLatin1(kPoliceHeadingPb));
}

TEST_F(PoliceReport, ThreeProcessesSettingBitsAtOnceLoseNone) {
    std::vector<std::unique_ptr<QProcess>> stations;
    const int bits[] = {static_cast<int>(config::ParamsFlag::KeepVoidHistory),
                        static_cast<int>(config::ParamsFlag::PoliceReportPawnBuyNumbers),
                        static_cast<int>(config::ParamsFlag::Alphanumeric)};
    for (int n = 0; n < 3; ++n) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(
            QString::fromLatin1(kFlagRole),
            QString::fromStdString(data() + "|" + program(n + 1) + "|" + std::to_string(bits[n])));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(KELVORA_TEST_BINARY), {});
        ASSERT_TRUE(process->waitForStarted());
        stations.push_back(std::move(process));
    }
    for (auto& process : stations) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0);
    }
    for (const int bit : bits)
        EXPECT_TRUE(paramsFlag(s->rs, bit)) << "bit " << bit;
}

TEST_F(PoliceReport, SettingsRefuseBelowLevelFiveAndWithoutExtraNumbers) {
    RepPolForm form(s->rs);
    EXPECT_FALSE(form.pawnBuyNumbersBox()->isVisibleTo(&form)) << "no PBCu layout";
    s->rs.maccess = 4;
    form.keepVoidBox()->setChecked(true);
    form.clickKeepVoid(true);
    EXPECT_FALSE(form.keepVoidBox()->isChecked());
    EXPECT_FALSE(flag(*s, config::ParamsFlag::KeepVoidHistory));
    s->rs.maccess = 5;
    s->ui.expectBox(QStringLiteral("Before you do this, you must first enable\n'EXTRA SEQUENTIAL "
                                   "PawnBuy NUMBERS' in Worstation setup."),
                    QStringLiteral("Notice"));
    form.pawnBuyNumbersBox()->setChecked(true);
    form.clickPawnBuyNumbers(true);
    EXPECT_FALSE(form.pawnBuyNumbersBox()->isChecked());
    EXPECT_FALSE(flag(*s, config::ParamsFlag::PoliceReportPawnBuyNumbers));
    EXPECT_EQ(form.heading(), QString::fromLatin1(kPoliceHeadingTrx));

    QFile layout(QString::fromStdString(program(1) + "/PBCu.kly"));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.close();
    RepPolForm withTicket(s->rs);
    EXPECT_TRUE(withTicket.pawnBuyNumbersBox()->isVisibleTo(&withTicket));
}

TEST_F(PoliceReport, PolrepTakesOverOrFallsBackToTheStandardReport) {
    PawnTemp temp(s->rs, {}, kPoliceLineWidth);
    QStringList viewed;
    s->ui.onForm(QStringLiteral("Repshow"), [&](ui::Form& form) {
        auto& viewer = dynamic_cast<RepshowForm&>(form);
        viewed.clear();
        for (int i = 0; i < viewer.lineCount(); ++i)
            viewed << viewer.lineAt(i);
        viewer.pressExit();
    });
    writeHook("echo '{\"result\": true, \"lines\": [\"HOOK LINE\"]}'\n");
    EXPECT_TRUE(policeOutput(s->rs, print, PoliceOutput::View, {kDay, kDay, 1, false}));
    EXPECT_EQ(viewed, QStringList{QStringLiteral("HOOK LINE")});
    QFile in(QString::fromStdString(data() + "/polrep.in"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "run in the data folder";
    const QByteArray sent = in.readAll();
    for (const char* part : {"\"call\":\"policeReport\"", "\"output\":\"View\"",
                             "\"trx_no\":\"000017\"", "\"lname\":\"ROE\"", "\"id1\":\"DL S123\""})
        EXPECT_TRUE(sent.contains(part)) << part << " in " << sent.toStdString();
    EXPECT_FALSE(sent.contains("HOUSE BUY"));

    // It writes the file itself: no dialog, no standard file, no notice.
    writeHook("echo '{\"result\": true, \"fileWritten\": true}'\n");
    EXPECT_TRUE(policeOutput(s->rs, print, PoliceOutput::File, {kDay, kDay, 1, false}));

    // Its lines without the header, under its file type.
    writeHook(
        "echo '{\"result\": true, \"lines\": [\"A\", \"B\"], \"fileHeader\": false, "
        "\"fileExt\": \"DAT\"}'\n");
    s->ui.expectDialog(ui::Interaction::SaveFile, QString::fromLatin1(kPoliceFileTitle),
                       outFile("hook.dat"));
    s->ui.expectBox(QString::fromLatin1(kPoliceWritten) + outFile("hook.dat"),
                    QStringLiteral("Notice:"));
    EXPECT_TRUE(policeOutput(s->rs, print, PoliceOutput::File, {kDay, kDay, 1, false}));
    QFile file(outFile("hook.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), line("A") + line("B"));

    // A failing hook: the standard report.
    writeHook("exit 3\n");
    EXPECT_TRUE(policeOutput(s->rs, print, PoliceOutput::View, {kDay, kDay, 1, false}));
    ASSERT_FALSE(viewed.isEmpty());
    EXPECT_TRUE(viewed[0].startsWith(localQ(QStringLiteral("p000010 12/20/26 10:15"))));
}

TEST_F(PoliceReport, NoFileNameOrAnUnwritableFileBringsTheFormBack) {
    PawnTemp temp(s->rs, {}, kPoliceLineWidth);
    s->ui.expectDialog(ui::Interaction::SaveFile, QString::fromLatin1(kPoliceFileTitle),
                       std::nullopt);
    EXPECT_FALSE(policeOutput(s->rs, print, PoliceOutput::File, {kDay, kDay, 1, false}));
    const QString missing = outFile("no/such/folder/POLICE.TXT");
    s->ui.expectDialog(ui::Interaction::SaveFile, QString::fromLatin1(kPoliceFileTitle), missing);
    s->ui.expectBoxTitled(QStringLiteral("Error"));
    EXPECT_FALSE(policeOutput(s->rs, print, PoliceOutput::File, {kDay, kDay, 1, false}));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(s->ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::reports::test
