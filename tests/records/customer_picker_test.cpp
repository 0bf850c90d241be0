// The customer/vendor picker: what each mode shows, the list lines, type-ahead and the searches,
// what the caller's VENDORS looks like afterwards, and the delete with its checks and files.

#include "records/customer_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

#include "customer_fixture.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/table_grid_view.h"
#include "records/customer_register.h"
#include "records/vendsrch_form.h"
#include "records/vndrset_form.h"
#include "support/grid_fit.h"

namespace kelvora::records::test {
namespace {

// Five people are added in number order, so record 1 is 101 and record 5 is 105. The tests rely on
// that when they move by record number.
class PickerTest : public CustomerFixture {
  protected:
    void SetUp() override {
        CustomerFixture::SetUp();
        addPerson(101, "SMITH", "JOHN", "555-1234", "12345");
        addPerson(102, "BROWN", "ANN", "555-9876", "54321");
        addPerson(103, "SMITH", "ADAM", "555-1111", "12399");
        addPerson(104, "SMITHSON", "ZOE", "555-2222", "99999");
        addPerson(105, "ADAMS", "OLD", "555-3333", "11111");
        // ADAMS would sort first by last name, so a list that starts on BROWN shows that deleted
        // rows are passed over.
        vendors().goTo(5).ok() && vendors().deleteRow().ok();
    }
    // Plays the picker with `body`; the form must be closed by it.
    void play(std::function<void(VendSrchForm&)> body) {
        // The script is copied because it runs later, inside vendsrch. It must finish with Select,
        // Quit or a choosing list, and forms or boxes opened from within it need their own scripts
        // registered before the press.
        s->ui.onForm(QStringLiteral("vendsrch"),
                     [body](ui::Form& f) { body(dynamic_cast<VendSrchForm&>(f)); });
    }
};

TEST_F(PickerTest, EachModeShowsItsButtonsBottomLineAndHelpPage) {
    struct Case {
        int mode;
        bool addNew, edit, remove, select;
        bool listChooses;
        const char* bottom;
        const char* help;
    };
    const char* chooses = "(Double click or Enter on list selects and exits.)";
    // Modes 0 and 3 differ just in the help page. Mode 2 is for maintenance: it has no Select, and
    // choosing a line opens the edit instead of returning a customer.
    const Case cases[] = {
        {0, false, false, false, true, true, chooses, "CustomersVendors.htm"},
        {1, true, true, true, true, true, "", "CustomersVendors.htm"},
        {2, true, true, true, false, false, "", "CustomersVendors.htm"},
        {3, false, false, false, true, true, chooses, "DuplicateScan.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        play([&](VendSrchForm& form) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Customer/Vendor Selection"));
            EXPECT_EQ(form.buttonShown(QStringLiteral("Add New")), c.addNew);
            EXPECT_EQ(form.buttonShown(QStringLiteral("Edit")), c.edit);
            EXPECT_EQ(form.buttonShown(QStringLiteral("Delete")), c.remove);
            EXPECT_EQ(form.buttonShown(QStringLiteral("Select")), c.select);
            EXPECT_TRUE(form.buttonShown(QStringLiteral("(Sort)")));
            EXPECT_TRUE(form.buttonShown(QStringLiteral("?")));
            EXPECT_TRUE(form.buttonShown(QStringLiteral("Quit")));
            EXPECT_EQ(form.bottomLine(), QString::fromLatin1(c.bottom));
            EXPECT_EQ(form.helpTopic(), QString::fromLatin1(c.help));
            // The list starts on its first row in LFNAME order.
            EXPECT_EQ(form.currentLine().toStdString(),
                      "BROWN                 ANN               102 555-9876     54321");
            EXPECT_EQ(form.lastNameLabel(), QStringLiteral("BROWN"));
            if (c.listChooses) {
                form.listChosen();  // double-click or Enter chooses
            } else {
                // The edit form opens inside listChosen, so its script must be in place first. The
                // picker stays open after the edit and has to be closed with Quit, which is why
                // this mode gives 0.
                s->ui.onForm(QStringLiteral("vndrset"),
                             [](ui::Form& f) { dynamic_cast<VndrSetForm&>(f).pressExit(); });
                form.listChosen();  // opens Edit
                EXPECT_FALSE(form.isClosed());
                form.pressQuit();
            }
        });
        // 102 is BROWN, the row the list starts on.
        EXPECT_EQ(vendsrch(s->rs, c.mode), c.listChooses ? 102 : 0);
    }
}

TEST_F(PickerTest, TheListShowsItsHeadingsWholeOverTheirValues) {
    play([&](VendSrchForm& form) {
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(::kelvora::testing::gridMisfits(*form.list()).join(u'\n').toStdString(), "");
        form.pressQuit();
    });
    EXPECT_EQ(vendsrch(s->rs, 0), 0);
}

TEST_F(PickerTest, ListLinesAndTypeAhead) {
    // The columns are fixed: last name cut to 21 characters, first name to 14, number in 6, phone
    // cut to 12, then the postal code, with one blank between them. Changing a width also shifts
    // the headings checked below.
    EXPECT_EQ(listLine("A VERY LONG LAST NAME THAT IS CUT", "FIRSTNAMEISLONGER", 123456,
                       "(555) 123-45678", "K1A 0B1"),
              "A VERY LONG LAST NAME FIRSTNAMEISLON 123456 (555) 123-45 K1A 0B1");
    EXPECT_EQ(kListHeadingNames.toStdString(), "LastName               FirstName");
    EXPECT_EQ(kListHeadingRest.toStdString(), "CustNo  Phone       Postal/Zip");
    play([&](VendSrchForm& form) {
        // The second argument is the pause before the key. Letters that follow within a short
        // pause extend the search text; 900 still continues it, while 1500 starts afresh.
        form.typeLetter(u's', 5000);
        EXPECT_EQ(form.lastNameLabel(), QStringLiteral("SMITH"));
        // Among equal last names the first name decides, so S lands on ADAM, 103, although JOHN
        // was added earlier.
        EXPECT_EQ(core::numberOf(vendors(), "VEND_NO"), 103);  // ADAM before JOHN
        form.typeLetter(u'm', 200);
        form.typeLetter(u'i', 900);
        form.typeLetter(u't', 900);
        form.typeLetter(u'h', 900);
        // The sixth letter is what separates SMITHSON from the two SMITH rows.
        form.typeLetter(u's', 900);
        EXPECT_EQ(form.lastNameLabel(), QStringLiteral("SMITHSON"));
        form.typeLetter(u'b', 1500);  // a pause starts a new search
        EXPECT_EQ(form.lastNameLabel(), QStringLiteral("BROWN"));
        form.typeLetter(u'q', 1500);  // none: the row stays
        EXPECT_EQ(form.lastNameLabel(), QStringLiteral("BROWN"));
        form.pressQuit();
    });
    EXPECT_EQ(vendsrch(s->rs, 0), 0);
}

TEST_F(PickerTest, KeysInTheListAndTheCallersHotKeys) {
    s->keys.bind(
        QKeyCombination(Qt::Key_F11), [] {}, QStringLiteral("F11"));
    const QString bindings = s->keys.describe();
    play([&](VendSrchForm& form) {
        // The caller's keys are off while it is open; F1 opens the list's own help page.
        EXPECT_EQ(s->keys.describe(), QStringLiteral("F1=Help"));
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
        QCoreApplication::sendEvent(form.list(), &letter);
        EXPECT_EQ(form.lastNameLabel(), QStringLiteral("SMITH"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(form.list(), &enter);
        EXPECT_TRUE(form.isClosed());
    });
    EXPECT_EQ(vendsrch(s->rs, 0), 103);
    EXPECT_EQ(s->keys.describe(), bindings);
}

TEST_F(PickerTest, SearchesFoundAndNotFound) {
    // Pointers to members let one loop drive the number, phone and postal boxes, which differ in
    // name but follow the same steps of filling the box and leaving it.
    struct Case {
        const char* name;
        void (VendSrchForm::*left)();
        ui::TextBox* (VendSrchForm::*box)() const;
        const char* typed;
        int found;               // 0: not found
        const char* orderAfter;  // found: that tag's order; not found: the order before
        const char* message;
    };
    // Phone and postal search by prefix and stop at the first match in their own order: 123 fits
    // both 12345 and 12399 and gives 101. A number has to match fully, and the deleted 105 counts
    // as not found. The percent sign is searched as an ordinary character.
    const Case cases[] = {
        {"number", &VendSrchForm::numberLeft, &VendSrchForm::numberBox, "103", 103, "VEND_NO", ""},
        {"number missing", &VendSrchForm::numberLeft, &VendSrchForm::numberBox, "999", 0, "LFNAME",
         "VEND_NO: 999 Not found - possible duplicate merged"},
        {"number of a deleted row", &VendSrchForm::numberLeft, &VendSrchForm::numberBox, "105", 0,
         "LFNAME", "VEND_NO: 105 Not found - possible duplicate merged"},
        {"phone prefix", &VendSrchForm::phoneLeft, &VendSrchForm::phoneBox, "555-22", 104,
         "PHONE_NO1", ""},
        {"phone missing", &VendSrchForm::phoneLeft, &VendSrchForm::phoneBox, "555-0", 0, "LFNAME",
         "PHONE_NO1: 555-0 Not found - possible duplicate merged"},
        {"phone with wildcard characters is literal", &VendSrchForm::phoneLeft,
         &VendSrchForm::phoneBox, "555-%", 0, "LFNAME",
         "PHONE_NO1: 555-% Not found - possible duplicate merged"},
        {"postal", &VendSrchForm::postalLeft, &VendSrchForm::postalBox, "123", 101, "POSTAL_ZIP",
         ""},
        {"postal missing", &VendSrchForm::postalLeft, &VendSrchForm::postalBox, "7", 0, "LFNAME",
         "POSTAL_ZIP: 7 Not found - possible duplicate merged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play([&](VendSrchForm& form) {
            // Puts each case on the same row, so a failed search can be recognised by the list
            // still standing on 102.
            form.typeLetter(u'b', 5000);  // on BROWN
            // Drops what was logged earlier, so the message checked below can come from this
            // search alone.
            s->ui.clearTranscript();
            (form.*c.box)()->setText(QString::fromLatin1(c.typed));
            (form.*c.left)();
            // A hit leaves the list sorted by the field that was searched; a miss goes back to the
            // last-name order.
            EXPECT_EQ(vendors().orderName(), c.orderAfter);
            EXPECT_EQ(core::numberOf(vendors(), "VEND_NO"), c.found ? c.found : 102);
            const QString transcript = s->ui.transcript().join(u'\n');
            if (*c.message) {
                EXPECT_TRUE(transcript.contains(QString::fromLatin1(c.message)))
                    << transcript.toStdString();
            }
            // The number box is emptied after the search, hit or miss, while the phone and postal
            // boxes keep what was typed.
            EXPECT_EQ((form.*c.box)()->text().isEmpty(), (form.*c.box)() == form.numberBox());
            form.pressSelect();
        });
        EXPECT_EQ(vendsrch(s->rs, 0), c.found ? c.found : 102);
    }
}

// Return in a search box searches and leaves the buttons alone ("Add New" is shown in mode 1).
TEST_F(PickerTest, ReturnInASearchBoxSearches) {
    struct Case {
        const char* name;
        ui::TextBox* (VendSrchForm::*box)() const;
        const char* typed;
        int found;
    };
    const Case cases[] = {
        {"number", &VendSrchForm::numberBox, "101", 101},
        {"phone", &VendSrchForm::phoneBox, "555-22", 104},
        {"postal", &VendSrchForm::postalBox, "543", 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play([&](VendSrchForm& form) {
            form.typeLetter(u's', 5000);  // on SMITH ADAM
            ui::TextBox* box = (form.*c.box)();
            form.show();
            QApplication::setActiveWindow(&form);
            box->setFocus();
            QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), box);
            box->setText(QString::fromLatin1(c.typed));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &enter);
            EXPECT_FALSE(form.isClosed());
            EXPECT_EQ(core::numberOf(vendors(), "VEND_NO"), c.found);
            form.pressSelect();
        });
        EXPECT_EQ(vendsrch(s->rs, 1), c.found);
    }
}

TEST_F(PickerTest, FirstNameSearchLooksOnlyAtTheRememberedLastName) {
    play([&](VendSrchForm& form) {
        form.typeLetter(u's', 5000);  // SMITH ADAM
        // Entering the box remembers the last name of the current row, here SMITH, and the search
        // that follows stays within that name.
        form.firstNameEntered();
        form.firstNameBox()->setText(QStringLiteral("jo"));
        form.firstNameLeft();
        // A prefix in lower case is enough: jo finds JOHN.
        EXPECT_EQ(core::numberOf(vendors(), "VEND_NO"), 101);
        EXPECT_TRUE(form.firstNameBox()->text().isEmpty());
        // ZOE is a SMITHSON, not a SMITH.
        form.firstNameEntered();
        form.firstNameBox()->setText(QStringLiteral("zoe"));
        s->ui.expectBox(QStringLiteral("First name: ZOE not found for SMITH"),
                        QStringLiteral("Notice:"));
        form.firstNameLeft();
        // A miss leaves the list on the row found before, and in last-name order.
        EXPECT_EQ(core::numberOf(vendors(), "VEND_NO"), 101);
        EXPECT_EQ(vendors().orderName(), "LFNAME");
        form.pressQuit();
    });
    EXPECT_EQ(vendsrch(s->rs, 0), 0);
}

TEST_F(PickerTest, ReturnStateAndTheWrongTable) {
    // The caller's VENDORS: vend_no order, filtered, on 104.
    ASSERT_TRUE(vendors().setFilter("VEND_NO > 101").ok());
    ASSERT_TRUE(vendors().goTo(4).ok());
    play([](VendSrchForm& form) {
        form.typeLetter(u's', 5000);
        form.pressSelect();  // 103
    });
    EXPECT_EQ(vendsrch(s->rs, 1), 103);
    // Compared in lower case because the order name may come back in a different case from the one
    // it was set with.
    EXPECT_EQ(QString::fromStdString(vendors().orderName()).toLower(), QStringLiteral("vend_no"));
    EXPECT_EQ(vendors().filterText(), "VEND_NO > 101");
    // Order and filter are put back, but the pointer stays on the chosen customer: 103 is record
    // 3. After Quit it returns to the caller's row instead, record 4.
    EXPECT_EQ(vendors().recno(), 3u);

    ASSERT_TRUE(vendors().goTo(4).ok());
    play([](VendSrchForm& form) {
        form.typeLetter(u'b', 5000);
        form.pressQuit();
    });
    EXPECT_EQ(vendsrch(s->rs, 1), 0);
    EXPECT_EQ(vendors().recno(), 4u);

    // "Add New" then "Quit" gives 0 though a customer was added.
    ASSERT_TRUE(vendors().goTo(4).ok());
    // Replaces the entry form's script for the press of Add New below, which saves a customer
    // while the picker is still open.
    s->ui.onForm(QStringLiteral("vndrset"), [](ui::Form& f) {
        auto& entry = dynamic_cast<VndrSetForm&>(f);
        entry.box("LNAME")->setText(QStringLiteral("NEWMAN"));
        entry.box("FNAME")->setText(QStringLiteral("NED"));
        entry.pressSave();
    });
    play([](VendSrchForm& form) {
        form.pressAddNew();
        form.typeLetter(u'n', 5000);
        EXPECT_EQ(form.lastNameLabel(), QStringLiteral("NEWMAN"));  // in the list, not chosen
        form.pressQuit();
    });
    EXPECT_EQ(vendsrch(s->rs, 1), 0);
    EXPECT_EQ(vendors().recno(), 4u);
    // The five rows from the set-up, with the deleted one counted, plus NEWMAN.
    EXPECT_EQ(transactions::test::rowCount(data(), "VENDORS"), 6u);

    // The picker needs VENDORS to be the selected table. With LOCAL selected it shows the notice
    // and gives 0 without opening the list, so no picker script is registered here.
    ASSERT_TRUE(s->db.select("LOCAL").ok());
    s->ui.expectBox(QStringLiteral("Error: Vendors Database not selected!"),
                    QStringLiteral("Notice:"));
    EXPECT_EQ(vendsrch(s->rs, 0), 0);
}

class DeleteTest : public CustomerFixture {};

TEST_F(DeleteTest, RelatedRowsKeepACustomer) {
    struct Case {
        const char* table;
        const char* field;
        double qty;
        bool deleted;
        bool keeps;
    };
    // Live HISTORY and LAYAWAY rows count under either number field, PAWN and MERCH rows under
    // VEND_NO. MERCH and LAYAWAY rows hold a customer back only while their quantity is above
    // zero, whereas a FALOG row does so whatever its quantity. Deleted rows do not count.
    const Case cases[] = {
        {"HISTORY", "CUST_NO", 1, false, true},  {"HISTORY", "VEND_NO", 1, false, true},
        {"HISTORY", "VEND_NO", 1, true, false},  {"MERCH", "VEND_NO", 2, false, true},
        {"MERCH", "VEND_NO", 0, false, false},   {"PAWN", "VEND_NO", 1, false, true},
        {"PAWN", "VEND_NO", 1, true, false},     {"PAWN", "CUST_NO", 1, false, false},
        {"LAYAWAY", "CUST_NO", 1, false, true},  {"LAYAWAY", "VEND_NO", 1, false, true},
        {"LAYAWAY", "CUST_NO", 0, false, false}, {"FALOG", "CUST_NO", 0, false, true},
        {"FALOG", "VEND_NO", 0, false, true},    {"FALOG", "VEND_NO", 0, true, false},
    };
    // Every case gets a number of its own, from 201 on, so rows left behind by earlier cases
    // cannot hold back a later customer.
    int number = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.field + (c.deleted ? " deleted" : "") +
                     " qty " + std::to_string(c.qty));
        ++number;
        Fields row = {{c.field, num(number)}};
        // QTY is set for MERCH and LAYAWAY alone; in the other tables the case's quantity is not
        // used.
        if (std::string_view(c.table) != "FALOG" && std::string_view(c.table) != "PAWN" &&
            std::string_view(c.table) != "HISTORY")
            row.push_back({"QTY", num(c.qty)});
        if (std::string_view(c.table) == "PAWN" && std::string_view(c.field) == "CUST_NO")
            row = {};  // PAWN has no customer field; a row of someone else
        transactions::test::addRow(data(), c.table, row, c.deleted);
        const uint32_t recno = addPerson(number, "DOE", "JANE");
        ASSERT_TRUE(vendors().goTo(recno).ok());
        if (c.keeps) {
            s->ui.expectBox(QStringLiteral("Cannot delete Customer/Vendor! Related data still "
                                           "exists in ") +
                                QLatin1String(c.table) + QStringLiteral(" inventory database"),
                            QStringLiteral("Notice!"));
        } else {
            // The question is asked only when no related row was found, and Cancel is the
            // preselected button, so a stray Enter does not delete.
            s->ui.expectBox(QStringLiteral("Delete JANE DOE from list?"), QStringLiteral("Notice:"),
                            ui::Button::Ok, ui::box::kOkCancel | ui::box::kDefaultSecond);
        }
        EXPECT_EQ(deleteCustomer(s->rs, vendors()), !c.keeps);
        // A successful delete moves the pointer to a neighbouring row, so the test goes back by
        // record number to read the deleted mark.
        ASSERT_TRUE(vendors().goTo(recno).ok());
        EXPECT_EQ(vendors().deleted(), !c.keeps);
    }
}

TEST_F(DeleteTest, LevelCancelAndTheFilesOfOneCustomerOnly) {
    // The numbers 12 and 120 are chosen because one begins with the other: F1200.gif is customer
    // 12 with code 00, and F12000.gif is customer 120 with code 00. A match by prefix would delete
    // the wrong person's print.
    const uint32_t twelve = addPerson(12, "TWELVE", "T");
    const uint32_t hundredTwenty = addPerson(120, "ONETWENTY", "O");
    for (const char* name : {"C12.JPG", "C120.JPG", "F1200.gif", "F12000.gif", "f120ab.GIF",
                             "F120abc.gif", "X120.JPG"})
        touch(photoPath(name));

    ASSERT_TRUE(vendors().goTo(hundredTwenty).ok());
    // Level 3 is one below the limit: the delete stops with a notice before the question is asked.
    s->rs.maccess = 3;
    s->ui.expectBox(QStringLiteral("Delete requires level 4 access"), QStringLiteral("Notice!"));
    EXPECT_FALSE(deleteCustomer(s->rs, vendors()));
    s->rs.maccess = 4;
    s->ui.expectBox(QStringLiteral("Delete O ONETWENTY from list?"), QStringLiteral("Notice:"),
                    ui::Button::Cancel);
    EXPECT_FALSE(deleteCustomer(s->rs, vendors()));
    EXPECT_FALSE(vendors().deleted());

    // The folder comes from PICT_PATH in LOCAL, which the fixture stored with its closing slash.
    EXPECT_EQ(photoFolder(s->rs).toStdString(), photos() + "/");
    s->ui.expectBox(QStringLiteral("Delete O ONETWENTY from list?"), QStringLiteral("Notice:"));
    EXPECT_TRUE(deleteCustomer(s->rs, vendors()));
    QStringList left = QDir(QString::fromStdString(photos())).entryList(QDir::Files, QDir::Name);
    // Gone are C120.JPG, F12000.gif and f120ab.GIF, the last one matched despite its case.
    // F120abc.gif stays because three characters follow the number.
    EXPECT_EQ(left.join(u' ').toStdString(), "C12.JPG F1200.gif F120abc.gif X120.JPG");
    EXPECT_EQ(vendors().recno(), twelve);  // the neighbour: the row before at the end
    EXPECT_EQ(transactions::test::rowCount(data(), "AMD"), 0u);  // no change-log row
}

// A print's name is F, the customer number, exactly two characters and .gif, in any letter case.
// For 12, F1200.gif leaves 00 and fits, while F12000.gif leaves 000 and does not; for 120,
// F120.gif leaves nothing.
TEST(CustomerFiles, FingerprintNamesAreMatchedExactly) {
    EXPECT_TRUE(isFingerprintOf(QStringLiteral("F12000.gif"), 120));
    EXPECT_TRUE(isFingerprintOf(QStringLiteral("f120AB.GIF"), 120));
    EXPECT_FALSE(isFingerprintOf(QStringLiteral("F1200.gif"), 120));
    EXPECT_TRUE(isFingerprintOf(QStringLiteral("F1200.gif"), 12));
    EXPECT_FALSE(isFingerprintOf(QStringLiteral("F12000.gif"), 12));
    EXPECT_FALSE(isFingerprintOf(QStringLiteral("F120.gif"), 120));
    EXPECT_EQ(customerPhotoName(120), QStringLiteral("C120.JPG"));
    // Number 0 means no customer, so it gives an empty name and not C0.JPG.
    EXPECT_EQ(customerPhotoName(0), QString());
    EXPECT_EQ(fingerprintName(120, "00"), QStringLiteral("F12000.gif"));
}

}  // namespace
}  // namespace kelvora::records::test
