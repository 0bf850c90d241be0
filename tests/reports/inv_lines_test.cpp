// The inventory report's lines over the fixture, line by line against the expected text, and the
// description rule on its own.
#include "reports/inv_lines.h"

#include <gtest/gtest.h>

#include <QFile>

#include "inventory_fixture.h"
#include "reports/repinv.h"

namespace kelvora::reports::test {
namespace {

std::vector<std::string> expectedLines(const char* file) {
    QFile in(QStringLiteral(KELVORA_SOURCE_DIR "/tests/reports/expected/") + QLatin1String(file));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
    std::vector<std::string> lines;
    for (const QByteArray& line : in.readAll().split('\n'))
        lines.push_back(line.toStdString());
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

TEST(InventoryDescription, JoinsTrimsAndFitsTheMemo) {
    struct Case {
        std::string desc0;
        std::string memo;
        std::string expected;
    };
    const Case cases[] = {
        {"  RING ", " GOLD\r\n14K ", "RING - GOLD 14K"},
        {"WATCH", "", "WATCH - "},
        {std::string(60, 'X'), "MEMO", std::string(49, 'X')},
    };
    for (const Case& c : cases) {
        std::string want = c.expected;
        want.resize(49, ' ');
        EXPECT_EQ(itemDescription(c.desc0, c.memo), want) << c.desc0;
    }
}

class InventoryLines : public InventoryShop {
  protected:
    std::vector<InventoryLine> lines(const InventoryChoice& choice) {
        return inventoryLines(
            inventoryItems(s->rs, choice, kInventoryDay),
            [this](const std::string& c) { return repinv_program::Des01(s->rs, c); });
    }
};

TEST_F(InventoryLines, AllThreeInventoriesByTopLevelCategory) {
    const std::vector<InventoryLine> got = lines({});
    const std::vector<std::string> expected = expectedLines("inventory_all.txt");
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].text, expected[i]) << "line " << i + 1;
    // Item lines carry their table and item; the rest "0000000"; only the totals are level 2.
    EXPECT_EQ(got[0].alias, "Merch  ");
    EXPECT_EQ(got[0].itemNo, "0000201");
    int totals = 0;
    for (const InventoryLine& line : got) {
        if (line.alias.empty()) {
            EXPECT_EQ(line.itemNo, "0000000") << line.text;
        }
        totals += line.level == 2;
    }
    EXPECT_EQ(totals, 4);
    EXPECT_EQ(got.end()[-4].level, 2);
}

TEST_F(InventoryLines, OnlyTheTickedTablesAreRead) {
    struct Case {
        InventoryChoice choice;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {{true, false, false}, {"0000201", "0000206"}},
        {{false, true, false}, {"0000204", "0000207"}},
        {{false, false, true}, {"0000205"}},
        {{true, false, true}, {"0000201", "0000205", "0000206"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items;
        for (const InventoryLine& line : lines(c.choice))
            if (!line.alias.empty()) items.push_back(line.itemNo);
        EXPECT_EQ(items, c.items) << c.choice.digits();
    }
}

TEST_F(InventoryLines, ACategoryDescriptionIsTheTopLevelRow) {
    EXPECT_EQ(repinv_program::Des01(s->rs, code('A', 'R')), "JEWELRY");
    EXPECT_EQ(repinv_program::Des01(s->rs, code('B')), "");
    EXPECT_EQ(repinv_program::Des01(s->rs, ""), "");
}

}  // namespace
}  // namespace kelvora::reports::test
