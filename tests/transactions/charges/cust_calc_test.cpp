// The shop's optional charge program CustCalc, as small scripts in a temporary program folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "charges_fixture.h"
#include "transactions/charges/fee_charges.h"

namespace kelvora::transactions {
namespace {

using namespace testing;

class CustCalcHooks : public ChargesFixture {
  protected:
    void SetUp() override {
        ChargesFixture::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("program")));
        rs.localpath = programFolder().toStdString() + "/";
        rs.datapath = folder() + "/";
        addFees({markup(1, "20"), fixedFee(1, "3.00")});
    }
    QString programFolder() const { return dir.filePath(QStringLiteral("program")); }

    void writeHook(const QString& folder, const QString& body) {
        QFile f(QDir(folder).filePath(QStringLiteral("CustCalc")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArrayLiteral("#!/usr/bin/python3\nimport json, sys\n") + body.toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void charge() { FeeCharg(rs, {1, 0, day(1, 1), day(1, 31), dec("100"), "Redeem", day(1, 1)}); }
};

struct HookCase {
    const char* name;
    const char* body;
    const char* markup;
    const char* fees;
};

const HookCase kHooks[] = {
    {"StartingCharge", "json.load(sys.stdin)\nprint(json.dumps({'loancharge': '5.00'}))\n", "25.00",
     "3.00"},
    {"InterestOff",
     "json.load(sys.stdin)\nprint(json.dumps({'loancharge': '5.00', 'dointerest': False}))\n",
     "5.00", "3.00"},
    {"OtherFeesOff", "json.load(sys.stdin)\nprint(json.dumps({'dootherfees': False}))\n", "20.00",
     "0.00"},
    {"FailingIsIgnored", "print(json.dumps({'loancharge': '5.00'}))\nsys.exit(2)\n", "20.00",
     "3.00"},
    {"NoJsonIsIgnored", "print('five dollars')\n", "20.00", "3.00"},
};

class HookCases : public CustCalcHooks, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookCases, ChangeOrLeaveTheCharge) {
    writeHook(programFolder(), QString::fromLatin1(GetParam().body));
    charge();
    EXPECT_EQ(rs.trx.loancharge.text(2), GetParam().markup);
    EXPECT_EQ(rs.trx.feetotal.text(2), GetParam().fees);
}

INSTANTIATE_TEST_SUITE_P(CustCalc, HookCases, ::testing::ValuesIn(kHooks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustCalcHooks, IsGivenTheChargesValuesAndTheSetsRows) {
    const QString seen = dir.filePath(QStringLiteral("seen.json"));
    writeHook(programFolder(), QStringLiteral("open(%1, 'w').write(sys.stdin.read())\n"
                                              "print('{}')\n")
                                   .arg(QStringLiteral("'") + seen + QStringLiteral("'")));
    charge();
    QFile f(seen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject inputs = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(inputs.value(u"xsetno").toInt(), 1);
    EXPECT_EQ(inputs.value(u"loanvl").toString(), QStringLiteral("100"));
    EXPECT_EQ(inputs.value(u"date0").toString(), QStringLiteral("20240101"));
    EXPECT_EQ(inputs.value(u"trxtp").toString(), QStringLiteral("Redeem"));
    const QJsonArray rows = inputs.value(u"fees").toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value(u"perc1").toString(), QStringLiteral("20"));
    EXPECT_EQ(rows[1].toObject().value(u"min_amt").toString(), QStringLiteral("3"));
    EXPECT_EQ(rs.trx.loancharge.text(2), "20.00");
}

// One planted in the shared data folder is never run.
TEST_F(CustCalcHooks, OneInTheDataFolderIsNeverRun) {
    const QString marker = dir.filePath(QStringLiteral("ran"));
    writeHook(
        QString::fromStdString(folder()),
        QStringLiteral("open('%1', 'w').write('x')\nprint(json.dumps({'loancharge': '50'}))\n")
            .arg(marker));
    charge();
    EXPECT_EQ(rs.trx.loancharge.text(2), "20.00");
    EXPECT_FALSE(QFile::exists(marker));
}

}  // namespace
}  // namespace kelvora::transactions
