// Small portable pieces: the byte comparison, error numbers and the settings bytes.
#include <gtest/gtest.h>

#include <string>

#include "ErrorNumbers.h"
#include "SettingsBytes.h"
#include "TextCompare.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// The expected signs show how the comparison works: ASCII letters are folded to upper case before
// comparing, so '[' (0x5B) sorts after 'a' seen as 'A' (0x41). Bytes at 0x80 and above count as
// negative signed chars and so sort before any ASCII byte. A string that is a prefix of the other
// sorts first.
TEST(CompareTexts, FoldsAsciiLettersAndSortsHighBytesFirst) {
    struct Case { const char* a; const char* b; int sign; };
    const Case kCases[] = {
        {"Apple", "apple", 0},
        {"apple", "banana", -1},
        {"Banana", "apple", 1},
        {"\x80zz", "A", -1},       // high bytes are negative as signed chars
        {"\xE4pfel", "Zebra", -1},
        {"\xC4", "\xE4", -1},      // no folding outside ASCII
        {"abc", "abcd", -1},
        {"", "", 0},
        {"[", "a", 1},             // '[' (0x5B) against folded 'A' (0x41)
    };
    // Each case is checked only by the sign of the result, so any negative or positive magnitude
    // passes.
    for (const Case& c : kCases) {
        EXPECT_EQ(Sign(CompareTexts(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
    }
}

// CompareTextsN looks at no more than n bytes. "<dl> x" equals "<DL>" because only "<dl>" is
// compared, while "<DL x>" differs from "<DL>" at the fourth byte, ' ' against '>'.
TEST(CompareTexts, LimitedComparisonStopsAfterN) {
    EXPECT_EQ(CompareTextsN("<dl> x", "<DL>", 4), 0);
    EXPECT_NE(CompareTextsN("<DL x>", "<DL>", 4), 0);
    EXPECT_EQ(CompareTextsN("<ADDRESS", "<A", 2), 0);
    EXPECT_NE(CompareTextsN("<", "<A", 2), 0);  // stops at the terminator, reads no further
}

// Several system codes share one error number, such as 80 and 183 both giving 35. Every number
// they map to must also have a text.
TEST(ErrorNumbers, MapsSystemErrorsToTheirTexts) {
    struct Case { unsigned long code; int number; };
    const Case kCases[] = {
        {0, 0},     {2, 2},     {3, 3},     {5, 5},    {80, 35},  {183, 35}, {112, 28},
        {39, 28},   {19, 30},   {32, 44},   {33, 44},  {206, 48}, {111, 48}, {123, 19},
        {87, 19},   {29, 40},   {8, 8},     {267, 45}, {4, 4},    {145, 5},
        {99999, 40},  // unknown codes are reported as an input/output error
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ErrorNumberOf(c.code), c.number) << "system error " << c.code;
        EXPECT_TRUE(HasErrorText(ErrorNumberOf(c.code))) << "system error " << c.code;
    }
}

// The loop runs from -2 to 50, so it covers both ends of the valid range 0 to 48 and the single
// gap at 47.
TEST(ErrorNumbers, OnlyFortySevenAndOutOfRangeLackTexts) {
    for (int n = -2; n <= 50; ++n) {
        EXPECT_EQ(HasErrorText(n), n >= 0 && n <= 48 && n != 47) << n;
    }
}

// SettingsBytes writes languageBase into bytes 0 and 1 and swapCount into bytes 2 and 3, low byte
// first. kGermanBase therefore comes out as D0 07 and a count of 3 as 03 00.
TEST(SettingsBytes, LittleEndianBothWays) {
    SettingsValue german{kGermanBase, 3};
    auto bytes = SettingsBytes(german);
    EXPECT_EQ(bytes, (std::array<unsigned char, 4>{0xD0, 0x07, 0x03, 0x00}));

    SettingsValue read;
    ApplySettingsBytes(bytes.data(), bytes.size(), read);
    EXPECT_EQ(read.languageBase, kGermanBase);
    EXPECT_EQ(read.swapCount, 3);
}

// Applying two bytes sets only languageBase, and swapCount keeps its default of 0. A null pointer
// with length 0 changes nothing, so the defaults kEnglishBase and 0 stay.
TEST(SettingsBytes, ShortValueChangesOnlyTheBytesItHas) {
    const unsigned char two[] = {0xD0, 0x07};
    SettingsValue v;
    ApplySettingsBytes(two, sizeof two, v);
    EXPECT_EQ(v.languageBase, kGermanBase);
    EXPECT_EQ(v.swapCount, 0);

    SettingsValue untouched;
    ApplySettingsBytes(nullptr, 0, untouched);
    EXPECT_EQ(untouched.languageBase, kEnglishBase);
    EXPECT_EQ(untouched.swapCount, 0);
}

// Adding one to 0xFFFF leaves bytes 2 and 3 both zero, so the count wraps within its two bytes.
TEST(SettingsBytes, SwapCountWrapsAt65536) {
    SettingsValue v{kEnglishBase, 0xFFFF};
    ++v.swapCount;
    EXPECT_EQ(SettingsBytes(v)[2], 0);
    EXPECT_EQ(SettingsBytes(v)[3], 0);
}

}  // namespace
