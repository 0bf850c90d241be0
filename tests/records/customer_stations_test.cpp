// Two workstations as real processes over one data folder: an edit saved while another station
// posts for the same customer keeps the posting's counters, and the other station reads the edit
// as soon as Save returns.

#include <gtest/gtest.h>

#include "customer_fixture.h"
#include "records/customer_register.h"
#include "records/vndrset_form.h"
#include "support/stations.h"
#include "transactions/numbering/activity.h"

namespace kelvora::records::test {
namespace {

class StationsTest : public CustomerFixture {
  protected:
    // Runs `body` in a forked process as station 2; its exit code.
    int otherStation(const std::function<int(transactions::test::Station&)>& body) {
        const auto codes = kelvora::testing::runStations(1, [&](int) {
            transactions::test::Station b(data(), program(2));
            return body(b);
        });
        return codes.front();
    }
};

TEST_F(StationsTest, AnEditKeepsWhatAnotherStationPostedMeanwhile) {
    const uint32_t recno = addVendor({{"VEND_NO", num(150)},
                                      {"LNAME", text("DOE")},
                                      {"FNAME", text("JANE")},
                                      {"PHONE_NO1", text("555-0001")},
                                      {"ACTIVE", num(1)}});
    ASSERT_TRUE(vendors().goTo(recno).ok());
    s->ui.onForm(QStringLiteral("vndrset"), [&](ui::Form& f) {
        auto& form = dynamic_cast<VndrSetForm&>(f);
        // Station 2 posts a pawn for this customer while the form is open.
        EXPECT_EQ(otherStation([](transactions::test::Station& b) {
                      transactions::Activity(b.rs, "Pawn", 150, 1);
                      return 0;
                  }),
                  0);
        form.box("PHONE_NO1")->setText(QStringLiteral("555-0002"));
        form.pressSave();
    });
    EXPECT_EQ(vndrset(s->rs, false), 150);
    // Station 2 reads the row afresh: the new phone and its own counters.
    EXPECT_EQ(otherStation([](transactions::test::Station& b) {
                  auto area = b.db.open("VENDORS");
                  if (!area || !(*area)->goTo(1).ok()) return 10;
                  if (core::textOf(**area, "PHONE_NO1") != "555-0002") return 11;
                  if (core::numberOf(**area, "ACTIVE") != 2) return 12;
                  if (core::textOf(**area, "LAST_TTYPE") != "Pawn") return 13;
                  if ((*area)->field("LAST_DATE")->date().empty()) return 14;
                  return 0;
              }),
              0);
}

}  // namespace
}  // namespace kelvora::records::test
