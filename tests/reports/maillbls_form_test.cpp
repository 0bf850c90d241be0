// The customer list screen: the searches found and not (order and row kept, the box emptied),
// the marks one by one and all at once, "Print Labels" printing only the marked customers, and a
// customer another station appends while the list is open listed, marked and printed.

#include "reports/maillbls_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <memory>
#include <tuple>

#include "core/record_fields.h"
#include "platform/dbf/record_vars.h"
#include "platform/ui/grid_refresher.h"
#include "platform/ui/text_controls.h"
#include "posting_fixture.h"
#include "support/recorded_reports.h"

namespace kelvora::reports::test {
namespace {

using transactions::test::num;
using transactions::test::text;

class MaillblsFormTest : public transactions::test::PostingTest {
  protected:
    MaillblsFormTest() {
        QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/addrslbl.kly"),
                    QString::fromStdString(programFolder() + "/addrslbl.kly"));
        const std::tuple<int, const char*, const char*> customers[] = {{130, "YOUNG", "555-0300"},
                                                                       {110, "ADAMS", "555-0100"},
                                                                       {50, "HOUSE", "555-0050"},
                                                                       {120, "BAKER", "555-0200"}};
        for (const auto& [no, lname, phone] : customers)
            add("VENDORS",
                {{"VEND_NO", num(no)}, {"LNAME", text(lname)}, {"PHONE_NO1", text(phone)}});
        vendors = &area("VENDORS");
        EXPECT_TRUE(vendors->setFilter("VEND_NO > 99").ok());
        EXPECT_TRUE(vendors->setOrder("lname").ok());
        list = std::make_unique<MaillblsForm>(rs(), *vendors, CustomerListMode::Labels, &recorded);
    }
    std::string current() { return core::textOf(*vendors, "LNAME"); }
    void leave(ui::TextBox* box, const char* typed, void (MaillblsForm::*left)()) {
        box->setText(QLatin1String(typed));
        (form().*left)();
        EXPECT_TRUE(box->text().isEmpty());
    }

    dbf::WorkArea* vendors = nullptr;
    kelvora::testing::RecordedReports reports;
    core::PrintServices recorded{printers, reports};
    std::unique_ptr<MaillblsForm> list;
    MaillblsForm& form() { return *list; }
};

TEST_F(MaillblsFormTest, EachSearchFindsItsCustomerOrKeepsTheList) {
    ASSERT_EQ(form().lineCount(), 3);  // the house account is not listed
    EXPECT_EQ(current(), "ADAMS");
    struct Case {
        const char* name;
        ui::TextBox* (MaillblsForm::*box)() const;
        void (MaillblsForm::*left)();
        const char* typed;
        const char* notFound;  // nullptr: found
        const char* found;     // the current customer after
        CustomerOrder order;
    };
    const Case cases[] = {
        {"last name prefix", &MaillblsForm::lastNameBox, &MaillblsForm::lastNameLeft, "bak",
         nullptr, "BAKER", CustomerOrder::LastName},
        {"phone prefix", &MaillblsForm::phoneBox, &MaillblsForm::phoneLeft, "555-03", nullptr,
         "YOUNG", CustomerOrder::Phone},
        {"number", &MaillblsForm::numberBox, &MaillblsForm::numberLeft, "110", nullptr, "ADAMS",
         CustomerOrder::CustNo},
        {"a wildcard is itself", &MaillblsForm::lastNameBox, &MaillblsForm::lastNameLeft, "B%",
         "Not found", "ADAMS", CustomerOrder::CustNo},
        {"phone not found", &MaillblsForm::phoneBox, &MaillblsForm::phoneLeft, "999", "Not found",
         "ADAMS", CustomerOrder::CustNo},
        {"a number not listed", &MaillblsForm::numberBox, &MaillblsForm::numberLeft, "50",
         "Not Found!", "ADAMS", CustomerOrder::CustNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.notFound) st->ui.expectBox(QLatin1String(c.notFound), QStringLiteral("Notice:"));
        leave((form().*c.box)(), c.typed, c.left);
        EXPECT_TRUE(st->ui.verifyDone());
        EXPECT_EQ(current(), c.found);
        EXPECT_EQ(form().order(), c.order);
        EXPECT_EQ(form().sortBox()->currentIndex(), static_cast<int>(c.order));
    }
}

TEST_F(MaillblsFormTest, MarksChangeOneByOneOrAllAndOnlyTheMarkedArePrinted) {
    ASSERT_TRUE(vendors->goTop().ok());  // ADAMS
    for (int i = 0; i < form().lineCount(); ++i)
        EXPECT_TRUE(form().lineAt(i).startsWith(QStringLiteral("x "))) << i;
    form().toggleMark();
    EXPECT_TRUE(form().lineAt(0).startsWith(QStringLiteral("  ")));
    EXPECT_FALSE(form().marked(vendors->recno()));
    form().unmarkAll();
    st->ui.expectBox(QStringLiteral("No lines were selected!"), QStringLiteral("Notice!"));
    form().pressPrintLabels();
    EXPECT_TRUE(st->ui.verifyDone());
    EXPECT_TRUE(reports.jobs.empty());
    form().markAll();
    form().toggleMark();  // ADAMS off again
    form().pressPrintLabels();
    ASSERT_EQ(reports.jobs.size(), 1u);
    const QString texts = reports.jobs[0].texts.join(QLatin1Char('|'));
    EXPECT_FALSE(texts.contains(QStringLiteral("ADAMS"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("BAKER"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("YOUNG"))) << texts.toStdString();
}

TEST_F(MaillblsFormTest, SortingKeepsTheCurrentCustomerAndLastTrxOrdersByTheDate) {
    // Last transactions: YOUNG the oldest, then BAKER, then ADAMS.
    const std::pair<uint32_t, int> dates[] = {{1, 1}, {4, 2}, {2, 3}};
    for (const auto& [recno, day] : dates) {
        ASSERT_TRUE(vendors->goTo(recno).ok());
        ASSERT_TRUE(vendors->replace("LAST_DATE", transactions::test::day(2026, 12, day)).ok());
    }
    ASSERT_TRUE(vendors->goTo(4).ok());  // BAKER
    form().sortChosen(CustomerOrder::LastTrx);
    EXPECT_EQ(current(), "BAKER");
    EXPECT_TRUE(form().lineAt(0).contains(QStringLiteral("YOUNG")));
    EXPECT_TRUE(form().lineAt(2).contains(QStringLiteral("ADAMS")));
    form().sortChosen(CustomerOrder::CustNo);
    EXPECT_EQ(current(), "BAKER");
    EXPECT_TRUE(form().lineAt(0).contains(QStringLiteral("ADAMS")));
}

// The other station: appends a customer to the shared register.
TEST(Role, AppendCustomer) {
    const QString folder = qEnvironmentVariable("KELVORA_ROLE_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run only as the other station";
    dbf::Session other({folder.toStdString()});
    auto vendors = other.open("VENDORS");
    ASSERT_TRUE(vendors.ok()) << vendors.status().message();
    dbf::Record customer;
    customer.set("VEND_NO", num(140));
    customer.set("LNAME", text("ZIMMER"));
    customer.set("PHONE_NO1", text("555-0400"));
    ASSERT_TRUE(dbf::appendFrom(**vendors, customer).ok());
    ASSERT_TRUE(other.closeAll().ok());
}

TEST_F(MaillblsFormTest, ACustomerAddedElsewhereIsListedMarkedAndPrintedAfterTheRefresh) {
    form().markAll();  // the marks now end at the last row there is
    ASSERT_EQ(form().lineCount(), 3);
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVORA_ROLE_FOLDER"), QString::fromStdString(dataFolder()));
    other.setProcessEnvironment(env);
    other.setProcessChannelMode(QProcess::ForwardedChannels);
    other.start(QStringLiteral(KELVORA_TEST_BINARY),
                {QStringLiteral("--gtest_filter=Role.AppendCustomer")});
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.exitCode(), 0);

    form().show();  // the list refreshes only while on screen
    auto* refresher = form().findChild<ui::GridRefresher*>();
    ASSERT_NE(refresher, nullptr);
    refresher->tick();
    ASSERT_EQ(form().lineCount(), 4);
    EXPECT_TRUE(form().lineAt(3).contains(QStringLiteral("ZIMMER"))) << "last in name order";
    for (int i = 0; i < form().lineCount(); ++i)
        EXPECT_TRUE(form().lineAt(i).startsWith(QStringLiteral("x "))) << i;
    EXPECT_TRUE(form().marked(5));
    form().pressPrintLabels();
    ASSERT_EQ(reports.jobs.size(), 1u);
    const QString texts = reports.jobs[0].texts.join(QLatin1Char('|'));
    for (const char* name : {"ADAMS", "BAKER", "YOUNG", "ZIMMER"})
        EXPECT_TRUE(texts.contains(QLatin1String(name))) << name << ": " << texts.toStdString();
}

}  // namespace
}  // namespace kelvora::reports::test
