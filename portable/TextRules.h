// Small text rules both programs use: filling a text's placeholder, trimming blanks, and the
// language base whose texts the string tables hold.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The language base the string table has texts for: 2000 stays German, anything else
// English.
std::uint16_t TextLanguageBase(std::uint16_t languageBase);

// `text` with its first "%s" replaced by `arg`; `text` is never used as a format.
std::string FillPlaceholder(std::string_view text, std::string_view arg);

// Removes leading and trailing blanks (U+0020 only; tabs stay).
void TrimSpaces(std::string& text);
