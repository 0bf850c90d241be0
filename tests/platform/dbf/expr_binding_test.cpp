// Name resolution, the program's own key and filter texts, compile errors with their positions,
// evaluation errors and the static type and length an index needs.

#include <gtest/gtest.h>

#include <set>

#include "expr_fake_row.h"
#include "platform/dbf/expression.h"

namespace kelvora::dbf {
namespace {

using namespace kelvora::dbf::testing;

// Compiles and evaluates in one step for tests that expect success. A compile failure is recorded
// and gives a default Value; the early return keeps value() from being called on a failed result.
Value evalOk(const std::string& text, const EvalContext& context, const Binder& binder) {
    CompileResult compiled = compile(text, binder);
    EXPECT_TRUE(compiled.ok()) << text << ": " << compiled.error().message;
    if (!compiled.ok()) return Value();
    Value out;
    Status status = compiled.value().evaluate(context, out);
    EXPECT_TRUE(status.ok()) << text << ": " << status.message();
    return out;
}

TEST(ExprNames, FieldBeforeVariableAndMDotForcesTheVariable) {
    FakeRow row = sampleRow();
    // Both variables share a name with a field of the row, so each result shows which of the two
    // was read.
    row.variables["name"] = C("Variable");
    row.variables["qty"] = N(99);
    EXPECT_EQ(evalOk("name", row, row.binder()), C("Smith     "));
    EXPECT_EQ(evalOk("NAME", row, row.binder()), C("Smith     "));
    EXPECT_EQ(evalOk("Name", row, row.binder()), C("Smith     "));
    EXPECT_EQ(evalOk("m.name", row, row.binder()), C("Variable"));
    EXPECT_EQ(evalOk("M.NAME", row, row.binder()), C("Variable"));
    EXPECT_EQ(evalOk("m->name", row, row.binder()), C("Variable"));
    // The field qty holds 3 and the variable 99, so the comparison is false and the difference
    // below is 96.
    EXPECT_EQ(evalOk("qty = m.qty", row, row.binder()), L(false));
    EXPECT_EQ(evalOk("m.qty - qty", row, row.binder()), N(96));
    // One-letter variables are not taken for .T. .F. .Y. .N.
    row.variables["t"] = N(1);
    row.variables["n"] = N(2);
    EXPECT_EQ(evalOk("m.t = 1 .AND. m.n = 2", row, row.binder()), L(true));
    EXPECT_EQ(evalOk("m.t+m.n", row, row.binder()), N(3));
}

TEST(ExprNames, BareNameWithoutAFieldIsAVariableReadAtEveryEvaluation) {
    FakeRow row = sampleRow();
    // Compiled before items exists, which works because this binder accepts unknown names as
    // variables and leaves the lookup to evaluation.
    CompileResult compiled = compile("items * 2", row.binder());
    ASSERT_TRUE(compiled.ok());
    Value out;
    row.variables["items"] = N(1);
    ASSERT_TRUE(compiled.value().evaluate(row, out).ok());
    EXPECT_EQ(out, N(2));
    row.variables["items"] = N(5);
    ASSERT_TRUE(compiled.value().evaluate(row, out).ok());
    EXPECT_EQ(out, N(10));
    // Removing the variable turns the next evaluation into an error that names it, which shows no
    // earlier value is kept.
    row.variables.erase("items");
    Status missing = compiled.value().evaluate(row, out);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.code(), ErrorCode::InvalidArgument);
    EXPECT_NE(missing.message().find("items"), std::string::npos);
}

// A binder that knows the program's variables refuses other names at compile time.
class StrictBinder final : public Binder {
  public:
    // Declares just qty, in slot 0; returning nullopt lets the compiler go on to try the name as a
    // variable.
    std::optional<FieldSlot> field(std::string_view name) const override {
        if (sameName(name, "qty")) return FieldSlot{0, 'N', 7, 0};
        return std::nullopt;
    }
    std::optional<FieldSlot> aliasField(std::string_view alias,
                                        std::string_view name) const override {
        // Another open work area: its fields get slots from 100 up.
        if (sameName(alias, "pawn") && sameName(name, "vendorname"))
            return FieldSlot{100, 'C', 20, 0};
        return std::nullopt;
    }
    // Compares exactly, so it relies on the name arriving in lower case, as the parameter says. A
    // refusal becomes a compile error at the name.
    bool acceptsVariable(std::string_view lowerName) const override {
        return lowerName == "items" || lowerName == "platrx";
    }
};

class StrictRow final : public EvalContext {
  public:
    // The slot index from the binder is all that tells the two work areas apart at evaluation: 100
    // is the other area's vendorname, anything else reads as qty.
    void field(const FieldSlot& slot, Value& out) const override {
        if (slot.index == 100) {
            setCharacter(out, "Jones               ");
        } else {
            out = N(4);
        }
    }
};

TEST(ExprNames, AliasQualifiedFieldsAndRefusedVariables) {
    StrictBinder binder;
    StrictRow row;
    EXPECT_EQ(evalOk("pawn.vendorname", row, binder), C("Jones               "));
    // With = the comparison stops at the end of the right-hand text, so 'Jo' matches Jones; the
    // alias and field name match in either case.
    EXPECT_EQ(evalOk("PAWN->VendorName = 'Jo'", row, binder), L(true));
    EXPECT_EQ(evalOk("qty + 1", row, binder), N(5));

    CompileResult unknownAlias = compile("merch.vendorname", binder);
    ASSERT_FALSE(unknownAlias.ok());
    // The alias is refused as a whole, so the error points at its first character.
    EXPECT_EQ(unknownAlias.error().offset, 0u);
    CompileResult unknownVariable = compile("qty > 0 AND zz = 1", binder);
    ASSERT_FALSE(unknownVariable.ok());
    // Offset 12 is where zz starts, after the twelve characters of the first condition and its
    // AND.
    EXPECT_EQ(unknownVariable.error().offset, 12u);
    EXPECT_TRUE(compile("m.items = 0 OR platrx = '1'", binder).ok());
    EXPECT_FALSE(compile("m.other = 0", binder).ok());

    // The work area's own alias qualifies its fields too.
    FakeRow own("PAWN");
    own.add("vendorname", 'C', 20, 0, C("Adams"));
    EXPECT_EQ(evalOk("pawn.vendorname", own, own.binder()), C("Adams"));
}

TEST(ExprCatalogue, PawnPageFilterFollowsTheProgramVariables) {
    FakeRow row;
    row.add("trx_no", 'C', 6, 0, C("000123")).add("trxstn", 'N', 2, 0, N(0));
    // Compiled once; the steps below change variables, the deletion mark and a field value, and
    // the same filter must follow them. With items at 2 and platrx at 000999, the three
    // alternatives in brackets fail for trx_no 000123, so the row is left out.
    CompileResult filter = compile(
        "!DELETED() AND trxstn = 0 AND (m.items = 0 OR m.platrx = \"000000\" OR "
        "trx_no = m.platrx)",
        row.binder());
    ASSERT_TRUE(filter.ok()) << filter.error().message;
    struct Step {
        double items;
        const char* platrx;
        bool deleted;
        double trxstn;
        bool expected;
    };
    const Step steps[] = {
        {0, "000000", false, 0, true},   // no open transaction: every free row
        {2, "000000", false, 0, true},   // a transaction without a ticket number yet
        {2, "000123", false, 0, true},   // the ticket's own row
        {2, "000999", false, 0, false},  // another ticket
        {0, "000999", false, 0, true},  {0, "000000", true, 0, false},  // deleted
        {0, "000000", false, 3, false},                                 // held by station 3
    };
    for (const Step& s : steps) {
        row.variables["items"] = N(s.items);
        row.variables["platrx"] = C(s.platrx);
        row.deleted_ = s.deleted;
        row.at("trxstn") = N(s.trxstn);
        Result<bool> passes = filter.value().test(row);
        ASSERT_TRUE(passes.ok()) << passes.status().message();
        EXPECT_EQ(*passes, s.expected) << s.items << " " << s.platrx << " " << s.deleted;
    }
}

TEST(ExprCatalogue, KeyExpressionsGiveTheirValueTypeAndLength) {
    FakeRow row;
    // xline puts 52 dots before the name, so SUBSTR(xline,53,20) starts exactly on Jones and takes
    // the 20 characters up to the trailing dots.
    row.add("set_no", 'N', 1, 0, N(2))
        .add("feetype", 'N', 1, 0, N(1))
        .add("fee_no", 'N', 1, 0, N(3))
        .add("part_no", 'N', 1, 0, N(4))
        .add("Station_no", 'N', 3, 0, N(5))
        .add("Init_DT", 'T', 8, 0, T(2024, 3, 5, 14, 30, 0))
        .add("OrderCode", 'C', 1, 0, C("A"))
        .add("xline", 'C', 110, 0,
             C(std::string(52, '.') + "Jones, Mary         " + std::string(38, '.')))
        .add("Trx_no", 'C', 6, 0, C("000042"))
        .add("DESC0", 'C', 20, 0, C("gold ring \xE9maille  "))
        .add("NUM", 'N', 6, 0, N(123))
        .add("DUE", 'D', 8, 0, D(2024, 12, 1))
        .add("trx_no2", 'C', 6, 0, C("000007"))
        .add("item_no", 'C', 7, 0, C("0000100"))
        .add("memo", 'M', 4, 0, C("a long memo text that goes on"));
    struct Key {
        const char* text;
        Value expected;
        ValueType type;
        // The longest text the expression can give, worked out without a row; -1 where there is no
        // such bound, as for numbers, dates and a whole memo.
        int maxLength;
        // True when each result has exactly maxLength characters. LEFT(memo, 22) is bounded at 22
        // but not fixed, since a memo may be shorter.
        bool fixed;
    };
    // The lengths add up from the parts: OrderCode 1, SUBSTR 20 and Trx_no 6 make 27, and
    // SUBSTR(xline, 100) leaves 110 - 99 = 11. Trimming keeps the field's width of 20 as the bound
    // but loses the fixed length, which PADR restores at 30.
    const Key keys[] = {
        {"set_no*1000 + feetype*100 + fee_no*10 + part_no", N(2134), ValueType::Numeric, -1, false},
        {"STR(Station_no,2) + DTOS(TTOD(Init_DT))", C(" 520240305"), ValueType::Character, 10,
         true},
        {"OrderCode + SUBSTR(xline,53,20) + Trx_no", C("AJones, Mary         000042"),
         ValueType::Character, 27, true},
        {"OrderCode + SUBSTR(xline,10,7)", C("A......."), ValueType::Character, 8, true},
        {"Upper( DESC0 )", C("GOLD RING \xC9MAILLE  "), ValueType::Character, 20, true},
        {"Str( NUM, 6 ) + DToS( DUE )", C("   12320241201"), ValueType::Character, 14, true},
        {"trx_no2 + item_no", C("0000070000100"), ValueType::Character, 13, true},
        {"DUE", D(2024, 12, 1), ValueType::Date, -1, false},
        {"LEFT(memo, 22)", C("a long memo text that "), ValueType::Character, 22, false},
        {"ALLTRIM(DESC0)", C("gold ring \xE9maille"), ValueType::Character, 20, false},
        {"SUBSTR(xline, 100)", C(std::string(11, '.')), ValueType::Character, 11, true},
        {"PADR(ALLTRIM(DESC0), 30)", C("gold ring \xE9maille             "), ValueType::Character,
         30, true},
        {"IIF(NUM > 5, 'ab', 'cd')", C("ab"), ValueType::Character, 2, true},
        {"DTOC(DUE)", C("12/01/2024"), ValueType::Character, 10, false},
        {"DTOC(DUE, 1)", C("20241201"), ValueType::Character, 8, true},
        {"memo", C("a long memo text that goes on"), ValueType::Character, -1, false},
    };
    for (const Key& k : keys) {
        CompileResult compiled = compile(k.text, row.binder());
        ASSERT_TRUE(compiled.ok()) << k.text << ": " << compiled.error().message;
        const Expression& e = compiled.value();
        Value out;
        ASSERT_TRUE(e.evaluate(row, out).ok()) << k.text;
        EXPECT_EQ(out, k.expected) << k.text;
        EXPECT_EQ(e.type(), k.type) << k.text;
        EXPECT_EQ(e.maxLength(), k.maxLength) << k.text;
        EXPECT_EQ(e.fixedLength(), k.fixed) << k.text;
        EXPECT_EQ(e.text(), k.text);
    }
}

TEST(ExprCatalogue, SingleFieldKeysReportTheirSlot) {
    FakeRow row = sampleRow();
    CompileResult single = compile("qty", row.binder());
    ASSERT_TRUE(single.ok());
    // A bare field name exposes its slot, while qty + 1 below gives a null pointer, so callers
    // must check before using it.
    ASSERT_NE(single.value().singleField(), nullptr);
    EXPECT_EQ(single.value().singleField()->index, 1);
    EXPECT_EQ(single.value().singleField()->type, 'N');
    CompileResult computed = compile("qty + 1", row.binder());
    ASSERT_TRUE(computed.ok());
    EXPECT_EQ(computed.value().singleField(), nullptr);
    CompileResult variable = compile("m.x + 1", row.binder());
    ASSERT_TRUE(variable.ok());
    EXPECT_EQ(variable.value().type(), ValueType::Null);  // known only at evaluation
}

TEST(ExprCatalogue, SearchConditionsOfThePages) {
    // category holds raw bytes, 33 and 5 followed by six zeros, so its string is built with an
    // explicit length of 8; without it the text would end at the first zero.
    FakeRow row;
    row.add("lname", 'C', 30, 0, C("O'Brien" + std::string(23, ' ')))
        .add("fname", 'C', 20, 0, C("Mary" + std::string(16, ' ')))
        .add("category", 'C', 8, 0, C(std::string("\x21\x05\0\0\0\0\0\0", 8)))
        .add("trx_type", 'C', 6, 0, C("Pawn  "))
        .add("vend_no", 'N', 6, 0, N(150))
        .add("date", 'D', 8, 0, D(2024, 3, 1))
        .add("manufact", 'C', 20, 0, C("Smith & Wesson      "));
    row.variables["lname"] = C("  O'Brien ");
    row.variables["l"] = N(1);
    row.variables["s"] = D(2024, 1, 1);
    row.variables["e"] = D(2024, 12, 31);
    row.variables["picked"] = C(" 12 150 7 ");
    row.variables["text"] = C("smith & wesson");
    // In the byte test m.l is 1: the second byte is 5 and so not zero, and the six bytes from the
    // third on equal 7 - 1 zeros. In the list test 150 gets a blank on either side, so that it
    // cannot match inside a longer number such as 1150 in m.picked.
    const std::pair<const char*, bool> conditions[] = {
        {"!DELETED() AND ALLTRIM(lname) == ALLTRIM(m.lname)", true},
        {"ALLTRIM(lname) == 'O'", false},
        {"fname = 'Ma'", true},
        {"SUBSTR(category,m.l+1,1) <> CHR(0) AND SUBSTR(category,m.l+2) == "
         "REPLICATE(CHR(0),7-m.l)",
         true},
        {"LEFT(category,1) == CHR(33) AND category <> REPLICATE(CHR(0),8)", true},
        {"ASC(category) = 33 AND INLIST(ALLTRIM(trx_type),'Buy','Pawn')", true},
        {"!INLIST(trx_type,'Delinq','Fees')", true},
        {"!DELETED() AND INLIST(ALLTRIM(trx_type),\"Pawn\",\"Buy\") AND vend_no > 99 AND "
         "BETWEEN(date, m.s, m.e)",
         true},
        {"\" \"+LTRIM(STR(vend_no))+\" \" $ m.picked", true},
        {"UPPER(ALLTRIM(manufact)) == UPPER(ALLTRIM(m.text))", true},
        {"UPPER(ALLTRIM(manufact)) == UPPER(ALLTRIM('smith'))", false},  // a prefix is no match
        {"'Buy' $ trx_type AND vend_no = 150", false},
        {"(date >= m.s OR {} >= m.s) AND (date <= m.e OR {} <= m.e)", true},
    };
    for (const auto& [text, expected] : conditions) {
        CompileResult compiled = compile(text, row.binder());
        ASSERT_TRUE(compiled.ok()) << text << ": " << compiled.error().message;
        Result<bool> passes = compiled.value().test(row);
        ASSERT_TRUE(passes.ok()) << text << ": " << passes.status().message();
        EXPECT_EQ(*passes, expected) << text;
    }
}

TEST(ExprErrors, CompileErrorsComeBackWithTheirPosition) {
    FakeRow row = sampleRow();
    // Offsets count from 0 and point at the part at fault: the operator for operands that do not
    // go together ('A' + 1 gives 4), the argument in UPPER(1), the function name for a wrong
    // number of arguments or for arguments that disagree among themselves, as in IIF(.T., 'a', 2),
    // and the end of the text where something is still expected (name + gives 6).
    const std::pair<const char*, size_t> cases[] = {
        {"", 0},
        {"   ", 3},
        {"'A' + 1", 4},
        {"name +", 6},
        {"(1 + 2", 6},
        {"1 2", 2},
        {"FOO(1)", 0},
        {"qty > FOOBAR()", 6},
        {"UPPER(1)", 6},
        {"UPPER('a', 'b')", 0},
        {"STR()", 0},
        {"'abc", 0},
        {"1 ? 2", 2},
        {"{^2024-13-01}", 0},
        {"{2024-03-01}", 0},
        {"x.y", 0},
        {"m.", 2},
        {"qty AND .T.", 4},
        {"NOT qty", 0},
        {"DATE() - 'a'", 7},
        {"name = 1", 5},
        {"name $ 5", 5},
        {"'a' * 2", 4},
        {"-name", 0},
        {"IIF(1, 2, 3)", 4},
        {"IIF(.T., 'a', 2)", 0},
        {"INLIST(qty, 'a')", 0},
        {"qty, 1", 3},
        {"SUBSTR(name, 'a')", 13},
        {"DTOS(qty)", 5},
        {")", 0},
        {"ABC(", 4},
        {"DAT()", 0},  // a prefix shorter than four letters is no function name
        {"PAD('a', 2)", 0},
    };
    for (const auto& [text, offset] : cases) {
        CompileResult compiled = compile(text, row.binder());
        ASSERT_FALSE(compiled.ok()) << "'" << text << "' compiled";
        EXPECT_FALSE(compiled.error().message.empty()) << text;
        EXPECT_EQ(compiled.error().offset, offset) << text << ": " << compiled.error().message;
        Status status = compiled.status();
        EXPECT_EQ(status.code(), ErrorCode::InvalidArgument);
        // The message counts from 1 for the reader, so an offset of 4 is reported as position 5.
        EXPECT_NE(status.message().find("position " + std::to_string(offset + 1)),
                  std::string::npos)
            << status.message();
    }
}

TEST(ExprErrors, HostileNestingIsRefusedNotFollowed) {
    FakeRow row = sampleRow();
    // The three texts nest by brackets, by minus signs and by negations; each must end as a
    // compile error, while 50 levels are still accepted.
    const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_FALSE(compile(deep, row.binder()).ok());
    EXPECT_FALSE(compile(std::string(5000, '-') + "1", row.binder()).ok());
    EXPECT_FALSE(compile(std::string(5000, '!') + ".T.", row.binder()).ok());
    const std::string fine = std::string(50, '(') + "1" + std::string(50, ')');
    EXPECT_TRUE(compile(fine, row.binder()).ok());
    std::string chain = "1";
    // A flat chain has no brackets, yet its length is limited too: 100000 additions are refused.
    for (int i = 0; i < 100000; ++i)
        chain += "+1";
    EXPECT_FALSE(compile(chain, row.binder()).ok());
    // The chain is a 1 and then two characters for each addition, so an odd length ends on a
    // digit; an even one would leave a trailing plus. The sum is 1 + 500 = 501.
    chain.resize(1001);  // 500 additions
    CompileResult shorter = compile(chain, row.binder());
    ASSERT_TRUE(shorter.ok());
    Value out;
    ASSERT_TRUE(shorter.value().evaluate(row, out).ok());
    EXPECT_EQ(out, N(501));
}

TEST(ExprErrors, EvaluationErrorsAreValues) {
    FakeRow row = sampleRow();
    // The types of variables are unknown to the compiler, so these texts compile and the mismatch
    // shows up at evaluation. The same kind of fault on fields or literals, such as UPPER(1), is a
    // compile error.
    row.variables["items"] = C("x");
    row.variables["zero"] = N(0);
    const char* failing[] = {
        "m.items + 1",                 // a variable of the wrong type
        "m.items > 0",                 // compared with the wrong type
        "!m.items",                    //
        "m.items AND .T.",             //
        "UPPER(m.zero)",               // a function argument of the wrong type
        "1 / m.zero",                  // division by zero
        "CHR(300)",                    //
        "CHR(m.zero - 1)",             //
        "m.missing = 1",               // no such variable
        "REPLICATE('ab', 999999999)",  // far too long
        "INLIST(m.zero, 'a')",         //
    };
    for (const char* text : failing) {
        CompileResult compiled = compile(text, row.binder());
        ASSERT_TRUE(compiled.ok()) << text << ": " << compiled.error().message;
        Value out;
        Status status = compiled.value().evaluate(row, out);
        EXPECT_FALSE(status.ok()) << text;
        EXPECT_EQ(status.code(), ErrorCode::InvalidArgument) << text;
    }
    // A numeric expression compiles, but test needs a logical result and returns an error.
    CompileResult notLogical = compile("qty + 1", row.binder());
    ASSERT_TRUE(notLogical.ok());
    EXPECT_FALSE(notLogical.value().test(row).ok());
}

TEST(ExprVariables, ConditionsOverVariablesOnly) {
    std::map<std::string, Value> vars{{"lc", N(2.5)}, {"name", C("Pawn  ")}};
    // The callback captures vars by reference, so later changes are seen, and returns false for an
    // unknown name, which makes the evaluation fail. The map is case-sensitive, yet LC + 1 below
    // finds lc because names arrive in lower case.
    VariablesContext context([&](std::string_view name, Value& out) {
        auto it = vars.find(std::string(name));
        if (it == vars.end()) return false;
        out = it->second;
        return true;
    });
    // m.lc is 2.5, so the first half is 5 = 5, and == matches Pawn with its trailing blanks
    // against the shorter text.
    Result<Value> a = evaluateWithVariables("m.lc * 2 = 5 AND name == 'Pawn'", context);
    ASSERT_TRUE(a.ok()) << a.status().message();
    EXPECT_EQ(*a, L(true));
    Result<Value> b = evaluateWithVariables("LC + 1", context);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(*b, N(3.5));
    EXPECT_FALSE(evaluateWithVariables("nothing + 1", context).ok());
    EXPECT_FALSE(evaluateWithVariables("lc +", context).ok());

    // Compiled once, the same condition sees the variables change.
    NoFieldsBinder binder;
    CompileResult compiled = compile("lc > 2", binder);
    ASSERT_TRUE(compiled.ok());
    EXPECT_TRUE(*compiled.value().test(context));
    vars["lc"] = N(1);
    EXPECT_FALSE(*compiled.value().test(context));
}

}  // namespace
}  // namespace kelvora::dbf
