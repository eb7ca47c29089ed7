// Case-insensitive byte comparison shared by sorting and tag matching.
#include "TextCompare.h"

// The cast makes bytes 0x80-0xFF negative, which is why they sort before ASCII.
static inline signed char Fold(char c) { return static_cast<signed char>(FoldAscii(c)); }

int CompareTextsN(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        signed char x = Fold(a[i]);
        signed char y = Fold(b[i]);
        // Stops at the first difference, or where both texts end together: "ab" against "AB" gives
        // 0.
        if (x != y || x == 0) return x - y;
    }
    return 0;
}

int CompareTexts(const char* a, const char* b) {
    // The largest size_t means no length limit, so only a difference or the terminator ends the
    // loop.
    return CompareTextsN(a, b, static_cast<std::size_t>(-1));
}

bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

bool StartsFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualFolded(text.substr(0, prefix.size()), prefix);
}
