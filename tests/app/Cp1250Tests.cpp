#include <gtest/gtest.h>

#include "Cp1250.h"

TEST(Cp1250, CaronLettersRoundTripThroughUnicode) {
    const std::string cp = "\xC8\x8A\x8E\xE8\x9A\x9E";
    EXPECT_EQ(Cp1250ToUtf8(cp), "ČŠŽčšž");
    EXPECT_EQ(Utf8ToCp1250("ČŠŽčšž"), cp);
    EXPECT_EQ(Cp1250ToUtf8("ZG 123"), "ZG 123");
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1250("a\xE6\x97\xA5z"), "a?z");     // a CJK character
    EXPECT_EQ(Utf8ToCp1250("a\xFF\xC3z"), "a??z");        // bytes that are not UTF-8
    EXPECT_EQ(Utf8ToCp1250("\xC3\x28"), "?(");            // a cut sequence keeps what follows
    EXPECT_EQ(Cp1250ToUtf8("\x81"), "\xEF\xBF\xBD");      // an unassigned byte
}
