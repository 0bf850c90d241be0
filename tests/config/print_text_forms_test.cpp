// The print-text editors over a pending PARAMS edit: what each writes where, the swapped choices 7
// and 8, the title strings written at "Exit", and which changes the parameters form's Cancel
// undoes.

#include "config/print_text_forms.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <memory>

#include "config/trxparam_table.h"
#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/run_state.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "support/shop_tables.h"

namespace kelvora::config {
namespace {

// CBit takes its bit number as a plain int, so the enum value is converted once here.
constexpr int kBit12 = static_cast<int>(ParamsFlag::FourDigitYearsShortColours);

// GoogleTest builds a fresh fixture for each test, so every test starts from newly made PARAMS and
// TRXPARAM tables in a temporary folder of its own.
class PrintTextFormsTest : public ::testing::Test {
  protected:
    // A constructor can't use the ASSERT macros, so the set-up steps use EXPECT: a failed step is
    // reported, but the ones after it still run.
    PrintTextFormsTest() {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        db.setFolders({folder()});
        rs = std::make_unique<core::RunState>(ui, clock, db);
        rs->datapath = rs->localpath = folder() + "/";
        // Both tables must exist before fillFirstPrintTexts writes the starting rows and before
        // PARAMS is opened.
        for (const auto& def : {paramsTable(), trxparamTable()})
            EXPECT_TRUE(shoptest::createTable(folder(), def).ok());
        EXPECT_TRUE(fillFirstPrintTexts(db, folder()).ok());
        auto params = db.open("PARAMS");
        EXPECT_TRUE(params.ok());
        // One PARAMS row with no flags set and a known letter text. The Cancel test compares
        // against "Old letter" to see that a revert brought it back.
        EXPECT_TRUE((*params)->appendBlank().ok());
        EXPECT_TRUE((*params)
                        ->replace({{"FLAGS", dbf::Value::character(noFlags())},
                                   {"WARNING", dbf::Value::character("Old letter")}})
                        .ok());
        EXPECT_TRUE((*params)->flush().ok());
    }
    // Runs before the members are destroyed, so the tables are closed while the session and the
    // folder still exist. The result is dropped because a destructor can't return it.
    ~PrintTextFormsTest() override { (void)db.closeAll(); }

    [[nodiscard]] std::string folder() const { return dir.path().toStdString(); }
    // The shop parameters form's pending edit: PARAMS in row buffering under its record lock.
    dbf::WorkArea& pendingParams() {
        dbf::WorkArea* params = db.area("PARAMS");
        // goTop comes before the buffering, so the pending edit belongs to record 1. The ParamsC
        // test checks at its end that the area still stands there.
        EXPECT_TRUE(params->goTop().ok());
        EXPECT_TRUE(params->setBuffering(dbf::Buffering::PessimisticRow).ok());
        return *params;
    }
    // A field of a TRXPARAM row as another station reads it.
    std::string stored(const std::string& key, const char* field) {
        // A new session for each call, so the answer comes from the table on disk and not from the
        // area the form is editing. That is how the tests can tell written text from text still
        // waiting in a box.
        dbf::Session other({folder()});
        auto area = other.open("TRXPARAM");
        EXPECT_TRUE(area.ok());
        EXPECT_TRUE((*area)->setOrder("trx_type").ok());
        EXPECT_TRUE((*area)->seek(dbf::Value::character(trxparamKey(key))).value()) << key;
        const dbf::Value v = *(*area)->field(field);
        // Numbers come back as whole-number text, so a COPIES value of 0 is compared as "0".
        return v.type() == dbf::ValueType::Numeric ? std::to_string(static_cast<int>(v.number()))
                                                   : v.bytes();
    }
    // TRXNAME comes back at its full width with trailing blanks, so expected titles are filled up
    // to kTrxNameWidth. A longer text would be cut by the same resize.
    static std::string padded(std::string text) {
        text.resize(kTrxNameWidth, ' ');
        return text;
    }

    // Declared first and therefore destroyed last: the folder must outlast the session that has
    // tables open in it. In the same way keys and clock stand before ui, which is built from them.
    QTemporaryDir dir;
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    std::unique_ptr<core::RunState> rs;
};

TEST_F(PrintTextFormsTest, ParamsCWritesFormatsAsTypedAndTheTitleAtExit) {
    dbf::WorkArea& params = pendingParams();
    // The script has to be registered before paramsc is called below, because it plays the user's
    // part while that form is shown.
    ui.onForm(QStringLiteral("paramsc"), [&](ui::Form& form) {
        auto& f = dynamic_cast<ParamsCForm&>(form);
        EXPECT_FALSE(f.decoration().closeBox);
        EXPECT_EQ(f.heading->text(), QStringLiteral("Standard Customer Data Format"));
        // The stored title is " Pledgor/Seller" with a blank in front; the box leaves that first
        // character out.
        EXPECT_EQ(f.titleBox->text(), QStringLiteral("Pledgor/Seller"));
        EXPECT_TRUE(f.guide->isReadOnly());
        EXPECT_TRUE(f.guide->toPlainText().contains(QStringLiteral("_30_")));
        f.formatEdit->setPlainText(QStringLiteral("Std _27_"));
        EXPECT_EQ(stored("Void", "TITLE_STR"), "Std _27_");  // written while typing
        // The standard format lives in the Void row. Ticking the box shows the type choice and
        // moves the editor to the Sale row, so later typing no longer changes the standard text.
        f.nonStandardBox->setChecked(true);
        EXPECT_FALSE(f.typeChoice->isHidden());
        EXPECT_EQ(f.heading->text(), QStringLiteral("Sale Customer Data Format"));
        f.typeChoice->setCurrentIndex(3);
        EXPECT_EQ(f.heading->text(), QStringLiteral("LaPmt Customer Data Format"));
        f.formatEdit->setPlainText(QStringLiteral("LaPmt _26_"));
        f.typeChoice->setCurrentIndex(0);
        f.formatEdit->clear();  // Sale then uses the standard format
        // Here index 6 is PrPmt and index 7 is Redeem; the next test finds them the other way
        // round in ParamsF.
        f.typeChoice->setCurrentIndex(6);
        EXPECT_EQ(f.shownRow(), "PrPmt ");
        f.typeChoice->setCurrentIndex(7);
        EXPECT_EQ(f.shownRow(), "Redeem");
        // Back to the Void row, so the title typed next belongs to the standard customer data.
        f.nonStandardBox->setChecked(false);
        EXPECT_TRUE(f.typeChoice->isHidden());
        EXPECT_EQ(f.shownRow(), "Void  ");
        f.titleBox->setText(QStringLiteral("Pledgor"));
        EXPECT_EQ(stored("Void", "TRXNAME"), padded(" Pledgor/Seller"));  // not before Exit
        f.helpButton->click();
        f.exitButton->click();
    });
    // The caller owns the form that paramsc returns; the unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<ParamsCForm> form(paramsc(*rs, params));
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(stored("LaPmt", "TITLE_STR"), "LaPmt _26_");
    // An emptied format is stored as empty text; the standard text is not copied into the Sale
    // row.
    EXPECT_EQ(stored("Sale", "TITLE_STR"), "");
    // The first character (the summary frame) stays in front of the typed title.
    EXPECT_EQ(stored("Void", "TRXNAME"), padded(" Pledgor"));
    EXPECT_TRUE(ui.transcript()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("InventoryParams.htm#CustParams")));
    EXPECT_EQ(db.area("PARAMS")->recno(), 1u);  // the pending edit's row kept
}

TEST_F(PrintTextFormsTest, ChoicesSevenAndEightAreSwappedInParamsF) {
    ui.onForm(QStringLiteral("paramsf"), [&](ui::Form& form) {
        auto& f = dynamic_cast<ParamsFForm&>(form);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Invoce/Bill parameters"));
        EXPECT_EQ(f.shownRow(), "Sale  ");
        EXPECT_EQ(f.typeChoice->itemText(6), QStringLiteral("PawnRedeem"));
        EXPECT_EQ(f.typeChoice->itemText(7), QStringLiteral("Principal Payment"));
        // Follows index 6 through to the table: the caption is PawnRedeem, the row shown is
        // Redeem, and the typed text must arrive in that row's BVALUE_STR.
        f.typeChoice->setCurrentIndex(6);
        EXPECT_EQ(f.shownRow(), "Redeem");
        f.formatEdit->setPlainText(QStringLiteral("Redeemed _SC05_"));
        f.typeChoice->setCurrentIndex(7);
        EXPECT_EQ(f.shownRow(), "PrPmt ");
        f.helpButton->click();
        f.exitButton->click();
    });
    paramsf(*rs);
    EXPECT_EQ(stored("Redeem", "BVALUE_STR"), "Redeemed _SC05_");
    EXPECT_TRUE(ui.transcript()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("InventoryParams.htm#SummaryCodes")));
    // The address tells the two lists apart, which works because both functions return a reference
    // to the same list on each call.
    for (const auto* choices : {&customerAndTitleChoices(), &summaryChoices()}) {
        EXPECT_STREQ((*choices)[6].row, choices == &summaryChoices() ? "Redeem" : "PrPmt ");
        EXPECT_STREQ((*choices)[7].row, choices == &summaryChoices() ? "PrPmt " : "Redeem");
    }
}

TEST_F(PrintTextFormsTest, ParamsIWritesTitlesFootersAndCopiesAndAnEmptiedLegalTitle) {
    ui.onForm(QStringLiteral("paramsi"), [&](ui::Form& form) {
        auto& f = dynamic_cast<ParamsIForm&>(form);
        EXPECT_EQ(f.legalTitleBox->text(), QStringLiteral("Licensed Pawnbroker"));
        EXPECT_EQ(f.copiesCaption->text(), QStringLiteral("copie(s) for \"Sale\""));
        f.typeChoice->setCurrentIndex(6);
        EXPECT_EQ(f.shownRow(), "PrPmt ");
        EXPECT_EQ(f.copiesCaption->text(), QStringLiteral("copies for PrPmt "));
        // Index 9 is the Refund row, where the copies, footer and title are looked up after Exit.
        f.typeChoice->setCurrentIndex(9);
        // Zero copies is a valid choice and must be stored as 0, not raised to 1.
        f.copiesBox->setValue(0);
        f.footerEdit->setPlainText(QStringLiteral("No refunds after 7 days"));
        f.titleBox->setText(QString());
        f.titleBox->insert(QStringLiteral(" REFUND SLIP"));  // typed
        f.legalTitleBox->clear();
        f.helpButton->click();
        f.exitButton->click();
    });
    paramsi(*rs);
    EXPECT_EQ(stored("Refund", "COPIES"), "0");
    EXPECT_EQ(stored("Refund", "TRX_FNOTE"), "No refunds after 7 days");
    // Typing " REFUND SLIP" stores exactly one leading blank. This box holds the first character
    // itself, unlike the ParamsC box, which keeps it out of sight.
    EXPECT_EQ(stored("Refund", "TRXNAME"), padded(" REFUND SLIP"));
    // The legal title is the TRXNAME of the X-defs row, and clearing the box stores a field of
    // blanks.
    EXPECT_EQ(stored("X-defs", "TRXNAME"), padded(""));
    EXPECT_TRUE(ui.transcript()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("InventoryParams.htm#TitlesLegalsPrint")));
}

TEST_F(PrintTextFormsTest, CancelOfTheParametersFormUndoesLetterAndBitTwelveNotThePrintTexts) {
    // The reverted pass must come first. It leaves the flag clear and the old letter in place,
    // which is what the scripts expect to find when the second pass opens the forms; after a
    // commit those checks would fail.
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "committed" : "reverted");
        dbf::WorkArea& params = pendingParams();
        ui.onForm(QStringLiteral("paramsc"), [&](ui::Form& form) {
            auto& f = dynamic_cast<ParamsCForm&>(form);
            EXPECT_FALSE(f.shortColoursBox->isChecked());
            f.shortColoursBox->setChecked(true);
            // This goes straight to TRXPARAM, outside the buffered PARAMS row, so neither revert
            // nor commit affects it.
            f.formatEdit->setPlainText(QStringLiteral("Kept _27_"));
            f.exitButton->click();
        });
        ui.onForm(QStringLiteral("paramsl"), [&](ui::Form& form) {
            auto& f = dynamic_cast<ParamsLForm&>(form);
            EXPECT_TRUE(f.decoration().closeBox);
            EXPECT_EQ(f.letterEdit->toPlainText(), QStringLiteral("Old letter"));
            f.letterEdit->setPlainText(QStringLiteral("Dear _Fname_,"));
            f.helpButton->click();
            f.okButton->click();
        });
        // Both forms write into the same buffered row, so a single commit or revert decides over
        // the flag and the letter together.
        std::unique_ptr<ParamsCForm> c(paramsc(*rs, params));
        std::unique_ptr<ParamsLForm> l(paramsl(*rs, params));
        // The bit is already set in the buffered row in both passes, before the outcome is
        // decided.
        EXPECT_TRUE(core::CBit(kBit12, params.field("FLAGS")->bytes()));
        if (confirmed) {
            ASSERT_TRUE(params.commit().ok());
        } else {
            params.revert();
        }
        // Buffering goes off once the edit is decided; pendingParams turns it on again for the
        // next pass.
        ASSERT_TRUE(params.setBuffering(dbf::Buffering::None).ok());
        dbf::Session other({folder()});
        auto fresh = other.open("PARAMS");
        ASSERT_TRUE(fresh.ok());
        ASSERT_TRUE((*fresh)->goTop().ok());
        // The flag on disk must equal confirmed: clear after the revert, set after the commit.
        EXPECT_EQ(core::CBit(kBit12, (*fresh)->field("FLAGS")->bytes()), confirmed);
        EXPECT_EQ((*fresh)->field("WARNING")->bytes(), confirmed ? "Dear _Fname_," : "Old letter");
        // The same text is expected in both passes, because the format was written while typing.
        EXPECT_EQ(stored("Void", "TITLE_STR"), "Kept _27_");
        if (confirmed) break;
    }
    EXPECT_TRUE(ui.transcript()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("InventoryParams.htm#OverdueLetters")));
}

}  // namespace
}  // namespace kelvora::config
