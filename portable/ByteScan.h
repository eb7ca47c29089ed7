// Finding the next byte of a small set (a few ASCII bytes, and optionally every byte above
// 0x7F) in a text: the test every title and address goes through on writing, so that a text
// with nothing to change passes untouched at close to memchr's speed.
#pragma once
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class ByteSet {
public:
    // Up to six ASCII bytes; `high`: every byte above 0x7F belongs to the set too.
    ByteSet(std::string_view bytes, bool high);

    // The offset of the first byte of the set in `text` at or after `from`, or text.size().
    std::size_t Find(std::string_view text, std::size_t from = 0) const;

private:
    static constexpr std::size_t kMost = 6;
    bool table_[256] = {};
    // Each byte of the set sixteen times, ready for the vector compares; places the set does
    // not use repeat its first byte.
    alignas(16) char lanes_[kMost][16] = {};
    bool high_ = false;
};

inline ByteSet::ByteSet(std::string_view bytes, bool high) : high_(high) {
    for (std::size_t i = 0; i < kMost; ++i) {
        const char c = bytes.empty() ? 0 : bytes[i < bytes.size() ? i : 0];
        for (char& lane : lanes_[i]) lane = c;
        table_[static_cast<unsigned char>(c)] = !bytes.empty();
    }
    if (high) {
        for (int c = 0x80; c < 0x100; ++c) table_[c] = true;
    }
}

inline std::size_t ByteSet::Find(std::string_view text, std::size_t from) const {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    if (i + 16 <= n) {
        const auto lane = [this](std::size_t k) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes_[k]));
        };
        const __m128i b0 = lane(0), b1 = lane(1), b2 = lane(2), b3 = lane(3), b4 = lane(4),
                      b5 = lane(5);
        const auto hits = [&](std::size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            const __m128i hit = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, b0), _mm_cmpeq_epi8(v, b1)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, b2), _mm_cmpeq_epi8(v, b3))),
                _mm_or_si128(_mm_cmpeq_epi8(v, b4), _mm_cmpeq_epi8(v, b5)));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
            if (high_) mask |= static_cast<unsigned>(_mm_movemask_epi8(v));  // the top bits
            return mask;
        };
        for (; i + 16 <= n; i += 16) {
            if (const unsigned mask = hits(i)) {
                return i + static_cast<std::size_t>(__builtin_ctz(mask));
            }
        }
        // The last bytes: the sixteen that end the text, less those already looked at.
        if (i < n) {
            const std::size_t last = n - 16;
            const unsigned mask = hits(last) >> (i - last);
            return mask ? i + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
        }
        return i;
    }
#endif
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    while (i < n && !table_[u[i]]) ++i;
    return i;
}
