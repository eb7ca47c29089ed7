// The organizer's one case-insensitive comparison: ASCII letters fold to upper case, every
// other byte stays, and bytes are compared as signed 8-bit values, so 0x80-0xFF sort before
// ASCII.
#pragma once
#include <cstddef>
#include <string_view>

// Compares up to the first differing folded byte or the terminator; returns the difference
// of the two folded bytes taken as signed 8-bit values.
int CompareTexts(const char* a, const char* b);

// The same, looking at no more than `n` bytes of either text.
int CompareTextsN(const char* a, const char* b, std::size_t n);

// The one case fold: ASCII letters to upper case, every other byte as it is.
inline char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equal, or `text` begins with `prefix`, ASCII letter case aside.
bool EqualFolded(std::string_view a, std::string_view b);
bool StartsFolded(std::string_view text, std::string_view prefix);
