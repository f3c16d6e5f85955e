/*
 * Fills the buffer through add() and reads it back through drain() or take(), to show that the
 * limit counts whole keys while reading goes code by code.
 */
#include "platform/runtime/type_ahead.h"

#include <gtest/gtest.h>

#include <vector>

namespace dos::runtime {
namespace {

std::vector<int> drain(TypeAhead& keys) {
    std::vector<int> codes;
    while (!keys.empty()) codes.push_back(keys.take());
    return codes;
}

TEST(TypeAhead, HoldsFifteenKeysAndDropsTheRest) {
    TypeAhead keys;
    std::vector<int> flood;
    for (int i = 0; i < 20; ++i) flood.insert(flood.end(), {0, 81});  // PgDn held down
    keys.add(flood);
    EXPECT_EQ(keys.keys(), 15u);
    keys.add(std::vector<int>{27});  // Esc behind the flood: no room
    std::vector<int> expected;
    for (int i = 0; i < 15; ++i) expected.insert(expected.end(), {0, 81});
    EXPECT_EQ(drain(keys), expected);
    keys.add(std::vector<int>{27});
    EXPECT_EQ(drain(keys), std::vector<int>{27}) << "room again once the buffer is read";
}

// The fifteenth key brings two codes, so a full buffer here holds 14 + 2 = 16 codes.
TEST(TypeAhead, AnExtendedKeyGoesInWholeOrNotAtAll) {
    TypeAhead keys;
    std::vector<int> fourteen(14, 'a');
    keys.add(fourteen);
    keys.add(std::vector<int>{0, 59, 0, 60, 'b'});  // F1 fits, F2 and b do not
    EXPECT_EQ(keys.keys(), 15u);
    std::vector<int> codes = drain(keys);
    EXPECT_EQ(codes.size(), 16u);
    EXPECT_EQ(codes[14], 0);
    EXPECT_EQ(codes[15], 59);
}

// The first take() removes the 0 but leaves 72 in the front key, so that key keeps its place in
// the count until the second take() empties it.
TEST(TypeAhead, AKeyHalfReadStillCountsUntilItsSecondCode) {
    TypeAhead keys;
    keys.add(std::vector<int>{0, 72});
    EXPECT_EQ(keys.take(), 0);
    EXPECT_EQ(keys.keys(), 1u);
    EXPECT_EQ(keys.take(), 72);
    EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace dos::runtime
