/*
 * Checks the two class tables that map network output nodes to characters, and MlpClassIndex, the
 * reverse of the first.
 */
#include <string>

#include <gtest/gtest.h>

#include "CharacterClasses.h"

namespace {

// Joins the characters for indices 0 to nCount-1, checking that each is exactly one byte.
std::string Table(std::string (*classChar)(int), int nCount) {
    std::string table;
    for (int i = 0; i < nCount; ++i) {
        const std::string c = classChar(i);
        EXPECT_EQ(1u, c.size()) << i;
        table += c;
    }
    return table;
}

TEST(CharacterClasses, MlpTableInOutputNodeOrder) {
    // Code page 1250: C, S and Z with caron follow their letters; there is no Q.
    EXPECT_EQ("0123456789ABC\xC8" "DEFGHIJKLMNOPRS\x8A" "TUVWXYZ\x8E", Table(MlpClassChar, kMlpClassCount));
    EXPECT_EQ("\xC8", MlpClassChar(13));
    EXPECT_EQ("R", MlpClassChar(27));
    EXPECT_EQ("\x8A", MlpClassChar(29));
    EXPECT_EQ("\x8E", MlpClassChar(37));
}

TEST(CharacterClasses, Mlp2TableInOutputNodeOrder) {
    EXPECT_EQ("0168BDGIOR", Table(Mlp2ClassChar, kMlp2ClassCount));
}

// Each of the 38 table characters maps back to its index. 'Q', lower case, blanks, NUL and a byte
// outside the table give -1.
TEST(CharacterClasses, EveryClassCharacterGivesItsIndexBack) {
    for (int nIndex = 0; nIndex < kMlpClassCount; ++nIndex) EXPECT_EQ(nIndex, MlpClassIndex(MlpClassChar(nIndex).front()));
    for (const char ch : {'Q', 'a', '?', ' ', '\0', '\xC4'}) EXPECT_EQ(-1, MlpClassIndex(ch)) << static_cast<int>(ch);
}

// The first table has 38 entries, so 38 is one past its last index. The second has 10, so 10 is
// one past its last.
TEST(CharacterClasses, IndicesOutsideTheTablesHaveNoCharacter) {
    for (int nIndex : {-2, -1, 38, 1000}) EXPECT_EQ("", MlpClassChar(nIndex)) << nIndex;
    for (int nIndex : {-2, -1, 10, 38}) EXPECT_EQ("", Mlp2ClassChar(nIndex)) << nIndex;
}

}  // namespace
