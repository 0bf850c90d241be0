// What the customer list prints: the address labels of the marked customers (a postal code cut to
// 6, nothing when none is marked, the sheet continued) and the activity list's lines with the
// heading and the footer of the order.

#include "reports/mail_labels.h"

#include <gtest/gtest.h>

#include <QFile>
#include <set>

#include "posting_fixture.h"
#include "support/recorded_reports.h"

namespace kelvora::reports::test {
namespace {

using transactions::test::num;
using transactions::test::text;

class MailLabelsTest : public transactions::test::PostingTest {
  protected:
    MailLabelsTest() {
        for (const char* layout : {"addrslbl.kly", "addrslb1.kly", "genform.kly"})
            QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") + QLatin1String(layout),
                        QString::fromStdString(programFolder() + "/" + layout));
        if (rs().db().area("LOCAL")) {
            EXPECT_TRUE(rs().db().close("LOCAL").ok());
        }
        setLocal({{"REP_PRT", text("Label printer")}, {"LAST_LABEL", num(28)}});
        rs().curdate = QDate(2027, 1, 5);
    }
    uint32_t customer(int no, const char* lname, const char* zip, bool deleted = false) {
        return add("VENDORS",
                   {{"VEND_NO", num(no)},
                    {"LNAME", text(lname)},
                    {"FNAME", text("ANN")},
                    {"ADDRESS1", text("1 MAIN ST")},
                    {"CITY", text("SPRINGFIELD")},
                    {"STATE_PROV", text("IL")},
                    {"POSTAL_ZIP", text(zip)}},
                   deleted);
    }
    kelvora::testing::RecordedReports reports;
    core::PrintServices recorded{printers, reports};
};

TEST_F(MailLabelsTest, TheListShowsCustomersAbove99ThatAreNotDeleted) {
    EXPECT_FALSE(hasListedCustomers(rs()));
    customer(50, "HOUSE", "1");
    customer(100, "GONE", "1", /*deleted=*/true);
    EXPECT_FALSE(hasListedCustomers(rs()));
    customer(101, "ADAMS", "1");
    EXPECT_TRUE(hasListedCustomers(rs()));
}

TEST_F(MailLabelsTest, AddressLabelsOfTheMarkedCustomersContinueTheSheet) {
    const uint32_t young = customer(130, "YOUNG", "62704-1234");
    customer(110, "ADAMS", "62701");
    const uint32_t baker = customer(120, "BAKER", "62702");
    ASSERT_TRUE(area("VENDORS").setOrder("lname").ok());
    const std::set<uint32_t> marks{young, baker};
    EXPECT_EQ(
        printAddressLabels(rs(), recorded, [&](uint32_t recno) { return marks.count(recno) > 0; }),
        2);
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_EQ(reports.jobs[0].document, QStringLiteral("addrslbl"));
    EXPECT_EQ(reports.jobs[0].printer, QStringLiteral("Label printer"));
    const QString texts = reports.jobs[0].texts.join(QLatin1Char('|'));
    EXPECT_TRUE(texts.contains(QStringLiteral("62704-"))) << texts.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("62704-1"))) << texts.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("62701"))) << texts.toStdString();
    EXPECT_LT(texts.indexOf(QStringLiteral("BAKER")), texts.indexOf(QStringLiteral("YOUNG")));
    EXPECT_EQ(number("LOCAL", 1, "LAST_LABEL"), 0);  // 28 + 2: the sheet is full
    EXPECT_FALSE(rs().db().area("PawnTemp"));
}

TEST_F(MailLabelsTest, NothingMarkedPrintsNothing) {
    customer(110, "ADAMS", "62701");
    st->ui.expectBox(QString::fromLatin1(kNothingMarked), QStringLiteral("Notice!"));
    EXPECT_EQ(printAddressLabels(rs(), recorded, [](uint32_t) { return false; }), 0);
    EXPECT_TRUE(st->ui.verifyDone());
    EXPECT_TRUE(reports.jobs.empty());
    EXPECT_EQ(number("LOCAL", 1, "LAST_LABEL"), 28);
}

TEST_F(MailLabelsTest, TheActivityListPrintsItsLinesUnderTheHeadingWithTheOrdersFooter) {
    const std::vector<std::string> lines{"ADAMS, ANN   line one", "BAKER, BOB   line two"};
    const std::pair<CustomerOrder, const char*> cases[] = {
        {CustomerOrder::LastName, "Last Name"},
        {CustomerOrder::LastTrx, "Last Trx Date"},
    };
    ASSERT_TRUE(area("LOCAL").goTop().ok());  // open for the run, as in the program
    for (const auto& [order, name] : cases) {
        SCOPED_TRACE(name);
        reports.jobs.clear();
        EXPECT_TRUE(printActivityList(rs(), recorded, lines, order));
        ASSERT_EQ(reports.jobs.size(), 1u);
        EXPECT_EQ(reports.jobs[0].document, QStringLiteral("genform"));
        EXPECT_EQ(reports.jobs[0].copies, 1);
        const QStringList& texts = reports.jobs[0].texts;
        const auto at = [&](const QString& t) { return texts.indexOf(t); };
        const QString heading = QString::fromStdString(customerListHeading(false)).trimmed();
        bool footer = false;
        for (const QString& t : texts)
            footer = footer || t.endsWith(QStringLiteral(" All Customers/Vendors/Suppliers "
                                                         "Sorted by ") +
                                          QLatin1String(name));
        EXPECT_TRUE(footer) << texts.join(QLatin1Char('|')).toStdString();
        bool headed = false;
        for (const QString& t : texts)
            headed = headed || t.trimmed() == heading;
        EXPECT_TRUE(headed) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_LT(at(QStringLiteral("ADAMS, ANN   line one")),
                  at(QStringLiteral("BAKER, BOB   line two")));
        EXPECT_GE(at(QStringLiteral("ADAMS, ANN   line one")), 0);
    }
}

}  // namespace
}  // namespace kelvora::reports::test
