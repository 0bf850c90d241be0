// The customer entry form and its program: the duplicate warning through Save, the field rules,
// the hooks, the photo and fingerprint files, the edit's write-back and recount, and the card.

#include "records/customer_entry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <fstream>

#include "core/named_values.h"
#include "customer_fixture.h"
#include "platform/ui/date_box.h"
#include "records/customer_register.h"
#include "records/dupvend_form.h"
#include "records/vndrset_form.h"
#include "records/vndrshow_form.h"
#include "support/fault_env.h"

namespace kelvora::records::test {
namespace {

class EntryTest : public CustomerFixture {
  protected:
    void entry(std::function<void(VndrSetForm&)> body) {
        s->ui.onForm(QStringLiteral("vndrset"),
                     [body](ui::Form& f) { body(dynamic_cast<VndrSetForm&>(f)); });
    }
    // Types a new SMITH JOHN with phone 555-1234 and saves.
    void typeSmith(VndrSetForm& form) {
        form.box("LNAME")->setText(QStringLiteral("smith"));
        form.box("FNAME")->setText(QStringLiteral("john"));
        form.box("ADDRESS1")->setText(QStringLiteral("12 Main St"));
        form.box("CITY")->setText(QStringLiteral("Springfield"));
        form.box("PHONE_NO1")->setText(QStringLiteral("555-1234"));
        form.box("ID1")->setText(QStringLiteral("DL 1234"));
    }
    // The photo seam takes a picture; the fingerprint hook captures one.
    void cameraAndReader() {
        s->rs.hooks.videoget = [](core::RunState&, const QString& path) {
            touch(path, "photo");
            return true;
        };
        writeHook(program(1), "fingerprint",
                  "p=$(sed 's/.*\"path\": *\"\\([^\"]*\\)\".*/\\1/')\n"
                  "printf gif > \"$p\"\ncp \"$p\" \"$(dirname \"$p\")/FingerPrint.bmp\"\n"
                  "echo '{\"result\": true, \"cfpno\": \"07\"}'");
    }
    QStringList photoFiles() const {
        return QDir(QString::fromStdString(photos())).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(EntryTest, DuplicateWarningThroughSave) {
    // Two suspects for the same typed entry: 150 shares just the last name and phone, while 151
    // matches every typed field and also holds a weight that the form never types. The weight
    // later shows that the old record was loaded.
    addVendor({{"VEND_NO", num(150)},
               {"LNAME", text("SMITH")},
               {"FNAME", text("JANE")},
               {"PHONE_NO1", text("555-1234")}});
    addVendor({{"VEND_NO", num(151)},
               {"LNAME", text("SMITH")},
               {"FNAME", text("JOHN")},
               {"ADDRESS1", text("12 MAIN ST")},
               {"CITY", text("SPRINGFIELD")},
               {"PHONE_NO1", text("555-1234")},
               {"ID1", text("DL 1234")},
               {"WEIGHT", num(180)}});
    cameraAndReader();
    // Files that 151 already owns. Save has to overwrite the photo and drop the print with code
    // 00, or the customer would end up with two prints.
    touch(photoPath("C151.JPG"), "old");
    touch(photoPath("F15100.gif"), "old");
    entry([&](VndrSetForm& form) {
        typeSmith(form);
        form.pressPhotoGet();
        form.pressPrintGet();
        EXPECT_TRUE(form.photoEraseShown());
        EXPECT_TRUE(form.printEraseShown());
        form.pressSave();
    });
    // One answer per warning, in the order the suspects appear: 0 presses Use New for JANE, and
    // any other value presses Use Previous for JOHN.
    std::vector<int> answers = {0, 151};
    QStringList lines;
    // This one handler serves both warnings. Each adds two lines, the typed entry and then the
    // suspect, so indexes 1 and 3 are the suspects and 0 and 2 the entry.
    s->ui.onForm(QStringLiteral("DUPVend"), [&](ui::Form& f) {
        auto& warning = dynamic_cast<DupVendForm&>(f);
        EXPECT_EQ(warning.windowTitle(), QStringLiteral("Possible Duplicate Warning"));
        lines << warning.newEntryLine() << warning.previousLine();
        if (answers.front() == 0)
            warning.pressUseNew();
        else
            warning.pressUsePrevious();
        answers.erase(answers.begin());
    });
    // Choosing the previous record makes the call give that record's number, and the row count
    // below stays at 2 because nothing is appended.
    EXPECT_EQ(vndrset(s->rs, true), 151);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].toStdString(),
              " SMITH, JOHN - 12 MAIN ST, SPRINGFIELD - 555-1234 - DL 1234");
    // Blank fields keep their separators, which is why JANE's line has a lone comma and ends in a
    // dash and a space.
    EXPECT_EQ(lines[1].toStdString(), " SMITH, JANE - ,  - 555-1234 - ");
    EXPECT_EQ(lines[3].toStdString(),
              " SMITH, JOHN - 12 MAIN ST, SPRINGFIELD - 555-1234 - DL 1234");
    EXPECT_EQ(transactions::test::rowCount(data(), "VENDORS"), 2u);
    EXPECT_EQ(varNumber("VEND_NO"), 151);
    EXPECT_EQ(varNumber("WEIGHT"), 180);  // loaded from the previous record
    // The print was captured before the customer was known, yet it is filed under 151 with the
    // hook's code, and F15100.gif is gone.
    EXPECT_EQ(photoFiles().join(u' ').toStdString(), "C151.JPG F15107.gif");
    QFile photo(photoPath("C151.JPG"));
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), QByteArray("photo"));
    // The run's cfpno reads 00 after the call, although the hook answered 07 and the stored file
    // name carries 07.
    EXPECT_EQ(s->rs.trx.cfpno, "00");
    // All three hand-off files must be gone after Save, since their names are fixed and the next
    // entry would otherwise find them.
    EXPECT_FALSE(QFile::exists(tempPhotoPath()));
    EXPECT_FALSE(QFile::exists(tempFingerprintPath()));
    EXPECT_FALSE(QFile::exists(tempFingerprintView()));

    // "Use New Entry" on every suspect: one new row.
    entry([&](VndrSetForm& form) {
        typeSmith(form);
        form.pressSave();
    });
    // The typed entry still resembles both stored SMITHs, so the handler turns down each suspect
    // it is shown.
    s->ui.onForm(QStringLiteral("DUPVend"),
                 [](ui::Form& f) { dynamic_cast<DupVendForm&>(f).pressUseNew(); });
    // The new number follows the highest one in the table, 151 + 1. Two rows existed, so the new
    // one is record 3.
    EXPECT_EQ(vndrset(s->rs, true), 152);
    EXPECT_EQ(transactions::test::rowCount(data(), "VENDORS"), 3u);
    EXPECT_EQ(vendorText(3, "LNAME"), "SMITH");
    EXPECT_EQ(vendorText(3, "PHONE_NO1"), "555-1234");
}

TEST_F(EntryTest, SaveRefusalsAndExitOnly) {
    // Values left by the caller. After Exit Only, LNAME must be CALLER again despite the DOE typed
    // in the form, while VEND_NO becomes 0 to tell the caller that no customer was chosen.
    s->rs.vars.set("VEND_NO", num(77));
    s->rs.vars.set("LNAME", text("CALLER"));
    entry([&](VndrSetForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Customer or Vendor Data"));
        EXPECT_FALSE(form.activityShown());
        EXPECT_FALSE(form.scanShown());  // no DLscan hook
        // With no scan box to fill first, the cursor starts in the first name; the licence test
        // below shows it starting in SCAN when the hook exists.
        EXPECT_EQ(form.cursorBox(), form.box("FNAME"));
        EXPECT_FALSE(form.belowHundred()->isHidden());
        form.box("LNAME")->setText(QStringLiteral("DOE"));
        // A refused Save leaves the form open and puts the cursor in the offending box, so the
        // user can correct it and press Save again.
        form.box("SEX")->setText(QStringLiteral("X"));
        form.pressSave();
        EXPECT_FALSE(form.isClosed());
        EXPECT_EQ(form.cursorBox(), form.box("SEX"));
        form.box("SEX")->setText(QStringLiteral("f"));
        // Blanks alone do not count as a last name.
        form.box("LNAME")->setText(QStringLiteral("  "));
        s->ui.expectBox(QStringLiteral("Last name field reqired."), QStringLiteral("Notice"));
        form.pressSave();
        EXPECT_FALSE(form.isClosed());
        EXPECT_EQ(form.cursorBox(), form.box("LNAME"));
        // This test installs no fingerprint hook, so asking for a print ends in a notice and the
        // form stays usable.
        s->ui.expectBox(QStringLiteral("M2-S required fingerprint reader or software not setup."),
                        QStringLiteral("Notice"));
        form.pressPrintGet();
        form.pressExit();
    });
    EXPECT_EQ(vndrset(s->rs, true), 0);
    EXPECT_EQ(varNumber("VEND_NO"), 0);
    EXPECT_EQ(varText("LNAME"), "CALLER");
    EXPECT_TRUE(s->ui.transcript().join(u'\n').contains(QStringLiteral("beep")));
    EXPECT_EQ(transactions::test::rowCount(data(), "VENDORS"), 0u);
}

TEST_F(EntryTest, IdTipsAndAHouseNumber) {
    // 250 bytes go in and 200 come out: all 150 of the first letter and 50 of the second. The
    // stream is a temporary, so the file is closed and complete before the form reads it.
    std::ofstream(program(1) + "/ID1tip.txt") << std::string(150, 'a') << std::string(100, 'b');
    addVendor({{"VEND_NO", num(2)}, {"LNAME", text("HOUSE")}});
    entry([&](VndrSetForm& form) {
        form.idEntered(1);
        EXPECT_EQ(form.tipText(), QString(150, u'a') + QString(50, u'b'));  // 200 bytes
        // Leaving the box clears the tip; without that, the empty tip expected for the second box
        // would not prove that its file is missing.
        form.idLeft();
        EXPECT_EQ(form.tipText(), QString());
        form.idEntered(2);  // no ID2tip.txt
        EXPECT_EQ(form.tipText(), QString());
        form.box("LNAME")->setText(QStringLiteral("STORE"));
        form.box("ID1")->setText(QString(30, u'9'));
        // Asks for a number in the house range, which starts at 2. HOUSE holds 2, so STORE gets 3,
        // whereas an ordinary new customer in an empty register gets 100.
        form.belowHundred()->setChecked(true);
        form.pressSave();
    });
    EXPECT_EQ(vndrset(s->rs, true), 3);                     // 2 is taken
    // HOUSE is record 1, so the new row is record 2.
    EXPECT_EQ(vendorText(2, "ID1"), std::string(25, '9'));  // 30 typed, 25 kept
}

TEST_F(EntryTest, PostalProposalAndAgeWarning) {
    // Both rows share the postal code but the first has no city or state. The proposal has to come
    // from the second row, so a lookup that stopped at the first match would fill in blanks.
    addVendor({{"VEND_NO", num(100)}, {"LNAME", text("A")}, {"POSTAL_ZIP", text("12345")}});
    addVendor({{"VEND_NO", num(101)},
               {"LNAME", text("B")},
               {"POSTAL_ZIP", text("12345")},
               {"CITY", text("SPRINGFIELD")},
               {"STATE_PROV", text("IL")}});
    // The saved value is what postalEntered puts into the still empty box.
    core::SaveVal(s->rs, QStringLiteral("FreqPostCo"), text("12345"));
    entry([&](VndrSetForm& form) {
        form.postalEntered();
        EXPECT_EQ(form.box("POSTAL_ZIP")->text(), QStringLiteral("12345"));
        form.postalLeft();
        EXPECT_EQ(form.box("CITY")->text(), QStringLiteral("SPRINGFIELD"));
        EXPECT_EQ(form.box("STATE_PROV")->text(), QStringLiteral("IL"));
        // A city typed by hand must survive a visit to the postal box that changes nothing; the
        // lookup runs when the text differs from what it was on entry.
        form.box("CITY")->setText(QStringLiteral("MINE"));
        form.postalEntered();
        form.postalLeft();  // unchanged: nothing happens
        EXPECT_EQ(form.box("CITY")->text(), QStringLiteral("MINE"));
        form.postalEntered();
        form.box("POSTAL_ZIP")->setText(QStringLiteral("9"));
        form.postalLeft();  // none in the register: cleared
        EXPECT_EQ(form.box("CITY")->text(), QString());
        EXPECT_EQ(form.box("STATE_PROV")->text(), QString());

        // The two dates lie on either side of an eighteenth birthday for a current day of
        // 2026-12-21, the same day that is passed to underEighteen below. A box is announced just
        // for the first date.
        form.birthDate()->setDate(QDate(2008, 12, 22));  // 17 years 364 days
        s->ui.expectBox(QStringLiteral("Warning. This person is under 18 years old."),
                        QStringLiteral("Age Warning."), ui::Button::Ok, ui::box::kInformation);
        form.birthLeft();
        form.birthDate()->setDate(QDate(2008, 12, 21));  // exactly 18: no box
        form.birthLeft();
        form.pressExit();
    });
    EXPECT_EQ(vndrset(s->rs, true), 0);

    const QDate today(2026, 12, 21);
    // Someone born on 2008-12-22 turns 18 one day after today, and someone born on 2008-12-21
    // turns 18 today and no longer counts as under age. A null date gives no warning.
    EXPECT_TRUE(underEighteen(QDate(2008, 12, 22), today));
    EXPECT_FALSE(underEighteen(QDate(2008, 12, 21), today));
    EXPECT_FALSE(underEighteen(QDate(), today));
    // A leap-day birthday falls on 1 March in a common year. QDate::addYears would turn 29
    // February 2008 plus 18 years into 28 February 2026, and a test built on that would already
    // answer false on this day.
    EXPECT_TRUE(underEighteen(QDate(2008, 2, 29), QDate(2026, 2, 28)));
    EXPECT_FALSE(underEighteen(QDate(2008, 2, 29), QDate(2026, 3, 1)));
}

TEST_F(EntryTest, CodesHeightAndTheEditWriteBack) {
    // HEIGHT holds feet before the point and inches as two digits after it, so 5.11 is 5 feet 11
    // inches and not a decimal fraction of a foot. Hair 7 and eye 4 are stored codes that the form
    // shows under another entry, 8 - Unknown and 6 - Other.
    const uint32_t recno =
        addVendor({{"VEND_NO", num(150)},
                   {"LNAME", text("DOE")},
                   {"FNAME", text("JANE")},
                   {"HEIGHT", dbf::Value::fromDecimal(*dbf::Decimal::parse("5.11"))},
                   {"HAIR_CLR", num(7)},
                   {"EYE_CLR", num(4)},
                   {"ACTIVE", num(2)},
                   {"BUY_ONLY", num(3)},
                   {"LAST_TTYPE", text("Buy")}});
    // An edit works on the row VENDORS stands on, and addVendor puts the pointer back where it
    // was, so the test has to move there itself.
    ASSERT_TRUE(vendors().goTo(recno).ok());
    entry([&](VndrSetForm& form) {
        EXPECT_TRUE(form.activityShown());
        // The customer already has a number, so the choice of a number below one hundred is not
        // offered.
        EXPECT_TRUE(form.belowHundred()->isHidden());
        // ACTIVE 2 plus BUY_ONLY 3; the counts that were left blank add nothing.
        EXPECT_EQ(form.activity("TOTAL"), QStringLiteral("5"));
        EXPECT_EQ(form.box("FEET")->text(), QStringLiteral("5"));
        EXPECT_EQ(form.box("INCHES")->text(), QStringLiteral("11"));
        EXPECT_EQ(form.hairList()->currentText(), QStringLiteral("8 - Unknown"));
        EXPECT_EQ(form.eyeList()->currentText(), QStringLiteral("6 - Other"));
        EXPECT_EQ(form.raceList()->currentIndex(), -1);  // a blank race shows nothing
        form.eyeList()->setCurrentText(QStringLiteral("2 - Black"));
        form.hairList()->setCurrentText(QStringLiteral("3 - Blond"));
        form.raceList()->setCurrentText(QStringLiteral("Asian"));
        form.box("FEET")->setText(QStringLiteral("6"));
        // The inches need both digits: 6 feet 2 inches is stored as 6.02, while 6.20 would read
        // back as 20 inches.
        form.box("INCHES")->setText(QStringLiteral("02"));
        form.box("PHONE_NO1")->setText(QStringLiteral("555-0000"));
        form.pressSave();
    });
    EXPECT_EQ(vndrset(s->rs, false), 150);
    EXPECT_EQ(vendorText(recno, "PHONE_NO1"), "555-0000");
    EXPECT_EQ(vendorText(recno, "RACE"), "A");
    // vendorText returns the pointer to where it was, so the row is selected again for the direct
    // reads below and for the second edit.
    ASSERT_TRUE(vendors().goTo(recno).ok());
    EXPECT_EQ(core::numberOf(vendors(), "EYE_CLR"), 2);
    EXPECT_EQ(core::numberOf(vendors(), "HAIR_CLR"), 3);
    EXPECT_EQ(core::decimalOf(vendors(), "HEIGHT").text(2), "6.02");
    // Opens the same row again to see that the written codes turn back into the list texts that
    // were chosen.
    entry([&](VndrSetForm& form) {
        EXPECT_EQ(form.raceList()->currentText(), QStringLiteral("Asian"));
        EXPECT_EQ(form.hairList()->currentText(), QStringLiteral("3 - Blond"));
        form.raceList()->setCurrentText(QStringLiteral("Other"));
        form.pressExit();
    });
    EXPECT_EQ(vndrset(s->rs, false), 0);
    EXPECT_EQ(vendorText(recno, "RACE"), "A");  // Exit Only writes nothing

    // The number in front of the dash is the code. For race it is a letter, O for Other, but the
    // prompt Select gives a blank and not S, so an untouched list stores no race.
    EXPECT_EQ(numberCodeOf(QStringLiteral("2 - Black")), 2);
    EXPECT_EQ(raceCodeOf(QStringLiteral("Other")), 'O');
    EXPECT_EQ(raceCodeOf(QStringLiteral("Select")), ' ');
    // Splitting and joining are inverses: 5.11 gives 11 inches, and 5 with 11 gives 5.11 again.
    EXPECT_EQ(splitHeight(*dbf::Decimal::parse("5.11")).inches, 11);
    EXPECT_EQ(joinHeight(5, 11).text(2), "5.11");
}

// A colour never chosen stays unrecorded through a new entry and an edit (code 0 is Bald and
// Hazel); once chosen, code 0 is stored.
TEST_F(EntryTest, AColourNeverChosenStaysUnrecorded) {
    auto colours = [&](uint32_t recno) {
        EXPECT_TRUE(vendors().goTo(recno).ok());
        std::string out;
        for (const char* field : {"HAIR_CLR", "EYE_CLR"}) {
            auto blank = vendors().fieldIsBlank(field);
            EXPECT_TRUE(blank.ok());
            out += blank.ok() && *blank
                       ? std::string("-")
                       : std::to_string(static_cast<int>(core::numberOf(vendors(), field)));
        }
        return out;
    };
    entry([&](VndrSetForm& form) {
        typeSmith(form);
        form.pressSave();
    });
    const int number = vndrset(s->rs, true);
    ASSERT_NE(number, 0);
    auto recno = vendors().recordCount();
    ASSERT_TRUE(recno.ok());
    EXPECT_EQ(colours(*recno), "--");
    QStringList shown;
    entry([&](VndrSetForm& form) {
        shown << form.hairList()->currentText() << form.eyeList()->currentText();
        form.hairList()->setCurrentText(QStringLiteral("0 - Bald"));
        form.pressSave();
    });
    ASSERT_TRUE(vendors().goTo(*recno).ok());
    EXPECT_EQ(vndrset(s->rs, false), number);
    EXPECT_EQ(shown, (QStringList{QString(), QString()}));
    EXPECT_EQ(colours(*recno), "0-");
}

TEST_F(EntryTest, DriverLicenceScanFromTheProgramFolderOnly) {
    // In the data folder only: never run, so the scan box stays hidden.
    writeHook(data(), "DLscan", "echo '{\"lname\": \"EVIL\"}'");
    entry([&](VndrSetForm& form) {
        EXPECT_FALSE(form.scanShown());
        form.pressExit();
    });
    EXPECT_EQ(vndrset(s->rs, true), 0);

    // The script drains its input before answering, so the sender does not meet a closed pipe. The
    // reply mixes good values with a hair code of 12, outside 0 to 9, to show that one bad value
    // does not discard the rest.
    writeHook(
        program(1), "DLscan",
        "cat > /dev/null\necho '{\"fname\": \"john\", \"lname\": \"SMITH\", \"mi\": \"Q\", "
        "\"address1\": \"1 ELM\", \"zip\": \"12345\", \"state\": \"IL\", \"city\": \"SPRING\", "
        "\"dlexpire\": \"2030-01-01\", \"dlnumber\": \"S123\", \"dob\": \"1980-05-06\", "
        "\"sex\": \"M\", \"heightft\": 5, \"heightin\": 9, \"weight\": 170, \"eye\": 8, "
        "\"hair\": 12}'");
    entry([&](VndrSetForm& form) {
        EXPECT_TRUE(form.scanShown());
        EXPECT_EQ(form.cursorBox(), form.box("SCAN"));
        // Text without a percent sign is not taken as a licence scan: the cursor goes on to the
        // first name so the user can type the entry by hand.
        form.box("SCAN")->setText(QStringLiteral("no percent"));
        form.scanLeft();
        EXPECT_EQ(form.cursorBox(), form.box("FNAME"));
        form.box("SCAN")->setText(QStringLiteral("%ANSI 636000"));
        // Raised by the hair code 12 in the hook's reply, so it has to be announced before
        // scanLeft runs the hook.
        s->ui.expectWaitKey(
            QStringLiteral("Hair code error - value must be 0-9\rClick any "
                           "key/mouse to continue and enter correct value..."));
        form.scanLeft();
        EXPECT_FALSE(form.scanShown());
        // After a good scan the box disappears and the cursor goes to the phone, which the licence
        // reply does not supply.
        EXPECT_EQ(form.cursorBox(), form.box("PHONE_NO1"));
        EXPECT_EQ(form.box("LNAME")->text(), QStringLiteral("SMITH"));
        // Built from three parts: DL, the licence number and the expiry date.
        EXPECT_EQ(form.box("ID1")->text(), QStringLiteral("DL S123 2030-01-01"));
        EXPECT_EQ(form.box("FEET")->text(), QStringLiteral("5"));
        // Inches 9 are padded to two digits, which is what makes the stored height 5.09 and not
        // 5.90.
        EXPECT_EQ(form.box("INCHES")->text(), QStringLiteral("09"));
        EXPECT_EQ(form.eyeList()->currentText(), QStringLiteral("8 - Blue"));
        // The scanned hair code was refused, so the colour is picked by hand; the saved row must
        // hold this 1.
        form.hairList()->setCurrentText(QStringLiteral("1 - Brown"));
        form.pressSave();
    });
    // The register was empty, so the first ordinary customer gets 100, the lowest number outside
    // the house range.
    EXPECT_EQ(vndrset(s->rs, true), 100);
    const QString transcript = s->ui.transcript().join(u'\n');
    EXPECT_TRUE(transcript.contains(QStringLiteral("Invalid DL scan input")));
    EXPECT_TRUE(transcript.contains(QStringLiteral("Finished DL Scanning...")));
    ASSERT_TRUE(vendors().goTo(1).ok());
    EXPECT_EQ(core::textOf(vendors(), "FNAME"), "JOHN");
    EXPECT_EQ(core::decimalOf(vendors(), "HEIGHT").text(2), "5.09");
    EXPECT_EQ(core::numberOf(vendors(), "WEIGHT"), 170);
    EXPECT_EQ(core::numberOf(vendors(), "EYE_CLR"), 8);
    EXPECT_EQ(core::numberOf(vendors(), "HAIR_CLR"), 1);
}

// A photo that cannot be put in the photo folder is said once the customer is saved; the photo
// taken stays for another try and no part of it reaches the folder.
TEST_F(EntryTest, APhotoThatCannotBeStoredIsSaidAndKept) {
    cameraAndReader();
    entry([&](VndrSetForm& form) {
        form.box("LNAME")->setText(QStringLiteral("NEW"));
        form.pressPhotoGet();
        form.pressSave();
    });
    static kelvora::testing::FaultEnv faults;  // outlives the tables opened meanwhile
    faults.watch("/C100.JPG");
    faults.failAt(1, true);
    s->ui.expectBoxTitled(QStringLiteral("Notice"));
    {
        const dbf::ScopedEnv installed(faults);
        EXPECT_EQ(vndrset(s->rs, true), 100);
    }
    EXPECT_TRUE(faults.failed());
    EXPECT_TRUE(s->ui.verifyDone());
    EXPECT_TRUE(
        s->ui.transcript().join(u'\n').contains(QStringLiteral("The photo was not changed")));
    EXPECT_EQ(photoFiles(), QStringList());
    EXPECT_TRUE(QFile::exists(tempPhotoPath()));
    EXPECT_EQ(transactions::test::rowCount(data(), "VENDORS"), 1u);
}

TEST_F(EntryTest, PhotoAndFingerprintFilesInBothModes) {
    cameraAndReader();
    // A new entry: a fingerprint taken then erased leaves no file; the photo stays for Save.
    entry([&](VndrSetForm& form) {
        form.box("LNAME")->setText(QStringLiteral("NEW"));
        form.pressPhotoGet();
        form.pressPrintGet();
        // Erasing removes the temporary print at once, before Save, which then has just the photo
        // to file.
        form.pressPrintErase();
        EXPECT_FALSE(QFile::exists(tempFingerprintPath()));
        form.pressSave();
    });
    EXPECT_EQ(vndrset(s->rs, true), 100);
    EXPECT_EQ(photoFiles().join(u' ').toStdString(), "C100.JPG");

    // "Exit Only" on a new entry: nothing stored, the temporary fingerprint erased.
    entry([&](VndrSetForm& form) {
        form.pressPrintGet();
        form.pressExit();
    });
    EXPECT_EQ(vndrset(s->rs, true), 0);
    EXPECT_FALSE(QFile::exists(tempFingerprintPath()));
    EXPECT_FALSE(QFile::exists(tempFingerprintView()));
    // The photo belongs to the customer saved before; leaving the second entry must not touch it.
    EXPECT_EQ(photoFiles().join(u' ').toStdString(), "C100.JPG");

    // An edit: the stored print shows; Erase takes the stored files at once, even on Exit Only.
    touch(photoPath("F10003.gif"), "GIF89a");
    // Record 1 is customer 100 from the first part, so the planted F10003.gif counts as its stored
    // print.
    ASSERT_TRUE(vendors().goTo(1).ok());
    entry([&](VndrSetForm& form) {
        EXPECT_TRUE(form.photoEraseShown());
        form.pressPhotoErase();
        EXPECT_FALSE(form.photoEraseShown());
        form.pressPrintErase();
        form.pressExit();
    });
    EXPECT_EQ(vndrset(s->rs, false), 0);
    // The call gave 0 and wrote no row, yet both files are gone: on an edit, erasing is not undone
    // by leaving.
    EXPECT_TRUE(photoFiles().isEmpty());

    // An edit's Save stores what was taken.
    ASSERT_TRUE(vendors().goTo(1).ok());
    entry([&](VndrSetForm& form) {
        form.pressPhotoGet();
        form.pressPrintGet();
        form.pressSave();
    });
    EXPECT_EQ(vndrset(s->rs, false), 100);
    // Both files are named after the edited customer, with the print's code taken from the hook's
    // answer.
    EXPECT_EQ(photoFiles().join(u' ').toStdString(), "C100.JPG F10007.gif");
}

TEST_F(EntryTest, RecountWritesTheCountsAtOnce) {
    // Adds one HISTORY row for a customer, optionally marked as deleted.
    const auto history = [&](int vend, const char* type, bool deleted = false) {
        transactions::test::addRow(data(), "HISTORY",
                                   {{"VEND_NO", num(vend)}, {"TRX_TYPE", text(type)}}, deleted);
    };
    // For customer 150 the live rows are two Buy, one Redeem and one Delinq, plus one live PAWN
    // row, 5 in all. The deleted rows, the Sale and the row of customer 151 are there to be left
    // out.
    history(150, "Buy");
    history(150, "Buy");
    history(150, "Buy", true);
    history(150, "Redeem");
    history(150, "Delinq");
    history(151, "Buy");
    history(150, "Sale");
    transactions::test::addRow(data(), "PAWN", {{"VEND_NO", num(150)}});
    transactions::test::addRow(data(), "PAWN", {{"VEND_NO", num(150)}}, true);
    const uint32_t recno = addVendor({{"VEND_NO", num(150)}, {"LNAME", text("DOE")}});
    const ActivityCounts counts = recount(s->rs, 150);
    EXPECT_EQ(counts.buyOnly, 2);
    EXPECT_EQ(counts.redeemed, 1);
    EXPECT_EQ(counts.delinquent, 1);
    EXPECT_EQ(counts.active, 1);
    EXPECT_EQ(counts.total(), 5);
    // No form and no Save are involved: the counts must already be in the row once recount
    // returns.
    ASSERT_TRUE(vendors().goTo(recno).ok());
    EXPECT_EQ(core::numberOf(vendors(), "BUY_ONLY"), 2);
    EXPECT_EQ(core::numberOf(vendors(), "ACTIVE"), 1);
}

// The customer's row as loaded holds the activity; a record without it (or with a last date that is
// no date) reads as none rather than failing.
TEST(CustomerActivity, ReadFromTheVariablesOrNone) {
    dbf::Record loaded;
    loaded.set("ACTIVE", dbf::Value::number(3));
    loaded.set("REDEEMED", dbf::Value::number(2));
    loaded.set("DELINQUENT", dbf::Value::number(1));
    loaded.set("BUY_ONLY", dbf::Value::number(4));
    loaded.set("LAST_TTYPE", dbf::Value::character("Pawn  "));
    loaded.set("LAST_DATE", dbf::Value::date(dbf::Date::fromYmd(2026, 3, 14)));
    const CustomerActivity held = activityOf(loaded);
    EXPECT_EQ(held.counts.total(), 10);
    EXPECT_EQ(held.counts.buyOnly, 4);
    EXPECT_EQ(held.lastType, "Pawn");
    EXPECT_EQ(held.lastDate.jd, dbf::Date::fromYmd(2026, 3, 14).jd);

    dbf::Record other;
    other.set("LAST_DATE", dbf::Value::character("20260314"));
    for (const dbf::Record& vars : {dbf::Record{}, other}) {
        const CustomerActivity none = activityOf(vars);
        EXPECT_EQ(none.counts.total(), 0);
        EXPECT_EQ(none.lastType, "");
        EXPECT_TRUE(none.lastDate.empty());
    }
}

TEST_F(EntryTest, TheCard) {
    addVendor({{"VEND_NO", num(1234)},
               {"LNAME", text("DOE")},
               {"HEIGHT", dbf::Value::fromDecimal(*dbf::Decimal::parse("9.99"))},
               {"HAIR_CLR", num(3)},
               {"EYE_CLR", num(8)},
               {"ACTIVE", num(1)},
               {"REDEEMED", num(2)}});
    addVendor({{"VEND_NO", num(1235)}, {"LNAME", text("DEALER")}, {"FFL", text("1-23")}});
    touch(photoPath("C1235.JPG"), "not a picture");
    int reported = 0;
    s->rs.hooks.reptrx = [&](core::RunState&, int vendNo, int mode) {
        reported = vendNo * 10 + mode;
    };
    s->ui.onForm(QStringLiteral("VndrShow"), [&](ui::Form& f) {
        auto& card = dynamic_cast<VndrShowForm&>(f);
        EXPECT_EQ(card.shown("VEND_NO"), QStringLiteral("1,234"));
        EXPECT_EQ(card.shown("HEIGHT"), QStringLiteral("9.99"));
        EXPECT_EQ(card.shown("HAIR_CLR"), QStringLiteral("Blond"));
        EXPECT_EQ(card.shown("TOTAL"), QStringLiteral("3"));
        EXPECT_EQ(card.noPhotoText(), QStringLiteral("NO PHOTO"));
        EXPECT_FALSE(card.hasBox("FFL"));
        card.setPrint(true);
        card.pressDetails();
        card.pressExit();
    });
    EXPECT_TRUE(VndrShow(s->rs, 1234));
    EXPECT_EQ(reported, 12342);
    s->ui.onForm(QStringLiteral("VndrShow"), [&](ui::Form& f) {
        auto& card = dynamic_cast<VndrShowForm&>(f);
        EXPECT_EQ(card.shown("FFL"), QStringLiteral("1-23"));
        // No colour recorded: the card names none (code 0 would read "Bald" and "Hazel").
        EXPECT_EQ(card.shown("HAIR_CLR"), QString());
        EXPECT_EQ(card.shown("EYE_CLR"), QString());
        card.pressExit();
    });
    EXPECT_TRUE(VndrShow(s->rs, 1235));
    s->ui.expectBox(QStringLiteral("Missing Record for Customer or Vendor 9"),
                    QStringLiteral("Notice"));
    EXPECT_FALSE(VndrShow(s->rs, 9));
}

}  // namespace
}  // namespace kelvora::records::test
