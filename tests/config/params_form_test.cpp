// The shop parameters form over small fixture layouts: what OK, Cancel and Test Print write into
// the layouts, PARAMS and LOCAL, and the rules of its boxes.

#include "config/params_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <memory>

#include "config/params_layouts.h"
#include "config/params_rules.h"
#include "config/print_text_forms.h"
#include "config/trxparam_table.h"
#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/dbf/env.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "support/fault_env.h"
#include "support/recorded_reports.h"
#include "support/shop_tables.h"
#include "support/stations.h"

namespace kelvora::config {
namespace {

// A layout of three bands with a field, a line and a text, and a member the program does not
// know, which a rewrite must keep.
QByteArray fixtureLayout(const char* name, int header, int detail, int footer) {
    return QStringLiteral(R"({"format": "kelvora-layout/1", "name": "%1", "kind": "report",
  "designer": "kept as written",
  "page": {"size": "Letter", "orientation": "portrait", "margins": [0, 0, 0, 0]},
  "bands": [{"type": "pageHeader", "height": %2}, {"type": "detail", "height": %3},
            {"type": "pageFooter", "height": %4}],
  "objects": [
    {"kind": "field", "expr": "\"F\"", "x": 100, "y": 5800, "w": 2000, "h": 500},
    {"kind": "line", "x": 100, "y": 7700, "w": 2000, "h": 0},
    {"kind": "text", "text": "T", "x": 100, "y": 6000, "w": 2000, "h": 500}]})")
        .arg(QString::fromLatin1(name))
        .arg(header)
        .arg(detail)
        .arg(footer)
        .toUtf8();
}

struct Bands {
    int header, detail, footer;
    int field, line, text;
    bool operator==(const Bands&) const = default;
};

class ParamsFormTest : public ::testing::Test {
  protected:
    ParamsFormTest() {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
        db.setFolders({folder()});
        rs = std::make_unique<core::RunState>(ui, clock, db);
        rs->datapath = rs->localpath = folder() + "/";
        for (const auto& def : {paramsTable(), localTable(), trxparamTable()})
            EXPECT_TRUE(shoptest::createTable(folder(), def).ok());
        EXPECT_TRUE(fillFirstPrintTexts(db, folder()).ok());
        auto params = db.open("PARAMS");
        EXPECT_TRUE(params.ok());
        EXPECT_TRUE((*params)->appendBlank().ok());
        EXPECT_TRUE((*params)
                        ->replace({{"FLAGS", dbf::Value::character(noFlags())},
                                   {"TAX2_PC", dbf::Value::fromDecimal(dbf::Decimal(7))},
                                   {"HOLD_DAYS", dbf::Value::number(10)},
                                   {"BARCODE", dbf::Value::logical(true)},
                                   {"COMP_DAT", dbf::Value::character("1 Main St\r\n555-0100")},
                                   {"WARNING", dbf::Value::character("Old letter")}})
                        .ok());
        EXPECT_TRUE((*params)->flush().ok());
        auto local = db.open("LOCAL");
        EXPECT_TRUE(local.ok());
        EXPECT_TRUE((*local)->appendBlank().ok());
        EXPECT_TRUE((*local)
                        ->replace({{"LABELS_PG", dbf::Value::number(30)},
                                   {"LAST_LABEL", dbf::Value::number(5)},
                                   {"REP_PRT", dbf::Value::character("Office")}})
                        .ok());
        EXPECT_TRUE((*local)->flush().ok());
        writeLayout("itemlbl", fixtureLayout("itemlbl", 5000, 10000, 0));
        writeLayout("addrslbl", fixtureLayout("addrslbl", 5000, 10000, 0));
        writeLayout("itemlbl1", fixtureLayout("itemlbl1", 0, 10000, 0));
        writeLayout("addrslb1", fixtureLayout("addrslb1", 0, 10000, 0));
        writeLayout("FAD", fixtureLayout("FAD", 1000, 1000, 100000));
    }
    ~ParamsFormTest() override { (void)db.closeAll(); }

    [[nodiscard]] std::string folder() const { return dir.path().toStdString(); }
    [[nodiscard]] QString layoutPath(const char* name) const {
        return dir.filePath(QString::fromLatin1(name) + QStringLiteral(".kly"));
    }
    void writeLayout(const char* name, const QByteArray& text) const {
        QFile f(layoutPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    [[nodiscard]] QJsonObject layoutJson(const char* name) const {
        QFile f(layoutPath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    [[nodiscard]] Bands bandsOf(const char* name) const {
        const QJsonObject json = layoutJson(name);
        const QJsonArray bands = json.value(u"bands").toArray();
        const QJsonArray objects = json.value(u"objects").toArray();
        return {bands[0].toObject().value(u"height").toInt(),
                bands[1].toObject().value(u"height").toInt(),
                bands[2].toObject().value(u"height").toInt(),
                objects[0].toObject().value(u"y").toInt(),
                objects[1].toObject().value(u"y").toInt(),
                objects[2].toObject().value(u"y").toInt()};
    }
    // PARAMS and LOCAL as another station reads them.
    template <typename Read>
    auto storedRow(const char* table, Read read) {
        dbf::Session other({folder()});
        auto area = other.open(table);
        EXPECT_TRUE(area.ok());
        EXPECT_TRUE((*area)->goTop().ok());
        return read(**area);
    }
    int storedNumber(const char* table, const char* field) {
        return storedRow(table, [field](dbf::WorkArea& a) {
            return static_cast<int>(core::numberOf(a, field));
        });
    }
    std::string storedText(const char* table, const char* field) {
        return storedRow(table, [field](dbf::WorkArea& a) { return core::rawTextOf(a, field); });
    }
    bool storedBit(ParamsFlag bit) {
        return core::CBit(static_cast<int>(bit), storedText("PARAMS", "FLAGS"));
    }
    void run(const std::function<void(ParamsForm&)>& handler) {
        ui.onForm(QStringLiteral("params"),
                  [&](ui::Form& form) { handler(dynamic_cast<ParamsForm&>(form)); });
        params(*rs, services());
        EXPECT_TRUE(ui.verifyDone());
    }
    ParamsServices services() {
        ParamsServices s;
        s.print = &print;
        s.form4473Line = [](std::string_view maker, std::string_view model, std::string_view serial,
                            std::string_view type, std::string_view calibre) {
            return std::string(maker) + "|" + std::string(model) + "|" + std::string(serial) + "|" +
                   std::string(type) + "|" + std::string(calibre);
        };
        s.pageButtons = [this] { ++pageButtonCalls; };
        return s;
    }

    QTemporaryDir dir;
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    std::unique_ptr<core::RunState> rs;
    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    testing::RecordedReports output;
    core::PrintServices print{printers, output};
    int pageButtonCalls = 0;
};

const Bands kThirtyAsLanded{5000, 10000, 0, 5800, 7700, 6000};
const Bands kOneAsLanded{0, 10000, 0, 5800, 7700, 6000};
const Bands kFadAsLanded{1000, 1000, 100000, 5800, 7700, 6000};

enum class Leave { Ok, Cancel, TestPrintThenCancel };

struct WriteBackCase {
    const char* name;
    int sheet;  // labels a sheet
    bool changed;
    Leave leave;
    Bands addrs, items, fad;
};

class ParamsWriteBack : public ParamsFormTest,
                        public ::testing::WithParamInterface<WriteBackCase> {};

// Label position 0.043 in (430: P - H = -4570 for 30 a sheet) and 4473 position 11.5 in.
const WriteBackCase kWriteBackCases[] = {
    {"ThirtyChangedOk",
     30,
     true,
     Leave::Ok,
     {430, 10000, 0, 1230, 7700, 6000},
     {430, 10000, 0, 1230, 3130, 6000},
     {1000, 1000, 115000, 5800, 7700, 6000}},
    {"ThirtyChangedCancel", 30, true, Leave::Cancel, kThirtyAsLanded, kThirtyAsLanded,
     kFadAsLanded},
    {"ThirtyChangedTestPrint",
     30,
     true,
     Leave::TestPrintThenCancel,
     kThirtyAsLanded,
     kThirtyAsLanded,
     {1000, 1000, 115000, 5800, 7700, 6000}},
    {"ThirtyUnchangedOk", 30, false, Leave::Ok, kThirtyAsLanded, kThirtyAsLanded, kFadAsLanded},
    {"OneChangedOk",
     1,
     true,
     Leave::Ok,
     {0, 430, 0, 5800, 7700, 6000},
     {0, 430, 0, 5800, 7700, 6000},
     {1000, 1000, 115000, 5800, 7700, 6000}},
    {"OneChangedCancel", 1, true, Leave::Cancel, kOneAsLanded, kOneAsLanded, kFadAsLanded},
    {"OneChangedTestPrint",
     1,
     true,
     Leave::TestPrintThenCancel,
     kOneAsLanded,
     kOneAsLanded,
     {1000, 1000, 115000, 5800, 7700, 6000}},
    {"OneUnchangedOk", 1, false, Leave::Ok, kOneAsLanded, kOneAsLanded, kFadAsLanded},
};

TEST_P(ParamsWriteBack, WritesThePositionsIntoTheLayoutsOfTheSheetKind) {
    const WriteBackCase& c = GetParam();
    if (c.sheet == 1) {
        dbf::WorkArea* local = db.area("LOCAL");
        ASSERT_TRUE(local->replace("LABELS_PG", dbf::Value::number(1)).ok());
    }
    const QJsonObject fadBefore = layoutJson("FAD");
    run([&](ParamsForm& f) {
        EXPECT_EQ(f.positionCaption->text(), c.sheet == 1 ? QStringLiteral("Vertical spacing:")
                                                          : QStringLiteral("Top margin:"));
        EXPECT_EQ(f.nextLabelBox->isHidden(), c.sheet == 1);
        if (c.changed) {
            f.positionBox->setValue(0.043);
            f.fadPositionBox->setValue(11.5);
        }
        if (c.leave == Leave::TestPrintThenCancel) f.testPrintButton->click();
        (c.leave == Leave::Ok ? f.okButton : f.cancelButton)->click();
    });
    const bool one = c.sheet == 1;
    EXPECT_EQ(bandsOf(one ? "addrslb1" : "addrslbl"), c.addrs);
    EXPECT_EQ(bandsOf(one ? "itemlbl1" : "itemlbl"), c.items);
    EXPECT_EQ(bandsOf(one ? "itemlbl" : "itemlbl1"), one ? kThirtyAsLanded : kOneAsLanded);
    EXPECT_EQ(bandsOf("FAD"), c.fad);
    // Every other member stays as it was.
    QJsonObject fadAfter = layoutJson("FAD");
    fadAfter.insert(QStringLiteral("bands"), fadBefore.value(u"bands"));
    EXPECT_EQ(fadAfter, fadBefore);
    EXPECT_EQ(layoutJson("itemlbl").value(u"designer").toString(),
              QStringLiteral("kept as written"));
}

INSTANTIATE_TEST_SUITE_P(Sheets, ParamsWriteBack, ::testing::ValuesIn(kWriteBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParamsFormTest, ASheetSwitchThenAChangeWritesOnlyTheNewKindsLayouts) {
    run([&](ParamsForm& f) {
        f.sheetKind->setChoice(1);
        EXPECT_EQ(f.positionCaption->text(), QStringLiteral("Vert. spacing:"));
        EXPECT_DOUBLE_EQ(f.positionBox->value(), 1.0);  // the one-label detail band
        f.positionBox->setValue(1.25);
        f.okButton->click();
    });
    EXPECT_EQ(bandsOf("itemlbl1"), (Bands{0, 12500, 0, 5800, 7700, 6000}));
    EXPECT_EQ(bandsOf("addrslb1"), (Bands{0, 12500, 0, 5800, 7700, 6000}));
    EXPECT_EQ(bandsOf("itemlbl"), kThirtyAsLanded);
    EXPECT_EQ(bandsOf("addrslbl"), kThirtyAsLanded);
    EXPECT_EQ(storedNumber("LOCAL", "LABELS_PG"), 1);
}

TEST_F(ParamsFormTest, TheSecondLayoutFailingPutsTheFirstBackAndKeepsTheEditPending) {
    static testing::FaultEnv faults;  // outlives the tables opened meanwhile
    const QByteArray addrsBefore = [&] {
        QFile f(layoutPath("addrslbl"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    run([&](ParamsForm& f) {
        f.holdDaysBox->setValue(20);
        f.positionBox->setValue(0.25);
        {
            const dbf::ScopedEnv installed(faults);
            faults.watch("itemlbl");
            faults.failAt(1, true);
            ui.expectBoxTitled(QStringLiteral("Notice:"));
            f.okButton->click();
        }
        EXPECT_FALSE(f.isClosed());
        EXPECT_TRUE(db.area("PARAMS")->hasPendingChanges());
        EXPECT_EQ(storedNumber("PARAMS", "HOLD_DAYS"), 10);
        QFile addrs(layoutPath("addrslbl"));
        EXPECT_TRUE(addrs.open(QIODevice::ReadOnly));
        EXPECT_EQ(QJsonDocument::fromJson(addrs.readAll()), QJsonDocument::fromJson(addrsBefore));
        f.okButton->click();  // the disk is back: all of it goes
    });
    EXPECT_EQ(storedNumber("PARAMS", "HOLD_DAYS"), 20);
    EXPECT_EQ(bandsOf("itemlbl").header, 2500);  // saved on the second OK
    EXPECT_EQ(bandsOf("addrslbl").header, 2500);
}

TEST_F(ParamsFormTest, NextLabelAndTheSheetKindWriteLocalAtOnce) {
    run([&](ParamsForm& f) {
        EXPECT_EQ(f.nextLabelBox->value(), 6);  // five used
        const std::pair<int, int> nextToLast[] = {{1, 30}, {2, 1}, {30, 29}};
        for (const auto& [next, last] : nextToLast) {
            f.nextLabelBox->setValue(next);
            EXPECT_EQ(storedNumber("LOCAL", "LAST_LABEL"), last) << next;
        }
        f.sheetKind->setChoice(1);
        EXPECT_EQ(storedNumber("LOCAL", "LABELS_PG"), 1);
        EXPECT_EQ(storedNumber("LOCAL", "LAST_LABEL"), 1);
        EXPECT_TRUE(f.nextLabelBox->isHidden());
        f.sheetKind->setChoice(2);
        EXPECT_EQ(storedNumber("LOCAL", "LABELS_PG"), 30);
        EXPECT_EQ(storedNumber("LOCAL", "LAST_LABEL"), 30);
        EXPECT_EQ(f.nextLabelBox->value(), 1);
        f.cancelButton->click();
    });
    EXPECT_EQ(storedNumber("LOCAL", "LAST_LABEL"), 30);  // Cancel keeps LOCAL
}

// Another station (a real process) draws a number under the PARAMS record lock: before the form's
// first change it gets the lock at once, from then on it is refused until OK or Cancel, and the
// number it drew survives the OK.
TEST_F(ParamsFormTest, AnotherStationIsHeldOffFromTheFirstChangeToOkOrCancel) {
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "OK" : "Cancel");
        const std::string drawn = confirmed ? "0000123" : "0000124";
        testing::Station other([&](testing::Station& self) {
            dbf::Session session({folder()});
            auto area = session.open("PARAMS");
            if (!area || !(*area)->goTo(1).ok()) return 1;
            self.await();  // the form is open, nothing changed yet
            if (!(*area)->lockRecord(1, dbf::LockWait::OneTry).ok()) return 2;
            if (!(*area)->replace("LAST_ITEM", dbf::Value::character(drawn)).ok()) return 3;
            if (!(*area)->flush().ok()) return 4;
            (*area)->unlockRecord(1);
            self.report();
            self.await();  // the form holds a change
            if ((*area)->lockRecord(1, dbf::LockWait::OneTry).ok()) return 5;
            self.report();
            self.await();  // the form is closed
            if (!(*area)->lockRecord(1, dbf::LockWait::OneTry).ok()) return 6;
            (*area)->unlockRecord(1);
            return 0;
        });
        run([&](ParamsForm& f) {
            other.tell();
            ASSERT_TRUE(other.heard());
            f.holdDaysBox->setValue(confirmed ? 20 : 30);
            other.tell();
            ASSERT_TRUE(other.heard());
            (confirmed ? f.okButton : f.cancelButton)->click();
        });
        other.tell();
        EXPECT_EQ(other.join(), 0);
        EXPECT_EQ(storedText("PARAMS", "LAST_ITEM"), drawn);
        EXPECT_EQ(storedNumber("PARAMS", "HOLD_DAYS"), 20);
    }
}

TEST(ParamsRules, NextLabelCountsTheLabelsUsed) {
    EXPECT_EQ(nextLabelOf(30), 1);
    EXPECT_EQ(nextLabelOf(0), 1);
    EXPECT_EQ(nextLabelOf(5), 6);
    EXPECT_EQ(tenThousandthsOf(0.043), 430);
    EXPECT_EQ(tenThousandthsOf(11.5), 115000);
}

TEST(ParamsRules, TheAddressBlockKeepsFourLinesAndNoTabs) {
    EXPECT_EQ(addressBlockOf(QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf")),
              QStringLiteral("a\r\nb\r\nc\r\nd"));
    EXPECT_EQ(addressBlockOf(QStringLiteral("a\nb\nc\nd\n")), QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(addressBlockOf(QStringLiteral("1\tMain\r\nPhone")), QStringLiteral("1Main\r\nPhone"));
}

// Cancel reverts every buffered change of PARAMS, also those of the editors opened from the form.
TEST_F(ParamsFormTest, CancelRevertsThePendingEdit) {
    const std::string flagsBefore = storedText("PARAMS", "FLAGS");
    ui.onForm(QStringLiteral("paramsl"), [](ui::Form& form) {
        auto& l = dynamic_cast<ParamsLForm&>(form);
        l.letterEdit->setPlainText(QStringLiteral("New letter"));
        l.okButton->click();
    });
    ui.onForm(QStringLiteral("paramsc"), [](ui::Form& form) {
        auto& c = dynamic_cast<ParamsCForm&>(form);
        c.shortColoursBox->setChecked(true);
        c.exitButton->click();
    });
    run([&](ParamsForm& f) {
        f.taxNames[0]->setText(QStringLiteral("State"));
        f.retailBox->setDecimalValue(dbf::Decimal(50));
        f.fflBox->setText(QStringLiteral("1-23-456"));
        f.barcodeBox->setChecked(false);
        f.holdDaysBox->setValue(30);
        f.principalPaymentBox->setChecked(true);
        f.alphanumericBox->setChecked(true);
        f.addressEdit->setPlainText(QStringLiteral("9 Elm St"));
        f.letterButton->click();
        f.customerCodesButton->click();
        EXPECT_EQ(f.yearFormat->choice(), 2);  // bit 12 set by the customer codes
        EXPECT_TRUE(db.area("PARAMS")->hasPendingChanges());
        f.cancelButton->click();
    });
    EXPECT_EQ(storedText("PARAMS", "FLAGS"), flagsBefore);
    EXPECT_EQ(storedNumber("PARAMS", "HOLD_DAYS"), 10);
    EXPECT_EQ(storedText("PARAMS", "WARNING"), "Old letter");
    EXPECT_EQ(storedText("PARAMS", "COMP_DAT"), "1 Main St\r\n555-0100");
    EXPECT_EQ(storedText("PARAMS", "TAX1_NAME"), std::string(15, ' '));
    EXPECT_TRUE(
        storedRow("PARAMS", [](dbf::WorkArea& a) { return core::logicalOf(a, "BARCODE"); }));
    EXPECT_FALSE(db.area("PARAMS")->hasPendingChanges());
    EXPECT_EQ(db.area("PARAMS")->buffering(), dbf::Buffering::None);
    EXPECT_EQ(pageButtonCalls, 2);  // at the tick and after closing
}

TEST_F(ParamsFormTest, OkCommitsTheFieldsAndBitsAndBindsTheBarcodeKeys) {
    run([&](ParamsForm& f) {
        EXPECT_EQ(f.addressEdit->toPlainText(), QStringLiteral("1 Main St\n555-0100"));
        f.fflBox->setText(QStringLiteral("1-23-456"));
        f.layawayDaysBox->setDecimalValue(dbf::Decimal(60));
        f.principalPaymentBox->setChecked(true);
        f.yearFormat->setChoice(2);
        f.okButton->click();
    });
    EXPECT_EQ(storedText("PARAMS", "FFL_NO").substr(0, 8), "1-23-456");
    EXPECT_EQ(storedNumber("PARAMS", "LAPERIOD"), 60);
    EXPECT_TRUE(storedBit(ParamsFlag::ShowPrincipalPayment));
    EXPECT_TRUE(storedBit(ParamsFlag::FourDigitYearsShortColours));
    EXPECT_TRUE(keys.isBound(QKeyCombination(Qt::ControlModifier, Qt::Key_F9)));
}

TEST_F(ParamsFormTest, BarcodeOffLeavesPlusAndCtrlF9Unbound) {
    keys.bind(
        QKeyCombination(Qt::Key_Plus), [] {}, QStringLiteral("barscan"));
    keys.bind(
        QKeyCombination(Qt::ControlModifier, Qt::Key_F9), [] {}, QStringLiteral("BarcInit"));
    run([&](ParamsForm& f) {
        EXPECT_FALSE(keys.isBound(QKeyCombination(Qt::Key_Plus)));  // all cleared while open
        f.barcodeBox->setChecked(false);
        f.okButton->click();
    });
    EXPECT_FALSE(keys.isBound(QKeyCombination(Qt::Key_Plus)));
    EXPECT_FALSE(keys.isBound(QKeyCombination(Qt::ControlModifier, Qt::Key_F9)));
}

TEST_F(ParamsFormTest, ATaxRateChangedAfterSetupGivesTheNoticeAndStays) {
    run([&](ParamsForm& f) {
        f.taxEntered(0);
        f.taxRates[0]->setDecimalValue(dbf::Decimal(7));
        f.taxLeft(0);  // 0 -> 7: none
        f.taxEntered(1);
        f.taxRates[1]->setDecimalValue(dbf::Decimal(8));
        ui.expectBox(QString::fromLatin1(kTaxChangeNotice), QStringLiteral("Notice:"));
        f.taxLeft(1);  // 7 -> 8: the notice
        f.addressEdit->setPlainText(QStringLiteral("a\nb\nc\nd\ne\nf"));
        f.addressLeft();
        EXPECT_EQ(f.addressEdit->toPlainText(), QStringLiteral("a\nb\nc\nd"));
        f.okButton->click();
    });
    EXPECT_EQ(storedRow("PARAMS", [](dbf::WorkArea& a) { return core::decimalOf(a, "TAX2_PC"); }),
              dbf::Decimal(8));
    EXPECT_EQ(storedText("PARAMS", "COMP_DAT"), "a\r\nb\r\nc\r\nd");
}

TEST_F(ParamsFormTest, TestPrintSendsTheSampleFormToTheReportPrinter) {
    ASSERT_TRUE(QFile::remove(layoutPath("FAD")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/FAD.kly"), layoutPath("FAD")));
    run([&](ParamsForm& f) {
        f.fflBox->setText(QStringLiteral("9-99"));
        f.fadPositionBox->setValue(11.5);
        f.testPrintButton->click();
        EXPECT_TRUE(db.area("PARAMS")->hasPendingChanges());  // the print moved no pointer
        f.cancelButton->click();
    });
    ASSERT_EQ(output.jobs.size(), 1U);
    const testing::RecordedReports::Job& job = output.jobs[0];
    EXPECT_EQ(job.printer, QStringLiteral("Office"));
    EXPECT_EQ(job.copies, 1);
    EXPECT_EQ(job.texts.count(QStringLiteral("REMINGTON|MK-XX|12345678|RIFLE|.330")), 4);
    EXPECT_TRUE(job.texts.join(QLatin1Char('\n')).contains(QStringLiteral("FL 02489-34-986")));
    EXPECT_EQ(bandsOf("FAD").footer, 115000);
    EXPECT_EQ(storedText("PARAMS", "FFL_NO"), std::string(20, ' '));
}

TEST_F(ParamsFormTest, TestPrintWithoutAReportPrinterSaysSoAndWritesNothing) {
    ASSERT_TRUE(db.area("LOCAL")->replace("REP_PRT", dbf::Value::character("")).ok());
    run([&](ParamsForm& f) {
        f.fadPositionBox->setValue(11.0);
        ui.expectBox(QStringLiteral("Cannot print 4473 form!. No printer installed."),
                     QStringLiteral("Notice!"));
        f.testPrintButton->click();
        f.cancelButton->click();
    });
    EXPECT_TRUE(output.jobs.empty());
    EXPECT_EQ(bandsOf("FAD").footer, 100000);
}

}  // namespace
}  // namespace kelvora::config
