// The organizer's one case-insensitive comparison: ASCII letters fold to upper case, every
// other byte stays, and bytes are compared as signed 8-bit values, so 0x80-0xFF sort before
// ASCII.
#pragma once
#include <cstddef>

// Compares up to the first differing folded byte or the terminator; returns the difference
// of the two folded bytes taken as signed 8-bit values.
int CompareTexts(const char* a, const char* b);

// The same, looking at no more than `n` bytes of either text.
int CompareTextsN(const char* a, const char* b, std::size_t n);
