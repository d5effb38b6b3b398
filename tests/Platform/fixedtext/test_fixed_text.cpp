// Text into fixed fields: what fits is copied whole, what does not is cut before the
// character it would split, the field is always terminated and the caller learns of a cut.
#include "FixedText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::string text;
    size_t capacity;
    std::string kept;
    bool whole;
};

class FixedTextCopy : public ::testing::TestWithParam<Case> {};

// "é" is two bytes, "中" three, "𝄞" four.
const std::vector<Case> kCases = {
    {"fits", "camera", 16, "camera", true},
    {"exactly fills the field with its terminator", "abcdefg", 8, "abcdefg", true},
    {"one byte too long", "abcdefgh", 8, "abcdefg", false},
    {"empty", "", 4, "", true},
    {"no room but the terminator", "a", 1, "", false},
    {"two-byte character split", "ab\xC3\xA9", 4, "ab", false},
    {"two-byte character just fits", "ab\xC3\xA9", 5, "ab\xC3\xA9", true},
    {"three-byte character split after its lead", "\xE4\xB8\xAD\xE4\xB8\xAD", 5, "\xE4\xB8\xAD", false},
    {"three-byte character split after its second byte", "\xE4\xB8\xAD\xE4\xB8\xAD", 6, "\xE4\xB8\xAD", false},
    {"four-byte character split", "x\xF0\x9D\x84\x9E", 4, "x", false},
    {"a field smaller than the first character", "\xE4\xB8\xAD", 3, "", false},
};

TEST_P(FixedTextCopy, KeepsWholeCharactersAndSaysWhenItCut)
{
    const Case& c = GetParam();
    // Guard bytes around the field show that nothing is written past its end.
    std::vector<char> buffer(c.capacity + 2, '#');
    char* field = buffer.data() + 1;
    const bool whole = fixedtext::copy(field, c.capacity, c.text.c_str());
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(std::string(field), c.kept);
    EXPECT_EQ(buffer.front(), '#');
    EXPECT_EQ(buffer.back(), '#');

    // The counted form agrees, and reads nothing past the count.
    std::vector<char> counted(c.capacity + 2, '#');
    EXPECT_EQ(fixedtext::copy(counted.data() + 1, c.capacity, c.text.data(), c.text.size()), c.whole);
    EXPECT_EQ(std::string(counted.data() + 1), c.kept);
    EXPECT_EQ(counted.back(), '#');
}

INSTANTIATE_TEST_SUITE_P(Table, FixedTextCopy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(FixedText, TheRestOfTheFieldIsLeftAsItWas)
{
    char field[8];
    std::memset(field, 'z', sizeof field);
    EXPECT_TRUE(fixedtext::copy(field, "ab"));
    EXPECT_EQ(std::string(field, 3), std::string("ab\0", 3));
    EXPECT_EQ(field[3], 'z');
}

TEST(FixedText, ANullTextIsEmptyAndANullFieldTakesNothing)
{
    char field[4] = {'q', 'q', 'q', 'q'};
    EXPECT_TRUE(fixedtext::copy(field, nullptr));
    EXPECT_EQ(field[0], '\0');
    EXPECT_FALSE(fixedtext::copy(nullptr, 0, "a"));
    EXPECT_TRUE(fixedtext::copy(nullptr, 0, ""));
}

TEST(FixedText, AnUnterminatedSourceIsReadOnlyAsFarAsItCanBeCopied)
{
    // A source field without its NUL (a full wire field): only capacity bytes are looked at.
    const char source[4] = {'w', 'x', 'y', 'z'};
    char field[4];
    EXPECT_FALSE(fixedtext::copy(field, source));
    EXPECT_EQ(std::string(field), "wxy");
}

TEST(FixedText, CopiesWithinOneBuffer)
{
    char buffer[16] = "..hello";
    EXPECT_TRUE(fixedtext::copy(buffer, 8, buffer + 2));
    EXPECT_EQ(std::string(buffer), "hello");
}

}  // namespace
