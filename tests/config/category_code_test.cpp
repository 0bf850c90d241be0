/*
 * Checks the rules of category keys, in which each byte stands for one level and a zero leaves a
 * level open. The cases go from reading a key's depth and kind, through the keys tried for a code
 * and the nodes listed below a choice, to giving out new keys and finding codes that use a node.
 */
#include "config/category_code.h"

#include <gtest/gtest.h>

#include "category_fixture.h"

namespace kelvora::config {
namespace {

using test::key;

TEST(CategoryCode, LevelsAreThePositionOfTheLastNonZeroByte) {
    EXPECT_EQ(levelsOf(key({})), 0);
    EXPECT_EQ(levelsOf(key({7})), 1);
    EXPECT_EQ(levelsOf(key({7, 0, 3})), 3);
    EXPECT_EQ(levelsOf(key({1, 2, 3, 4, 5, 6, 7, 255})), 8);
    // Restricted means that a byte between the main category and the last level is set, so it
    // takes at least three levels: {1, 0, 4} has a zero there, {1, 2, 4} has 2.
    EXPECT_FALSE(isRestrictedKey(key({1, 2})));
    EXPECT_FALSE(isRestrictedKey(key({1, 0, 4})));
    EXPECT_TRUE(isRestrictedKey(key({1, 2, 4})));
    EXPECT_TRUE(isRestrictedKey(key({1, 0, 4, 2})));
}

TEST(CategoryCode, CandidateKeysFollowTheResolvingOrder) {
    const std::string code = key({1, 2, 3, 4, 5});
    EXPECT_EQ(candidateKeys(code, 1), std::vector<std::string>{key({1})});
    EXPECT_EQ(candidateKeys(code, 2), std::vector<std::string>{key({1, 2})});
    EXPECT_EQ(candidateKeys(code, 3), (std::vector<std::string>{key({1, 2, 3}), key({1, 0, 3})}));
    EXPECT_EQ(candidateKeys(code, 4),
              (std::vector<std::string>{key({1, 2, 3, 4}), key({1, 0, 3, 4}), key({1, 0, 0, 4})}));
    // The middle candidate keeps the main byte, the direct parent's byte 4 and the own byte 5; {1,
    // 0, 3, 4, 5} is not tried. At level 3 that form equals the full path, which is why only two
    // keys are expected there.
    EXPECT_EQ(candidateKeys(code, 5),
              (std::vector<std::string>{key({1, 2, 3, 4, 5}), key({1, 0, 0, 4, 5}),
                                        key({1, 0, 0, 0, 5})}));
}

TEST(CategoryCode, ListsHoldChildrenAndTheSharedNodesOfTheMainCategory) {
    struct Case {
        std::string key;
        int levels;
        std::string chosen;
        bool listed;
    };
    // The number is the depth already chosen, so a listed key is exactly one level deeper, and a
    // choice of 8 levels has nothing below it.
    const Case cases[] = {
        {key({1}), 0, key({}), true},
        {key({1, 2}), 0, key({}), false},
        {key({1, 2}), 1, key({1}), true},
        {key({2, 2}), 1, key({1}), false},
        {key({1, 2, 3}), 2, key({1, 2}), true},   // restricted child
        {key({1, 0, 3}), 2, key({1, 2}), true},   // shared at level 3
        {key({1, 3, 3}), 2, key({1, 2}), false},  // another parent's child
        {key({1, 0, 3, 4}), 3, key({1, 0, 3}), true},
        {key({1, 0, 0, 4}), 3, key({1, 0, 3}), true},
        {key({1, 2, 3, 4}), 3, key({1, 0, 3}), false},
        {key({1, 2, 3, 4, 5, 6, 7, 8}), 8, key({1, 2, 3, 4, 5, 6, 7, 8}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isListedAt(c.key, c.levels, c.chosen), c.listed)
            << levelsOf(c.key) << " at " << c.levels;
}

TEST(CategoryCode, NewKeysTakeTheFirstFreeByteOfTheirKind) {
    // Shared level-3 nodes 1..3 exist; the first restricted one under 1,1 still gets byte 1.
    const std::vector<std::string> listed = {key({1, 0, 1}), key({1, 0, 2}), key({1, 0, 3})};
    EXPECT_EQ(newNodeKey(listed, 2, key({1, 1}), true), key({1, 1, 1}));
    EXPECT_EQ(newNodeKey(listed, 2, key({1, 1}), false), key({1, 0, 4}));
    EXPECT_EQ(newNodeKey({}, 0, key({}), false), key({1}));
    // Gaps are filled first: with 1 and 3 taken, the new byte is 2 and not 4.
    EXPECT_EQ(newNodeKey({key({1}), key({3})}, 0, key({}), false), key({2}));
    // Under a shared node a restricted child carries the shared node's key as its prefix.
    EXPECT_EQ(newNodeKey({}, 3, key({1, 0, 4}), true), key({1, 0, 4, 1}));
    EXPECT_EQ(newNodeKey({}, 3, key({1, 0, 4}), false), key({1, 0, 0, 1}));
}

TEST(CategoryCode, AFullLevelGivesNoKeyAndEightBlanksAreNeverGivenOut) {
    std::vector<std::string> all;
    for (int b = 1; b <= 255; ++b)
        all.push_back(key({b}));
    EXPECT_EQ(newNodeKey(all, 0, key({}), false), std::nullopt);
    all.push_back(key({}));
    EXPECT_EQ(newNodeKey(all, 0, key({}), false), std::nullopt);

    // Seven blanks chosen above: byte 32 would make a key of eight blanks.
    const std::string blanks7(7, ' ');
    std::vector<std::string> low;
    for (int b = 1; b < 32; ++b)
        low.push_back(blanks7 + static_cast<char>(b));
    // Bytes 1 to 31 are taken and 32 is the blank itself, so the byte given is 33, the exclamation
    // mark.
    EXPECT_EQ(newNodeKey(low, 7, blanks7 + '\x01', true), blanks7 + '!');
}

TEST(CategoryCode, InUseMatchesByLevelAsTheDeleteCheckCounts) {
    // The last argument is the number of levels above the node: with 0 the first byte decides,
    // with 1 the first two.
    EXPECT_TRUE(codeUsesNode(key({1, 9, 9}), key({1}), 0));
    EXPECT_FALSE(codeUsesNode(key({2, 1}), key({1}), 0));
    EXPECT_TRUE(codeUsesNode(key({1, 2, 7}), key({1, 2}), 1));
    EXPECT_FALSE(codeUsesNode(key({1, 3}), key({1, 2}), 1));
    // Level 3: main byte and own byte, whatever the parent.
    EXPECT_TRUE(codeUsesNode(key({1, 4, 5}), key({1, 1, 5}), 2));
    EXPECT_FALSE(codeUsesNode(key({1, 4, 6}), key({1, 1, 5}), 2));
    EXPECT_EQ(codeOf("\x01\x02"), std::string("\x01\x02      ", 8));
}

}  // namespace
}  // namespace kelvora::config
