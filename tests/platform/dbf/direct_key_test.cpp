// Keys read straight from record bytes must be byte for byte what the compiled expression gives:
// every recognised shape is compared with it over records that hold the awkward values.
#include "platform/dbf/direct_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dbf/expr_text.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/session.h"
#include "platform/dbf/session_open.h"
#include "platform/dbf/workarea_expression.h"
#include "platform/dbf/workarea_keys.h"

namespace kelvora::dbf {
namespace {

// Places fields one after another in a record. Byte 0 holds the deletion mark, so recordLength
// starts at 1 and the first field begins there.
struct Layout {
    std::vector<FieldInfo> fields;
    size_t recordLength = 1;

    void add(const char* name, char type, int width, int decimals = 0, int nullBit = -1) {
        FieldInfo f;
        f.name = name;
        f.type = type;
        f.width = width;
        f.decimals = decimals;
        // The offset is the length so far, so it must be taken before the width is added. In
        // testLayout NAME lands at 1, CODE at 11 and QTY at 15.
        f.offset = static_cast<uint32_t>(recordLength);
        f.nullBit = nullBit;
        // A null bit of -1 means the field cannot be NULL; the flag is set along with a real bit
        // number so the two agree.
        if (nullBit >= 0) f.flags = 0x02;
        fields.push_back(f);
        recordLength += static_cast<size_t>(width);
    }
    // This is what the compiler is told of a field; the direct route gets the FieldInfo list
    // itself, with offsets and null bits.
    [[nodiscard]] std::vector<ColumnInfo> columns() const {
        std::vector<ColumnInfo> out;
        for (const FieldInfo& f : fields)
            out.push_back(ColumnInfo{f.name, f.type, f.width, f.decimals});
        return out;
    }
};

Layout testLayout() {
    Layout l;
    l.add("NAME", 'C', 10);
    l.add("CODE", 'C', 4);
    l.add("QTY", 'N', 7);
    l.add("AMT", 'N', 8, 2);
    l.add("RATE", 'F', 10, 4);
    l.add("DAY", 'D', 8);
    l.add("FLAG", 'L', 1);
    l.add("MAYBE", 'C', 5, 0, 0);  // may hold NULL
    return l;
}

// A record from the stored text of each field (as another tool may have written it).
std::string record(const Layout& l, char deleted, const std::vector<std::string>& texts) {
    std::string r(l.recordLength, ' ');
    r[0] = deleted;
    for (size_t i = 0; i < texts.size(); ++i) {
        const FieldInfo& f = l.fields[i];
        std::string t = texts[i];
        // Padding or cutting to the field width keeps a text from spilling into the next field and
        // keeps memcpy inside the record.
        t.resize(static_cast<size_t>(f.width), ' ');
        std::memcpy(r.data() + f.offset, t.data(), t.size());
    }
    return r;
}

// Texts follow the field order of testLayout. Between them the records hold bytes above 127,
// negative zero, blanks, asterisks, numbers not right-aligned, an exponent and dates that do not
// exist, such as 20241399.
std::vector<std::string> awkwardRecords(const Layout& l) {
    return {
        record(l, ' ', {"Smith", "ab", "     12", "  123.45", "    1.5000", "20240229", "T", "x"}),
        record(l, '*',
               {"\xe9t\xe9 caf\xe9", "\xff\x9a", "    -12", "   -0.00", "   -0.0001", "        ",
                "F", ""}),
        record(l, ' ', {"", "", "", "", "", "19000101", " ", ""}),
        record(l, ' ',
               {"zz top", "ZZZZ", "*******", "********", "**********", "99991231", "y", ""}),
        record(l, ' ', {"a\tb", "1234", "9999999", "99999.99", "99999.9999", "00000000", "?", ""}),
        record(l, ' ', {"mixedCASE!", "Xy1_", "  0    ", " 1.5    ", "1e3", "20241399", "n", ""}),
    };
}

class DirectKeyTest : public ::testing::Test {
  protected:
    // Declared before compiler_, whose initialiser uses it; members are initialised in declaration
    // order.
    Session session_;
    std::unique_ptr<ExpressionCompiler> compiler_ = makeDefaultCompiler(session_);
    Layout layout_ = testLayout();
    TableHeader header_;

    // Decodes the record bytes into the values the compiled expression needs, so both routes start
    // from the same record.
    Row rowOf(const std::string& rec) const {
        Row row;
        row.deleted = rec[0] == '*';
        for (const FieldInfo& f : layout_.fields)
            row.values.push_back(fieldValue(header_, f, rec.data()));
        return row;
    }
};

TEST_F(DirectKeyTest, EveryRecognisedKeyIsWhatTheCompiledExpressionGives) {
    const char* keys[] = {
        "NAME",
        "upper(name)",
        "CODE+NAME",
        "UPPER(CODE) + NAME + UPPER(NAME)",
        "DTOS(DAY)+CODE",
        "CODE + dtos( DAY )",
        "QTY",
        "AMT",
        "RATE",
        "DAY",
        "FLAG",
        "  name  ",
    };
    const auto columns = layout_.columns();
    for (const char* text : keys) {
        SCOPED_TRACE(text);
        auto compiled = compiler_->compile(text, columns, "");
        ASSERT_TRUE(compiled) << compiled.status().message();
        const auto records = awkwardRecords(layout_);
        // The first record supplies the type and key length that recognise is asked for. CODE+NAME
        // gives 4 + 10 = 14 bytes, a logical key takes 1, and numbers and dates take 8.
        auto probe = (*compiled)->evaluate(rowOf(records.front()), 1);
        ASSERT_TRUE(probe);
        const ValueType type = probe->type();
        const int length = type == ValueType::Character ? static_cast<int>(probe->bytes().size())
                           : type == ValueType::Logical ? 1
                                                        : 8;
        auto direct = DirectKey::recognise(text, layout_.fields, type, length);
        ASSERT_TRUE(direct.has_value()) << "not recognised";
        // Reused for all records, so bytes left by one key would show up in the next comparison if
        // keyOf did not replace them.
        std::string got;
        for (size_t i = 0; i < records.size(); ++i) {
            auto v = (*compiled)->evaluate(rowOf(records[i]), static_cast<uint32_t>(i + 1));
            ASSERT_TRUE(v) << v.status().message();
            // encodeKey turns the evaluated value into stored key bytes, the form keyOf has to
            // match.
            auto want = encodeKey(*v, type, length, true);
            ASSERT_TRUE(want);
            direct->keyOf(records[i].data(), got);
            EXPECT_EQ(got, *want) << "record " << i + 1;
        }
    }
}

TEST_F(DirectKeyTest, EveryRecognisedConditionIsWhatTheCompiledExpressionGives) {
    const char* conditions[] = {"FLAG",      "!FLAG",      ".not. flag",    "NOT FLAG",
                                "DELETED()", "!DELETED()", "NOT deleted( )"};
    const auto columns = layout_.columns();
    for (const char* text : conditions) {
        SCOPED_TRACE(text);
        auto compiled = compiler_->compile(text, columns, "");
        ASSERT_TRUE(compiled) << compiled.status().message();
        auto direct = DirectCondition::recognise(text, layout_.fields);
        ASSERT_TRUE(direct.has_value()) << "not recognised";
        // The second record is the deleted one, and FLAG runs through T, F, blank, y, ? and n, so
        // both outcomes are met.
        const auto records = awkwardRecords(layout_);
        for (size_t i = 0; i < records.size(); ++i) {
            auto want = evaluateCondition(**compiled, rowOf(records[i]), 1);
            ASSERT_TRUE(want);
            EXPECT_EQ(direct->holds(records[i].data()), *want) << "record " << i + 1;
        }
    }
}

// Anything else keeps the compiled expression: a field that may be NULL, other functions, a
// function's short name, variables, arithmetic, a length that does not add up, a wrong type.
TEST_F(DirectKeyTest, OtherShapesAreLeftToTheCompiledExpression) {
    struct Case {
        const char* text;
        ValueType type;
        int length;
    };
    // For MAYBE, UPPE(NAME) and (NAME) the stated type and length are right, so the refusal must
    // come from the field or the shape of the text. NAME with 12 is the opposite, a good text with
    // a length that is not its 10.
    const Case keys[] = {
        {"MAYBE", ValueType::Character, 5},
        {"UPPE(NAME)", ValueType::Character, 10},
        {"LEFT(NAME,3)", ValueType::Character, 3},
        {"TRIM(NAME)", ValueType::Character, 10},
        {"m.name", ValueType::Character, 10},
        {"NOSUCH", ValueType::Character, 10},
        {"QTY+1", ValueType::Numeric, 8},
        {"NAME+QTY", ValueType::Character, 17},
        {"NAME", ValueType::Character, 12},
        {"QTY", ValueType::Character, 7},
        {"UPPER(QTY)", ValueType::Numeric, 8},
        {"DTOS(NAME)", ValueType::Character, 8},
        {"(NAME)", ValueType::Character, 10},
        {"NAME+", ValueType::Character, 10},
        {"", ValueType::Character, 0},
        {"'A'+NAME", ValueType::Character, 11},
    };
    for (const Case& c : keys)
        EXPECT_FALSE(DirectKey::recognise(c.text, layout_.fields, c.type, c.length).has_value())
            << c.text;
    for (const char* text :
         {"QTY", "MAYBE", "FLAG .AND. FLAG", "!!FLAG", "DELE()", "EMPTY(FLAG)", "FLAG = .T.", ""})
        EXPECT_FALSE(DirectCondition::recognise(text, layout_.fields).has_value()) << text;
}

}  // namespace
}  // namespace kelvora::dbf

namespace kelvora::dbf {
namespace {

// Keys are upper-cased eight bytes at a time: every byte, wherever it stands in a word and
// whatever stands beside it, must map as the one-byte rule maps it.
TEST(UpperCase, EveryByteMapsAsAloneWhereverItStands) {
    // The neighbours cover a letter that changes, one that is already upper case, a blank and a
    // byte above 127, since handling a word at once could let one byte disturb the next.
    for (int filler : {int{'a'}, int{'Z'}, int{' '}, 0xE9}) {
        for (int b = 0; b < 256; ++b) {
            std::string alone(1, static_cast<char>(b));
            expr_text::toUpper(alone);
            // Seventeen bytes make two full words and one byte over, so the loop reaches each
            // place in a word and the tail as well.
            for (size_t at = 0; at < 17; ++at) {
                std::string text(17, static_cast<char>(filler));
                text[at] = static_cast<char>(b);
                expr_text::toUpper(text.data(), text.size());
                ASSERT_EQ(text[at], alone[0]) << "byte " << b << " at " << at;
            }
        }
    }
}

}  // namespace
}  // namespace kelvora::dbf
