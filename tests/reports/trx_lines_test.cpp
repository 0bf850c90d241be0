// The transaction report's lines over the fixture's history, line by line against the expected
// files: the summary of everything, of one day and of one customer, and the details of a range.
#include "reports/trx_lines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cctype>

#include "history_fixture.h"

namespace kelvora::reports::test {
namespace {

dbf::Date jd(const QDate& d) {
    return dbf::Date{static_cast<int32_t>(d.toJulianDay())};
}

std::vector<std::string> expectedLines(const char* file) {
    QFile in(QStringLiteral(KELVORA_SOURCE_DIR "/tests/reports/expected/") + QLatin1String(file));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
    std::vector<std::string> lines;
    for (const QByteArray& line : in.readAll().split('\n'))
        lines.push_back(line.toStdString());
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

struct LinesCase {
    const char* file;
    bool details;
    TrxRange range;
    QDate first, last;
};

class TrxLines : public HistoryShop {
  protected:
    std::vector<ReportLine> build(const LinesCase& c) {
        const TrxReportData data = GetSums(s->rs, c.range);
        CustomerNames names(s->rs);
        LineContext context{ui::DateFormat(ui::DateOrder::MDY), c.first, c.last, {}, [&](int n) {
                                return names.CustName(n);
                            }};
        if (c.range.customer) {
            std::string last, first;
            EXPECT_TRUE(names.names(c.range.customer, last, first));
            context.namePrefix = namePrefix(last, first);
        }
        return c.details ? ShowFull(data.rows, data.sums, context) : ShowBrif(data.sums, context);
    }
};

TEST_F(TrxLines, MatchTheExpectedFiles) {
    const LinesCase cases[] = {
        {"summary_all.txt", false, {true, {}, {}, 0}, kDayA, kToday},
        {"summary_day.txt", false, {false, jd(kDayB), jd(kDayB), 0}, kDayB, kDayB},
        {"summary_customer.txt", false, {true, {}, {}, 101}, kDayA, kToday},
        {"details_range.txt", true, {false, jd(kDayA), jd(kToday), 0}, kDayA, kToday},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<ReportLine> lines = build(c);
        const std::vector<std::string> expected = expectedLines(c.file);
        std::string got;
        for (const ReportLine& line : lines)
            got += line.text + "\n";
        if (lines.size() != expected.size()) {
            ADD_FAILURE() << lines.size() << " lines, " << expected.size() << " expected:\n"
                          << got << "-- end";
            continue;
        }
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].text, expected[i]) << "line " << i + 1;
    }
}

TEST_F(TrxLines, ListTransactionsOnTheRowOfTheirFirstLine) {
    const std::vector<ReportLine> lines = build({"", true, {true, {}, {}, 0}, kDayA, kToday});
    // Buy 000001 is the fixture's first two rows; its line points at the first.
    const auto buy = std::find_if(lines.begin(), lines.end(), [](const ReportLine& l) {
        return l.text.rfind("    000001 ", 0) == 0;
    });
    ASSERT_NE(buy, lines.end());
    EXPECT_EQ(buy->recno, 1u);
    // Headings, totals and empty lines point nowhere.
    for (const ReportLine& line : lines) {
        const bool transaction = line.text.size() > 11 && line.text.rfind("    ", 0) == 0 &&
                                 std::isdigit(static_cast<unsigned char>(line.text[4]));
        EXPECT_EQ(line.recno != 0, transaction) << line.text;
    }
}

}  // namespace
}  // namespace kelvora::reports::test
