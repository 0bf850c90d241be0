// The goods-out form under a shop whose dates are day first: the dates it shows and the due dates
// typed into it follow the shop's order, as the lists and the bills do.

#include <gtest/gtest.h>

#include "goods_out_fixture.h"
#include "platform/ui/date_format.h"

namespace kelvora::transactions::test {
namespace {

// The shop's date order comes from the system locale, read once when the application starts.
const bool dayFirstShop = [] { return qputenv("LC_ALL", "en_GB.UTF-8"); }();

class GoodsOutDatesTest : public GoodsOutFixture {};

TEST_F(GoodsOutDatesTest, TheFormShowsAndReadsDatesInTheShopsOrder) {
    ASSERT_TRUE(dayFirstShop);
    ASSERT_EQ(ui::DateFormat::fromLocale().order(), ui::DateOrder::DMY);
    struct Box {
        const char* form;
        int kind;
        const char* payment;  // a part payment needs one to be accepted
    };
    struct Typed {
        const char* text;
        QDate stored;
    };
    const Box boxes[] = {
        {"layaway", 2, nullptr}, {"layaway sale", 3, nullptr}, {"part payment", 4, "40"}};
    const Typed typed[] = {
        {"03/05/2027", QDate(2027, 5, 3)},
        {"3/5/27", QDate(2027, 5, 3)},
        {"31-12-2027", QDate(2027, 12, 31)},
        {"01.02.2028", QDate(2028, 2, 1)},
    };
    for (const Box& b : boxes) {
        for (const Typed& t : typed) {
            const std::string name = std::string(b.form) + " / " + t.text;
            reset();
            QString shownToday;
            onInvgo = [&](InvgoForm& form) {
                shownToday = form.shown(QStringLiteral("Date"));
                if (b.kind == 2) {
                    ASSERT_TRUE(type(form, form.customerBox(), QStringLiteral("500")));
                }
                if (b.payment) {
                    ASSERT_TRUE(type(form, form.paymentBox(), QString::fromLatin1(b.payment)));
                }
                form.dueDateBox()->setText(QString::fromLatin1(t.text));
                ASSERT_TRUE(form.leave(form.dueDateBox())) << name;
                form.pressOk();
            };
            enter(b.kind, b.kind >= 3 ? layaway : rowOf3);
            EXPECT_EQ(shownToday, s->clock.today().toString(QStringLiteral("dd/MM/yyyy"))) << name;
            ASSERT_EQ(lines(), 1u) << name;
            EXPECT_EQ(lastLine().field("DUEDATE")->date().jd, t.stored.toJulianDay()) << name;
        }
    }
}

}  // namespace
}  // namespace kelvora::transactions::test
