// The damaged-table corpus of tests/data/damaged (written by tests/data/make_damaged.py): every
// case is refused with its code, or, for damage inside one memo, opens and refuses just that memo.
// None may crash or read out of bounds (the suite also runs under AddressSanitizer).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dbf/table.h"
#include "table_test_support.h"

namespace kelvora::dbf {
namespace {

// The path is built from a compile-time setting, so the tests find the corpus from any working
// directory.
const std::string kCorpus = std::string(KELVORA_SOURCE_DIR) + "/tests/data/damaged";

// The table is a base name without extension, since a case may span several files. Where opening
// fails no memo is read, and firstMemo is then not looked at.
struct DamageCase {
    const char* table;
    ErrorCode open;       // what opening gives
    ErrorCode firstMemo;  // for tables that open: what reading row 1's memo gives
};

// The test framework finds this by argument lookup, so it has to stay in the namespace of
// DamageCase; it makes a failure show the table's name instead of raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.table;
}

// The fixture has no state: each case lives in its parameter.
class Damaged : public ::testing::TestWithParam<DamageCase> {};

// Runs one case in one open mode. A failed ASSERT leaves only this function, so the caller still
// goes on to its second mode.
void checkOpen(const DamageCase& c, const std::string& folder, const OpenOptions& options) {
    auto t = Table::open(folder + "/" + c.table, options);
    ASSERT_EQ(t.code(), c.open) << t.status().message();
    if (!t) {
        // A refusal has to name the table it is about, so the message is searched for it.
        EXPECT_NE(t.status().message().find(c.table), std::string::npos) << t.status().message();
        return;
    }
    // Damage inside a memo must not spread: the plain field of the same row still reads, with its
    // padding to eight characters.
    EXPECT_EQ(t->value(1, 0)->bytes(), "ring    ");
    auto memo = t->value(1, 2);
    EXPECT_EQ(memo.code(), c.firstMemo) << memo.status().message();
    if (!memo) {
        // The number goes with the code: a bad memo is reported as 41, and again with the table's
        // name.
        EXPECT_EQ(memo.status().number(), 41);
        EXPECT_NE(memo.status().message().find(c.table), std::string::npos);
    }
    EXPECT_EQ(t->value(2, 2)->bytes(), std::string(600, 'x'));  // the other memos still read
}

TEST_P(Damaged, GivesItsCodeInBothOpenModes) {
    const DamageCase& c = GetParam();
    // This open is read-only, so it can use the corpus files where they are.
    checkOpen(c, kCorpus, {OpenMode::Shared, true, false});
    // The second open may write, so it works on a copy that goes away with the temporary folder.
    testing::TempDir dir;
    // The folder is searched instead of a fixed list of extensions being copied, so a companion
    // file that a case lacks is lacking in the copy as well.
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        const std::string name = entry.path().filename().string();
        // The dot is part of the prefix, which keeps out files of another case whose name merely
        // begins with this one.
        if (name.rfind(std::string(c.table) + ".", 0) == 0)
            std::filesystem::copy_file(entry.path(), dir / name);
    }
    checkOpen(c, dir.path(), {OpenMode::Exclusive, false, false});
}

// Short name to keep the list below readable.
constexpr ErrorCode kOk = ErrorCode::Ok;
// GOOD is the control: it shows that the checks pass on an undamaged table. The last two cases
// open and fail at row 1's memo; those between are refused on opening. The lambda names each test
// after its table, so table names have to be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Corpus, Damaged,
                         ::testing::Values(DamageCase{"GOOD", kOk, kOk},
                                           DamageCase{"EMPTY", ErrorCode::NotATable, kOk},
                                           DamageCase{"TRUNCHDR", ErrorCode::NotATable, kOk},
                                           DamageCase{"CUTDESC", ErrorCode::NotATable, kOk},
                                           DamageCase{"BADTYPE", ErrorCode::NotATable, kOk},
                                           DamageCase{"HDRSHORT", ErrorCode::NotATable, kOk},
                                           DamageCase{"HDRLONG", ErrorCode::NotATable, kOk},
                                           DamageCase{"RECSHORT", ErrorCode::NotATable, kOk},
                                           DamageCase{"DESCOVER", ErrorCode::NotATable, kOk},
                                           DamageCase{"MEMOWID", ErrorCode::NotATable, kOk},
                                           DamageCase{"COUNTBIG", ErrorCode::TableDamaged, kOk},
                                           DamageCase{"COUNTLOW", ErrorCode::TableDamaged, kOk},
                                           DamageCase{"FLDTYPE", ErrorCode::Unsupported, kOk},
                                           DamageCase{"MEMOMISS", ErrorCode::MemoInvalid, kOk},
                                           DamageCase{"MEMOCUT", ErrorCode::MemoInvalid, kOk},
                                           DamageCase{"MEMOBS0", ErrorCode::MemoInvalid, kOk},
                                           DamageCase{"MEMONEXT", ErrorCode::MemoInvalid, kOk},
                                           DamageCase{"NOINDEX", ErrorCode::IndexMissing, kOk},
                                           DamageCase{"MEMOPTR", kOk, ErrorCode::MemoInvalid},
                                           DamageCase{"MEMOLEN", kOk, ErrorCode::MemoInvalid}),
                         [](const auto& info) { return std::string(info.param.table); });

// The plain tests may share the name Damaged with the parameterised suite, because that one is
// registered under the prefix Corpus.
TEST(Damaged, UnknownFieldTypeIsNamedInTheMessage) {
    auto t = Table::open(kCorpus + "/FLDTYPE", {OpenMode::Shared, true, false});
    ASSERT_FALSE(t.ok());
    EXPECT_NE(t.status().message().find("field NAME has type G"), std::string::npos)
        << t.status().message();
}

// A type byte that no table uses is a damaged descriptor, for the repair; a real type this engine
// leaves out (above) is not.
TEST(Damaged, AFieldTypeNoTableHasIsDamage) {
    // FLDTYPE is copied under another name so that the corpus file itself stays as it is.
    testing::TempDir dir;
    for (const char* ext : {".DBF", ".FPT"})
        std::filesystem::copy_file(kCorpus + "/FLDTYPE" + ext, dir / (std::string("Z") + ext));
    {
        // Opening for both reading and writing keeps the contents; for writing alone it would
        // empty the file. The block closes the stream, so the new byte is in the file before the
        // table is opened.
        std::fstream f(dir / "Z.DBF", std::ios::in | std::ios::out | std::ios::binary);
        // The file header takes 32 bytes and a field descriptor begins with an 11-byte name, so
        // offset 43 is the type byte of the first field.
        f.seekp(32 + 11);
        f.put('Z');
    }
    auto t = Table::open(dir / "Z", {OpenMode::Shared, true, false});
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.code(), ErrorCode::NotATable);
    EXPECT_NE(t.status().message().find("field NAME has type Z, which no table has"),
              std::string::npos)
        << t.status().message();
}

// Garbage in the memo header's block size is damage (41), not a size to read every memo by.
TEST(Damaged, AMemoBlockSizeNoEngineWritesIsDamage) {
    testing::TempDir dir;
    // The copy starts from the table that opens without error, so the refusal can only come from
    // the two bytes changed below.
    for (const char* ext : {".DBF", ".FPT"})
        std::filesystem::copy_file(kCorpus + "/GOOD" + ext, dir / (std::string("B") + ext));
    {
        std::fstream f(dir / "B.FPT", std::ios::in | std::ios::out | std::ios::binary);
        // The block size is the two-byte number at offset 6 of the memo header. With both bytes FF
        // it is 65535 in either byte order, the figure the message must give.
        f.seekp(6);
        f.write("\xff\xff", 2);
    }
    auto t = Table::open(dir / "B", {OpenMode::Shared, true, false});
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.code(), ErrorCode::MemoInvalid);
    EXPECT_NE(t.status().message().find("block size 65535"), std::string::npos)
        << t.status().message();
}

}  // namespace
}  // namespace kelvora::dbf
