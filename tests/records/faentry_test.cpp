// The firearm log entry run through its form: the sides filled, the numbers typed, what Done
// leaves (the row's number and kind, the 4473 list, the party's FFL number) and what Cancel does
// not.

#include "records/faentry.h"

#include <gtest/gtest.h>

#include "firearm_fixture.h"
#include "platform/ui/date_format.h"
#include "records/faentry_form.h"
#include "records/firearm_log.h"
#include "records/firearm_texts.h"

namespace kelvora::records {
namespace {

using test::codeString;
using test::text;

// The form takes maker, type and calibre from these category codes: BRAND becomes MANUFACT, TYPE
// becomes TYPE_ACTN. Model and serial are not here; they are read from the item's memo text.
const std::string kColtCodes =
    codeString({{"TYPE", "HANDGUN"}, {"BRAND", "COLT"}, {"CALIBER", ".38 SPECIAL"}});

class FaEntryTest : public test::FirearmFixture {
  protected:
    FirearmItem item(const char* itemNo = "0000123") {
        return {itemNo, "000042", "Blue steel Model:PYTHON; Ser#K123;", kColtCodes, QDate()};
    }
    // Plays the form: optional typing into the boxes, then the button.
    void play(std::function<void(FaEntryForm&)> body) {
        ui.onForm(QStringLiteral("faentry"),
                  [body](ui::Form& form) { body(dynamic_cast<FaEntryForm&>(form)); });
    }
    void entryFor(FirearmSide side, const char* itemNo = "0000123") {
        loadFirearmEntry(*state, itemNo, side, row);
    }
};

TEST_F(FaEntryTest, AnAcquisitionIsFilledFromTheVendorTheCategoryAndTheMemo) {
    addVendor({{"VEND_NO", dbf::Value::number(150)},
               {"LNAME", text("SMITH")},
               {"FNAME", text("JOHN")},
               {"FFL", text("1-23-456")}});
    state->vars.set("VEND_NO", dbf::Value::number(999));  // the posting line's own
    entryFor(FirearmSide::Acquisition);
    FirearmPostingValues values;
    keys.bind(
        QKeyCombination(Qt::Key_F11), [] {}, QStringLiteral("F11"));
    const QString bindings = keys.describe();
    play([&](FaEntryForm& form) {
        EXPECT_TRUE(keys.describe().isEmpty());  // the caller's keys are off while it is open
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Firearm Acquisition and Disposition Record"));
        EXPECT_EQ(form.shown("ITEM_NO"), QStringLiteral("0000123"));
        EXPECT_EQ(form.shown("MANUFACT"), QStringLiteral("COLT"));
        EXPECT_EQ(form.shown("MODEL"), QStringLiteral("PYTHON"));
        EXPECT_EQ(form.shown("SERIAL"), QStringLiteral("K123"));
        EXPECT_EQ(form.shown("TYPE_ACTN"), QStringLiteral("HANDGUN"));
        EXPECT_EQ(form.shown("CALIBRE"), QStringLiteral(".38 SPECIAL"));
        // In the shop's date order, as everywhere else.
        EXPECT_EQ(form.shown("DATE_A"), ui::DateFormat::fromLocale().text(QDate(2026, 12, 21)));
        EXPECT_EQ(form.shown("TRXNO_A"), QStringLiteral("000042"));
        EXPECT_EQ(form.shown("VEND_NO"), QStringLiteral("150"));
        EXPECT_EQ(form.shown("NAME_A"), QStringLiteral("SMITH, JOHN"));
        EXPECT_EQ(form.shown("NAME_D"), QString());
        EXPECT_EQ(form.acquisitionFflBox()->text(), QStringLiteral("1-23-456"));
        EXPECT_TRUE(form.acquisitionFflBox()->isEnabled());
        EXPECT_FALSE(form.form4473Box()->isEnabled());
        EXPECT_FALSE(form.dispositionFflBox()->isEnabled());
        EXPECT_FALSE(form.cancelShown());
        form.pressDone();
    });
    EXPECT_TRUE(faentry(*state, false, false, item(), values, row));
    EXPECT_EQ(keys.describe(), bindings);
    EXPECT_EQ(varText("FFL_A"), "1-23-456");
    EXPECT_EQ(state->vars.find("VEND_NO")->number(), 999);  // the line's record variables stay
    EXPECT_EQ(values.m4473i, 0);

    const FirearmWrite written = writeFirearmEntry(*state, FirearmSide::Acquisition, row);
    EXPECT_TRUE(written.created);
    dbf::WorkArea& log = falog();
    ASSERT_TRUE(log.goTo(written.recno).ok());
    EXPECT_EQ(log.field("NAME_A")->bytes().substr(0, 11), "SMITH, JOHN");
    EXPECT_EQ(log.field("R_TRACE_")->bytes(), "ReCoVeR");
}

TEST_F(FaEntryTest, WhatDoneLeaves) {
    // For a disposition a case gives the starting numbers, what the boxes propose, what is typed
    // and what must remain. An acquisition leaves the proposed and stored 4473 columns unchecked,
    // so their values there have no effect.
    struct Case {
        const char* name;
        bool disposition;
        const char* m4473Before;  // the posting's number from an earlier line
        const char* vendorFfl;
        const char* proposed4473;  // what the boxes show when the form opens
        const char* proposedFfl;
        // nullptr and an empty string differ: nullptr leaves the proposed text alone, while ""
        // would overwrite it with a blank.
        const char* type4473;  // nullptr: left as proposed
        const char* typeFfl;
        // expected
        const char* ffl4473;
        // True when the stored FFL_4473 value is a dealer's FFL number, false when it is a 4473
        // number.
        bool fflType;
        bool listed;
        const char* vendorFflAfter;
    };
    // Typed numbers are trimmed and put in upper case: " b123 " is stored as "B123". If both boxes
    // are filled the FFL wins: "B1" with "1-11" stores "1-11", sets FFL_TYPE and updates the
    // customer. A 4473 number carried over, "B777", keeps the customer's "9-99" from being
    // proposed but leaves it on the customer.
    const std::vector<Case> cases = {
        {"a 4473 serial typed", true, "", "", "", "", " b123 ", nullptr, "B123", false, true, ""},
        {"the customer's FFL proposed and kept", true, "", "9-99-999", "", "9-99-999", nullptr,
         nullptr, "9-99-999", true, true, "9-99-999"},
        {"both typed: the FFL is stored and remembered", true, "", "", "", "", "B1", "1-11", "1-11",
         true, true, "1-11"},
        {"a 4473 number from the line before: no FFL proposed", true, "B777", "9-99", "B777", "",
         nullptr, nullptr, "B777", false, true, "9-99"},
        {"a different FFL typed replaces the customer's", true, "", "OLD-1", "", "OLD-1", nullptr,
         "new-2", "NEW-2", true, true, "NEW-2"},
        {"an acquisition's FFL typed is remembered", false, "", "", "", "", nullptr, "x-1", "",
         false, false, "X-1"},
        {"an acquisition's FFL proposed from the vendor", false, "", "A-2", "", "", nullptr,
         nullptr, "", false, false, "A-2"},
        {"an acquisition without FFL", false, "", "", "", "", nullptr, nullptr, "", false, false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addVendor({{"VEND_NO", dbf::Value::number(200)},
                   {"LNAME", text("DOE")},
                   {"FNAME", text("JANE")},
                   {"FFL", text(c.vendorFfl)}});
        const FirearmSide side =
            c.disposition ? FirearmSide::Disposition : FirearmSide::Acquisition;
        // The loop never writes the entry to the log, so each case loads item 0000123 without a
        // row left by the case before.
        entryFor(side);
        FirearmPostingValues values;
        // Stands for the number kept from an earlier line of the same posting; it must be set
        // before the form opens, because the form proposes it.
        values.m4473 = c.m4473Before;
        play([&](FaEntryForm& form) {
            if (c.disposition) {
                EXPECT_EQ(form.form4473Box()->text().toStdString(), c.proposed4473);
                EXPECT_EQ(form.dispositionFflBox()->text().toStdString(), c.proposedFfl);
                if (c.type4473) form.form4473Box()->setText(QString::fromLatin1(c.type4473));
                if (c.typeFfl) form.dispositionFflBox()->setText(QString::fromLatin1(c.typeFfl));
            } else if (c.typeFfl) {
                form.acquisitionFflBox()->setText(QString::fromLatin1(c.typeFfl));
            }
            form.pressDone();
        });
        ASSERT_TRUE(faentry(*state, c.disposition, false, item(), values, row));
        if (c.disposition) {
            EXPECT_EQ(varText("FFL_4473"), c.ffl4473);
            EXPECT_EQ(row.find("FFL_TYPE")->logical(), c.fflType);
            EXPECT_EQ(varText("NAME_D"), "DOE, JANE");
            EXPECT_EQ(row.find("CUST_NO")->number(), 200);
        }
        // The counter and the list grow together, by one line for each disposition, whether it
        // ends with a 4473 number or an FFL.
        EXPECT_EQ(values.m4473i, c.listed ? 1 : 0);
        EXPECT_EQ(values.m4473_list.size(), c.listed ? 1u : 0u);
        // An FFL typed on either side is written back to the customer, in upper case: "new-2"
        // replaces "OLD-1" as "NEW-2".
        EXPECT_EQ(vendorText("FFL"), c.vendorFflAfter);
    }
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(FaEntryTest, ASecondFirearmProposesTheFirstOnesNumberAndElevenGetElevenLines) {
    addVendor({{"VEND_NO", dbf::Value::number(300)}, {"LNAME", text("LEE")}});
    FirearmPostingValues values;
    // Called once before the loop, since `values` carries the first firearm's number to the ten
    // that follow.
    values.start();
    int opened = 0;
    play([&](FaEntryForm& form) {
        // The first opening finds the box empty and types "c9001"; each later one must find
        // "C9001" already proposed, in upper case.
        if (opened++ == 0) {
            EXPECT_EQ(form.form4473Box()->text(), QString());
            form.form4473Box()->setText(QStringLiteral("c9001"));
        } else {
            EXPECT_EQ(form.form4473Box()->text(), QStringLiteral("C9001"));
        }
        form.pressDone();
    });
    for (int i = 0; i < 11; ++i) {
        // Gives the seven-character numbers 0000110 to 0000120, all different, so that each
        // firearm gets its own log row.
        const std::string itemNo = "00001" + std::to_string(10 + i);
        entryFor(FirearmSide::Disposition, itemNo.c_str());
        ASSERT_TRUE(faentry(*state, true, false, item(itemNo.c_str()), values, row));
        (void)writeFirearmEntry(*state, FirearmSide::Disposition, row);
    }
    EXPECT_EQ(values.m4473i, 11);
    ASSERT_EQ(values.m4473_list.size(), 11u);
    // Index 10 is the eleventh firearm: it is counted and has a line, but that line is 82 blanks.
    EXPECT_EQ(values.m4473_list[10], std::string(82, ' '));  // a row of its own: no details
    dbf::WorkArea& log = falog();
    EXPECT_EQ(*log.recordCount(), 11u);
}

TEST_F(FaEntryTest, DoneWithBothNumbersBlankIsRefusedAndCancelWritesNothing) {
    addVendor({{"VEND_NO", dbf::Value::number(400)}, {"LNAME", text("KIM")}, {"FFL", text("")}});
    FirearmPostingValues values;
    // The expected box must be queued before faentry runs, because the refusal appears while the
    // form is open.
    ui.expectBox(QStringLiteral("Cannot have both 4473# and FFL# empty!"),
                 QStringLiteral("Notice!"));
    play([&](FaEntryForm& form) {
        EXPECT_TRUE(form.cancelShown());
        // The cursor is first moved away from the 4473 box, so finding it there after Done proves
        // that the refusal put it back.
        form.dispositionFflBox()->setFocus();
        form.pressDone();
        EXPECT_FALSE(form.isClosed());
        EXPECT_EQ(form.cursorBox(), form.form4473Box());
        // Both boxes are filled before Cancel, so the checks below show that typed text reaches
        // neither the posting's values nor the customer.
        form.form4473Box()->setText(QStringLiteral("D1"));
        form.dispositionFflBox()->setText(QStringLiteral("TYPED-FFL"));
        form.pressCancel();
    });
    // The entry may be loaded after play, because the script does not run until faentry opens the
    // form.
    entryFor(FirearmSide::Disposition);
    EXPECT_FALSE(faentry(*state, true, true, item(), values, row));
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_TRUE(values.m4473_list.empty());
    EXPECT_EQ(values.m4473, "");
    EXPECT_EQ(vendorText("FFL"), "");
    dbf::WorkArea& log = falog();
    // The log is still empty: neither loading the entry nor cancelling the form adds a row.
    EXPECT_EQ(*log.recordCount(), 0u);
}

TEST_F(FaEntryTest, AnAcquisitionCompletingARowWithoutAcquisitionShowsItsStoredNumber) {
    // The stored number "Z-55" is the same in both passes; FFL_TYPE alone decides whether it shows
    // in the dealer's FFL box or in the 4473 box.
    for (const bool dealer : {false, true}) {
        SCOPED_TRACE(dealer);
        // Each pass uses its own item number, so the second cannot pick up the row completed by
        // the first.
        const std::string itemNo = dealer ? "0000502" : "0000501";
        {
            (void)createFirearmRow(falog(),
                                   {{"ITEM_NO", text(itemNo)},
                                    {"DATE_D", dbf::Value::date(dbf::Date::fromYmd(2026, 1, 5))},
                                    {"TRXNO_D", text("000007")},
                                    {"NAME_D", text("EARLIER, BUYER")},
                                    {"FFL_4473", text("Z-55")},
                                    {"FFL_TYPE", dbf::Value::logical(dealer)}});
        }
        addVendor({{"VEND_NO", dbf::Value::number(500)}, {"LNAME", text("SELLER")}});
        // Loading finds the row that has only its disposition, so the form shows the earlier buyer
        // beside the new seller.
        entryFor(FirearmSide::Acquisition, itemNo.c_str());
        FirearmPostingValues values;
        play([&](FaEntryForm& form) {
            EXPECT_EQ(form.shown("NAME_D"), QStringLiteral("EARLIER, BUYER"));
            EXPECT_EQ(form.shown("TRXNO_D"), QStringLiteral("000007"));
            EXPECT_EQ(form.dispositionFflBox()->text(),
                      dealer ? QStringLiteral("Z-55") : QString());
            EXPECT_EQ(form.form4473Box()->text(), dealer ? QString() : QStringLiteral("Z-55"));
            form.pressDone();
        });
        ASSERT_TRUE(faentry(*state, false, false, item(itemNo.c_str()), values, row));
        const FirearmWrite written = writeFirearmEntry(*state, FirearmSide::Acquisition, row);
        // The acquisition goes into the existing row instead of a new one, and the checks below
        // read both sides from that same record.
        EXPECT_FALSE(written.created);
        dbf::WorkArea& log = falog();
        ASSERT_TRUE(log.goTo(written.recno).ok());
        // The vendor has no first name, so the stored name ends after the comma and the blank:
        // "SELLER, " is 8 characters.
        EXPECT_EQ(log.field("NAME_A")->bytes().substr(0, 8), "SELLER, ");
        EXPECT_EQ(log.field("NAME_D")->bytes().substr(0, 14), "EARLIER, BUYER");
        // Completing the acquisition must leave the disposition's number as it was, whichever kind
        // it is.
        EXPECT_EQ(log.field("FFL_4473")->bytes().substr(0, 4), "Z-55");
    }
}

}  // namespace
}  // namespace kelvora::records
