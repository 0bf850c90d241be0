#include "core/record_fields.h"

#include <gtest/gtest.h>

#include "core/table_failure.h"
#include "core_fixture.h"

namespace kelvora::core {
namespace {

using ::kelvora::testing::decimal;
using ::kelvora::testing::money;
using testing::CoreFixture;
using testing::text;

class RecordFieldsTest : public CoreFixture {
  protected:
    // One row: a padded text, an amount, a whole number, a date; "NOPE" is no field at all.
    dbf::WorkArea& row() {
        auto made = db.createCursor(
            "ROW", {{"T", 'C', 8, 0}, {"A", 'N', 9, 2}, {"Q", 'N', 4, 0}, {"D", 'D', 8, 0}});
        EXPECT_TRUE(made.ok());
        EXPECT_TRUE((*made)->appendBlank().ok());
        set(**made, "T", text(" \tab "));
        set(**made, "A", money("1234.05"));
        set(**made, "Q", dbf::Value::number(7));
        return **made;
    }
};

TEST_F(RecordFieldsTest, FieldsByTypeAndTheFailureThrownOrReadAsEmpty) {
    const dbf::WorkArea& a = row();
    EXPECT_EQ(textOf(a, "T"), "\tab");  // blanks only: the tab stays
    EXPECT_EQ(rawTextOf(a, "T"), " \tab    ");
    EXPECT_EQ(decimalOf(a, "A"), decimal("1234.05"));
    EXPECT_EQ(numberOf(a, "Q"), 7);
    EXPECT_TRUE(dateOf(a, "D").empty());
    EXPECT_FALSE(logicalOf(a, "T"));

    // Another type reads as empty; only a missing field is a failure.
    EXPECT_EQ(textOf(a, "A"), "");
    EXPECT_EQ(rawTextOf(a, "D"), "");
    EXPECT_TRUE(decimalOf(a, "T").isZero());
    EXPECT_EQ(numberOf(a, "T"), 0);
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { (void)textOf(a, "NOPE"); }, [&] { (void)rawTextOf(a, "NOPE"); },
             [&] { (void)decimalOf(a, "NOPE"); }, [&] { (void)numberOf(a, "NOPE"); }})
        EXPECT_THROW(read(), TableFailure);

    EXPECT_EQ(textOrEmpty(a, "T"), "\tab");
    EXPECT_EQ(rawTextOrEmpty(a, "T"), " \tab    ");
    EXPECT_EQ(decimalOrZero(a, "A"), decimal("1234.05"));
    EXPECT_EQ(textOrEmpty(a, "NOPE"), "");
    EXPECT_EQ(rawTextOrEmpty(a, "NOPE"), "");
    EXPECT_TRUE(decimalOrZero(a, "NOPE").isZero());
}

TEST(RecordValues, MissingNullOrOtherTypeReadAsEmpty) {
    dbf::Record vars;
    vars.set("T", dbf::Value::character("  x y  "));
    vars.set("A", money("0.10"));
    vars.set("N", dbf::Value());
    struct Case {
        const char* name;
        std::string text, raw;
        double number;
        const char* decimal;
    };
    const Case cases[] = {
        {"T", "x y", "  x y  ", 0, "0"},
        {"A", "", "", 0.1, "0.10"},
        {"N", "", "", 0, "0"},        // a null value
        {"MISSING", "", "", 0, "0"},  // no such variable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(varText(vars, c.name), c.text);
        EXPECT_EQ(varRawText(vars, c.name), c.raw);
        EXPECT_EQ(varNumber(vars, c.name), c.number);
        EXPECT_EQ(varDecimal(vars, c.name), decimal(c.decimal));
        EXPECT_EQ(valueText(vars.find(c.name)), c.text);
        EXPECT_EQ(valueRawText(vars.find(c.name)), c.raw);
    }
    EXPECT_EQ(valueNumber(nullptr), 0);
    EXPECT_TRUE(valueDecimal(nullptr).isZero());
}

}  // namespace
}  // namespace kelvora::core
