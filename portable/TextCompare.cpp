// Case-insensitive byte comparison shared by sorting and tag matching.
#include "TextCompare.h"

static inline signed char Fold(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return static_cast<signed char>(c);
}

int CompareTextsN(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        signed char x = Fold(a[i]);
        signed char y = Fold(b[i]);
        if (x != y || x == 0) return x - y;
    }
    return 0;
}

int CompareTexts(const char* a, const char* b) {
    return CompareTextsN(a, b, static_cast<std::size_t>(-1));
}
