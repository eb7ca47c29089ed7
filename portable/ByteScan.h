// Finding the next byte of a small set (a few ASCII bytes, and optionally every byte above
// 0x7F) in a text: the test every title and address goes through on reading and writing, so
// that a text with nothing to change passes untouched at close to memchr's speed.
#pragma once
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The offset of the first `a` or `b` in p[0, n), or n.
inline std::size_t FindEitherByte(const char* p, std::size_t n, char a, char b) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        if (mask) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && p[i] != a && p[i] != b) ++i;
    return i;
}

class ByteSet {
public:
    // Up to six ASCII bytes; `high`: every byte above 0x7F belongs to the set too.
    ByteSet(std::string_view bytes, bool high);

    // The offset of the first byte of the set in `text` at or after `from`, or text.size().
    std::size_t Find(std::string_view text, std::size_t from = 0) const;

    bool Contains(unsigned char c) const { return table_[c]; }

private:
    bool table_[256] = {};
    char bytes_[6] = {};
    std::size_t count_ = 0;
    bool high_ = false;
};

inline ByteSet::ByteSet(std::string_view bytes, bool high) : high_(high) {
    for (char c : bytes) {
        if (count_ < sizeof bytes_) bytes_[count_++] = c;
        table_[static_cast<unsigned char>(c)] = true;
    }
    // The unused places repeat the first byte, so the vector loop needs no count.
    for (std::size_t i = count_; i < sizeof bytes_; ++i) bytes_[i] = count_ ? bytes_[0] : 0;
    if (high) {
        for (int c = 0x80; c < 0x100; ++c) table_[c] = true;
    }
}

inline std::size_t ByteSet::Find(std::string_view text, std::size_t from) const {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    if (n - i >= 16) {
        const __m128i b0 = _mm_set1_epi8(bytes_[0]), b1 = _mm_set1_epi8(bytes_[1]),
                      b2 = _mm_set1_epi8(bytes_[2]), b3 = _mm_set1_epi8(bytes_[3]),
                      b4 = _mm_set1_epi8(bytes_[4]), b5 = _mm_set1_epi8(bytes_[5]);
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i hit = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, b0), _mm_cmpeq_epi8(v, b1)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, b2), _mm_cmpeq_epi8(v, b3))),
                _mm_or_si128(_mm_cmpeq_epi8(v, b4), _mm_cmpeq_epi8(v, b5)));
            int mask = _mm_movemask_epi8(hit);
            if (high_) mask |= _mm_movemask_epi8(v);  // the top bit of each byte
            if (mask) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
    }
#endif
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    while (i < n && !table_[u[i]]) ++i;
    return i;
}
