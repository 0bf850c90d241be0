// The workstation setup form over the demo shop: OK and Cancel with present and missing folders,
// the printers, the flag boxes and their next pawn/buy number, the camera album, the drive test.
#include "config/lsetup_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "config/image_drive.h"
#include "config/shop_print_flags.h"
#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/camera_album.h"
#include "core/gensel.h"
#include "core/record_fields.h"
#include "core/shop_folders.h"
#include "platform/print/printers.h"
#include "platform/ui/forwarding_ui.h"
#include "support/demo_shop.h"
#include "support/fault_env.h"
#include "support/session_rows.h"

namespace kelvora::config {
namespace {

using ui::Interaction;

const QString kInvalid = QStringLiteral("Invalid Server or Photo directory selected");
const QString kNotice = QStringLiteral("Notice");
const QString kDefault = QStringLiteral("Windows default printer");
const QString kAlbumTitle = QStringLiteral("CAMera SOFTware Save-As method.");
const QString kAlbumQuestion = QStringLiteral(
    "Some CAMera SOFTware save an extra copy of each photo in its 'Album'.\n"
    "If you know the camera album directory, do you want Kelvora to erase\n"
    "those extra copies, each time, to prevent disk use bulge?");

class Lsetup : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(shop.open());
        ASSERT_TRUE(local().goTop().ok());
        ASSERT_TRUE(params().goTop().ok());
    }

    [[nodiscard]] QString folder(const char* name) const {
        return shop.root.filePath(QLatin1String(name)) + QLatin1Char('/');
    }
    void setLocal(const char* field, const QString& value) {
        const dbf::Status written =
            local().replace(field, dbf::Value::character(value.toStdString()));
        ASSERT_TRUE(written.ok()) << written.message();
    }
    dbf::WorkArea& local() { return *shop.db.area("LOCAL"); }
    dbf::WorkArea& params() { return *shop.db.area("PARAMS"); }

    // A field as stored on disk, read by a session of its own.
    QString stored(const QString& folder, const char* table, const char* field) {
        dbf::Session other({folder.toStdString()});
        auto area = other.open(table);
        EXPECT_TRUE(area.ok());
        if (!area || !(*area)->goTop().ok()) return {};
        const dbf::Value value = core::fieldOf(**area, field);
        if (value.type() == dbf::ValueType::Numeric) return QString::number(value.number());
        return QString::fromStdString(core::textOf(**area, field));
    }
    QString storedLocal(const char* field) { return stored(shop.program, "LOCAL", field); }
    QString storedParams(const char* field) { return stored(shop.data, "PARAMS", field); }
    bool storedBit(ParamsFlag flag) {
        dbf::Session other({shop.data.toStdString()});
        auto area = other.open("PARAMS");
        EXPECT_TRUE(area.ok() && (*area)->goTop().ok());
        return area && core::CBit(static_cast<int>(flag), core::rawTextOf(**area, "FLAGS"));
    }

    // TrxPBnum with the numbers 1 to `highest`, as the bill step leaves it.
    void numbersUpTo(int highest) {
        const core::TableDefinition def{"TRXPBNUM",
                                        {{"TRX_NO", 'C', 6, 0}, {"PAWNBUY_NO", 'N', 10, 0}},
                                        {{"trx_no", "trx_no", "", dbf::CdxTagKind::None},
                                         {"pawnbuy_no", "pawnbuy_no", "", dbf::CdxTagKind::None}},
                                        core::TableHome::DataFolder};
        ASSERT_TRUE(core::createTable(shop.data, def).ok());
        dbf::WorkArea& numbers = testing::openArea(shop.db, "TRXPBNUM");
        // Out of order, so only the tag finds the highest.
        for (int n = highest; n >= 1; n -= std::max(1, highest / 5))
            testing::appendRowWith(numbers, {{"PAWNBUY_NO", dbf::Value::number(n)}});
        testing::appendRowWith(numbers, {{"PAWNBUY_NO", dbf::Value::number(1)}});
        ASSERT_TRUE(shop.db.close("TRXPBNUM").ok());
    }
    void setPawnBuyNo(int n) {
        ASSERT_TRUE(params().replace("PAWNBUY_NO", dbf::Value::number(n)).ok());
    }

    // Runs the form; `play` acts as the person and must close it.
    void run(const std::function<void(LsetupForm&)>& play, const QString& message = {}) {
        bool ran = false;
        shop.ui.onForm(QStringLiteral("lsetup"), [&](ui::Form& f) {
            ran = true;
            play(static_cast<LsetupForm&>(f));
        });
        lsetup(shop.rs, printers, message);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(shop.ui.verifyDone());
    }

    testing::DemoShopRun shop;
    print::FixedPrinterCatalog printers{{QStringLiteral("Front"), QStringLiteral("Back")},
                                        QStringLiteral("Front")};
};

enum class Images { Present, Missing, Empty };

struct FinishCase {
    const char* what;
    bool dataPresent;
    Images images;
    bool ok;
    bool closes;
};

class LsetupFinish : public Lsetup, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(LsetupFinish, ClosesOnlyWithBothFoldersAndSavesOnlyOnOk) {
    const FinishCase& c = GetParam();
    const QString data = c.dataPresent ? shop.data + QLatin1Char('/') : folder("gone");
    const QString images = c.images == Images::Empty ? QString() : folder("pictures");
    if (c.images == Images::Present) {
        ASSERT_TRUE(QDir().mkpath(images));
    }
    setLocal("SYSPATH", data);
    setLocal("PICT_PATH", images);
    if (!c.closes) shop.ui.expectBox(kInvalid, kNotice);
    bool closed = false;
    run([&](LsetupForm& f) {
        f.stationBox->setValue(7);
        (c.ok ? f.okButton : f.cancelButton)->click();
        closed = f.isClosed();
        if (!closed) f.done(0);
    });
    EXPECT_EQ(closed, c.closes);
    if (c.images != Images::Empty) {
        EXPECT_TRUE(QDir(images).exists());
    }
    EXPECT_EQ(storedLocal("STATION_NO"),
              c.closes && c.ok ? QStringLiteral("7") : QStringLiteral("1"));
    EXPECT_EQ(local().buffering(), dbf::Buffering::None);
    EXPECT_FALSE(local().hasPendingChanges());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LsetupFinish,
    ::testing::Values(FinishCase{"present_ok", true, Images::Present, true, true},
                      FinishCase{"present_cancel", true, Images::Present, false, true},
                      FinishCase{"imagesMissing_ok", true, Images::Missing, true, true},
                      FinishCase{"imagesMissing_cancel", true, Images::Missing, false, true},
                      FinishCase{"imagesEmpty_ok", true, Images::Empty, true, false},
                      FinishCase{"imagesEmpty_cancel", true, Images::Empty, false, false},
                      FinishCase{"dataMissing_ok", false, Images::Present, true, false},
                      FinishCase{"dataMissing_cancel", false, Images::Missing, false, false},
                      FinishCase{"bothMissingOrEmpty_ok", false, Images::Empty, true, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Lsetup, FirstRunOkAtOnceKeepsTheProgramFolderAndMakesItsImages) {
    const QString program = shop.program + QLatin1Char('/');
    setLocal("SYSPATH", program);
    setLocal("PICT_PATH", program + QStringLiteral("IMAGES/"));
    ASSERT_TRUE(QDir(program + QStringLiteral("IMAGES")).removeRecursively());
    run(
        [&](LsetupForm& f) {
            EXPECT_EQ(f.messageLabel->text(), QStringLiteral("hint"));
            f.okButton->click();
            EXPECT_TRUE(f.isClosed());
        },
        QStringLiteral("hint"));
    EXPECT_EQ(storedLocal("SYSPATH"), program);
    EXPECT_EQ(storedLocal("PICT_PATH"), program + QStringLiteral("IMAGES/"));
    EXPECT_TRUE(QDir(program + QStringLiteral("IMAGES")).exists());
}

TEST_F(Lsetup, AFailedWriteIsReportedLeavesLocalAsItWasAndKeepsTheFormOpen) {
    static testing::FaultEnv faults;  // outlives the tables opened meanwhile
    faults.watch("LOCAL.");
    const dbf::ScopedEnv installed(faults);
    ASSERT_TRUE(shop.db.close("LOCAL").ok());
    ASSERT_TRUE(testing::openArea(shop.db, "LOCAL").goTop().ok());  // written through `faults`
    shop.ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
    run([&](LsetupForm& f) {
        f.stationBox->setValue(7);
        faults.failAt(1, true);
        f.okButton->click();
        EXPECT_TRUE(faults.failed());
        EXPECT_FALSE(f.isClosed());
        EXPECT_EQ(f.stationBox->value(), 1);
        faults.failAt(0);
        f.okButton->click();
        EXPECT_TRUE(f.isClosed());
    });
    EXPECT_EQ(storedLocal("STATION_NO"), QStringLiteral("1"));
}

TEST_F(Lsetup, PickedFoldersAreStoredAndACancelledDialogChangesNothing) {
    ASSERT_TRUE(QDir().mkpath(folder("pics")));
    const QString before = storedLocal("SYSPATH");
    shop.ui.expectDialog(Interaction::PickFolder, QStringLiteral("Server Directory?"), std::nullopt)
        .expectDialog(Interaction::PickFolder, QStringLiteral("Server Directory?"),
                      shop.root.filePath(QStringLiteral("new-pics")))
        .expectDialog(Interaction::PickFolder, QStringLiteral("Server Directory?"),
                      shop.root.filePath(QStringLiteral("elsewhere")))
        .expectBox(QStringLiteral("Stored images must be on same drive as Server data directory."),
                   kNotice);
    run([&](LsetupForm& f) {
        f.volumeOf = [](const QString& folder) {
            return folder.contains(QLatin1String("elsewhere")) ? QStringLiteral("usb")
                                                               : QStringLiteral("disk");
        };
        f.dataSelect->click();
        EXPECT_EQ(f.dataFolderBox->text(), before);
        f.imageSelect->click();
        EXPECT_EQ(f.imageFolderBox->text(), folder("new-pics"));
        f.imageSelect->click();  // another volume: refused
        EXPECT_EQ(f.imageFolderBox->text(), folder("new-pics"));
        f.okButton->click();
    });
    EXPECT_EQ(storedLocal("SYSPATH"), before);
    EXPECT_EQ(storedLocal("PICT_PATH"), folder("new-pics"));
    EXPECT_TRUE(QDir(folder("new-pics")).exists());
    EXPECT_FALSE(QDir(folder("elsewhere")).exists());
}

TEST_F(Lsetup, EachPrinterDefaultSelectedOrLeftAloneWhenTheDialogIsCancelled) {
    const char* fields[] = {"INV_PRT", "REP_PRT", "LBL_PRT", "PB_PRT"};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(fields[p]);
        setLocal(fields[p], QStringLiteral("Old"));
        shop.ui
            .expectDialog(Interaction::PickPrinter, QStringLiteral("Select Printer"),
                          QStringLiteral("Back"))
            .expectDialog(Interaction::PickPrinter, QStringLiteral("Select Printer"), std::nullopt);
        run([&](LsetupForm& f) {
            const PrinterChoice& c = f.printerChoices[static_cast<size_t>(p)];
            EXPECT_FALSE(c.useDefault->isChecked());
            c.useDefault->click();
            EXPECT_EQ(c.name->text(), kDefault);
            EXPECT_TRUE(c.useDefault->isChecked());
            c.select->click();
            EXPECT_EQ(c.name->text(), QStringLiteral("Back"));
            EXPECT_FALSE(c.useDefault->isChecked());
            EXPECT_FALSE(c.select->isChecked());
            c.select->click();  // cancelled
            EXPECT_EQ(c.name->text(), QStringLiteral("Back"));
            EXPECT_FALSE(c.useDefault->isChecked());
            EXPECT_FALSE(c.select->isChecked());
            f.okButton->click();
        });
        EXPECT_EQ(storedLocal(fields[p]), QStringLiteral("Back"));
    }
}

TEST_F(Lsetup, SeparatePawnBuyPrinterBoxStoresDefaultOrNothing) {
    setLocal("PB_PRT", QString());
    run([&](LsetupForm& f) {
        const PrinterChoice& c = f.printerChoices[LsetupForm::PawnBuy];
        EXPECT_FALSE(f.separatePawnBuy->isChecked());
        EXPECT_TRUE(c.name->isHidden());
        f.separatePawnBuy->click();
        EXPECT_FALSE(c.name->isHidden());
        EXPECT_EQ(c.name->text(), kDefault);
        EXPECT_TRUE(c.useDefault->isChecked());
        f.okButton->click();
    });
    EXPECT_EQ(storedLocal("PB_PRT"), kDefault);
    run([&](LsetupForm& f) {
        EXPECT_TRUE(f.separatePawnBuy->isChecked());
        f.separatePawnBuy->click();
        f.okButton->click();
    });
    EXPECT_EQ(storedLocal("PB_PRT"), QString());
}

TEST_F(Lsetup, CancelKeepsTheFlagsTheNextNumberAndTheAlbumFile) {
    numbersUpTo(517);
    const QString album = shop.root.filePath(QStringLiteral("Album"));
    shop.ui.expectBox(kAlbumQuestion, kAlbumTitle, ui::Button::Yes);
    shop.ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& g) {
        ASSERT_TRUE(shop.db.area("InputCursor")
                        ->replace("ENTRY", dbf::Value::character(album.toStdString()))
                        .ok());
        g.findChild<QPushButton*>(QStringLiteral("Select"))->click();
    });
    run([&](LsetupForm& f) {
        f.stationBox->setValue(9);
        f.receiptPrinter->click();
        f.extraNumbers->click();
        EXPECT_EQ(f.extraNumbers->text(),
                  QStringLiteral("Use extra sequential Pawn/Buy numbers (next value is 518)"));
        EXPECT_TRUE(f.dErase->isHidden());
        f.photoMethodPicked(0);
        EXPECT_FALSE(f.dErase->isHidden());
        f.dErase->click();
        f.cancelButton->click();
    });
    EXPECT_TRUE(storedBit(ParamsFlag::SmallReceiptPrinter));
    EXPECT_TRUE(storedBit(ParamsFlag::ExtraPawnBuyNumbers));
    EXPECT_EQ(storedParams("PAWNBUY_NO"), QStringLiteral("518"));
    EXPECT_EQ(core::readAlbumFile(shop.program), album + QStringLiteral("/*.JPG"));
    EXPECT_EQ(storedLocal("STATION_NO"), QStringLiteral("1"));
    EXPECT_EQ(shop.db.area("InputCursor"), nullptr);
}

TEST_F(Lsetup, CameraAlbumNoErasesYesThenCancelKeepsARefusedFolderIsNotStored) {
    ASSERT_TRUE(core::writeAlbumFile(shop.program, QStringLiteral("/x/Album/*.JPG")).ok());
    std::optional<QString> typed;
    shop.ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& g) {
        EXPECT_EQ(QString::fromStdString(core::textOf(*shop.db.area("InputCursor"), "ENTRY")),
                  QStringLiteral("/x/Album/"));
        if (typed) {
            ASSERT_TRUE(shop.db.area("InputCursor")
                            ->replace("ENTRY", dbf::Value::character(typed->toStdString()))
                            .ok());
        }
        g.findChild<QPushButton*>(typed ? QStringLiteral("Select") : QStringLiteral("Exit"))
            ->click();
    });
    shop.ui.expectBox(kAlbumQuestion, kAlbumTitle, ui::Button::Yes)
        .expectBox(kAlbumQuestion, kAlbumTitle, ui::Button::Yes)
        .expectBox(QStringLiteral("This folder cannot be the camera album directory."), kNotice)
        .expectBox(kAlbumQuestion, kAlbumTitle, ui::Button::No);
    run([&](LsetupForm& f) {
        f.photoMethodPicked(1);
        EXPECT_TRUE(f.dErase->isHidden());
        f.photoMethodPicked(0);
        f.dErase->click();  // Yes, then Cancel
        EXPECT_EQ(core::readAlbumFile(shop.program), QStringLiteral("/x/Album/*.JPG"));
        typed = shop.data;
        f.dErase->click();  // Yes, the data folder
        EXPECT_EQ(core::readAlbumFile(shop.program), QStringLiteral("/x/Album/*.JPG"));
        f.dErase->click();  // No
        EXPECT_EQ(core::readAlbumFile(shop.program), std::nullopt);
        f.okButton->click();
    });
    EXPECT_EQ(storedLocal("PHOTOGET"), QStringLiteral("CAMSOFT"));
}

TEST_F(Lsetup, WithoutTheShopRecordTheFlagBoxesAreDisabled) {
    ASSERT_TRUE(shop.db.close("PARAMS").ok());
    run([&](LsetupForm& f) {
        EXPECT_FALSE(f.extraNumbers->isEnabled());
        EXPECT_FALSE(f.receiptPrinter->isEnabled());
        f.okButton->click();
    });
}

TEST_F(Lsetup, InvoicePrinterQuestionMarkExplains) {
    shop.ui.expectBox(QStringLiteral("Prints all Sales, LayAways, PawnPayments/Redeems\n(AND "
                                     "Pawn/Buy unless 'Use Separate Pawn/Buy Printer' is checked "
                                     "below)"),
                      QStringLiteral("Invoice Printer"));
    run([&](LsetupForm& f) {
        f.invoiceHelp->click();
        f.cancelButton->click();
    });
}

// The next extra number.
TEST_F(Lsetup, NextNumberFollowsTrxPbNumWithoutAsking) {
    numbersUpTo(517);
    EXPECT_EQ(setExtraPawnBuyNumbers(shop.rs, true), 518);
    EXPECT_TRUE(storedBit(ParamsFlag::ExtraPawnBuyNumbers));
    EXPECT_TRUE(shop.ui.verifyDone());
}

TEST_F(Lsetup, UntickAndTickTakesTrxPbNumAgainWhateverWasStoredMeanwhile) {
    numbersUpTo(517);
    EXPECT_EQ(setExtraPawnBuyNumbers(shop.rs, true), 518);
    EXPECT_EQ(setExtraPawnBuyNumbers(shop.rs, false), 518);
    EXPECT_FALSE(storedBit(ParamsFlag::ExtraPawnBuyNumbers));
    setPawnBuyNo(900);  // as Alt+5 stores it
    EXPECT_EQ(setExtraPawnBuyNumbers(shop.rs, true), 518);
}

TEST_F(Lsetup, NextNumberBelowTwoIsAskedFor) {
    struct Case {
        std::optional<QString> answer;
        long long taken;
    };
    const Case cases[] = {
        {std::nullopt, 1},         {QStringLiteral(""), 1},      {QStringLiteral("abc"), 1},
        {QStringLiteral("-5"), 1}, {QStringLiteral("12.6"), 13}, {QStringLiteral(" 40 "), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("cancelled")).toStdString());
        setPawnBuyNo(0);
        shop.ui.expectInput(QStringLiteral("Pawn/Buy No's starting value"),
                            QStringLiteral("Please enter next PawnBuy number value!"), c.answer);
        EXPECT_EQ(setExtraPawnBuyNumbers(shop.rs, true), c.taken);
        EXPECT_EQ(storedParams("PAWNBUY_NO"), QString::number(c.taken));
        EXPECT_TRUE(shop.ui.verifyDone());
    }
}

// While the box waits another station stores a number of its own (its Alt+5); no lock is held
// meanwhile, and the number found under the lock wins over the answer.
class NumberedMeanwhile final : public ui::ForwardingUi {
  public:
    NumberedMeanwhile(ui::Ui& inner, QString data) : ForwardingUi(inner), data_(std::move(data)) {}
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& proposed) override {
        dbf::Session other({data_.toStdString()});
        auto params = other.open("PARAMS");
        EXPECT_TRUE(params.ok() && (*params)->goTop().ok());
        EXPECT_TRUE((*params)->lockRecord(dbf::LockWait::OneTry).ok());  // nobody holds it
        EXPECT_TRUE((*params)->replace("PAWNBUY_NO", dbf::Value::number(50)).ok());
        (*params)->unlockAll();
        return ForwardingUi::inputBox(title, prompt, proposed);
    }

  private:
    QString data_;
};

TEST_F(Lsetup, AnswerGivesWayToANumberAnotherStationStoredMeanwhile) {
    setPawnBuyNo(0);
    shop.ui.expectInput(QStringLiteral("Pawn/Buy No's starting value"),
                        QStringLiteral("Please enter next PawnBuy number value!"),
                        QStringLiteral("7"));
    NumberedMeanwhile ui(shop.ui, shop.data);
    core::RunState rs{ui, shop.clock, shop.db};
    rs.catalog = shop.rs.catalog;
    rs.datapath = shop.rs.datapath;
    rs.localpath = shop.rs.localpath;
    EXPECT_EQ(setExtraPawnBuyNumbers(rs, true), 50);
    EXPECT_EQ(storedParams("PAWNBUY_NO"), QStringLiteral("50"));
    EXPECT_TRUE(shop.ui.verifyDone());
}

TEST(ImageDrive, DriveLettersComparedByTheirFirstTwoCharactersVolumesByTheLookup) {
    struct Case {
        const char* data;
        const char* images;
        bool same;
    };
    const Case cases[] = {
        {"D:\\DATA\\", "E:\\PICS\\", false},
        {"D:\\DATA\\", "d:\\pics\\", true},
        {"\\\\server1\\data\\", "\\\\server2\\pics\\", true},
        {"/srv/data/", "/srv/pics/", true},
        {"/srv/data/", "/media/usb/pics/", false},
    };
    const VolumeOf volumes = [](const QString& folder) {
        return folder.startsWith(QLatin1String("/media/usb")) ? QStringLiteral("usb")
                                                              : QStringLiteral("root");
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameDrive(QLatin1String(c.data), QLatin1String(c.images), volumes), c.same)
            << c.data << " " << c.images;
    // A folder not made yet is on its parent's volume.
    EXPECT_EQ(mountedVolume(QDir::tempPath() + QStringLiteral("/not-made-yet/x")),
              mountedVolume(QDir::tempPath()));
}

}  // namespace
}  // namespace kelvora::config
