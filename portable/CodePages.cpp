// UTF-8 checking, decoding and encoding, and lookups in the generated code-page tables.
#include "CodePages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The offset of the first byte above 0x7F in p[from, n), or n. Bytes are tested a block at
// a time: files and texts are mostly ASCII.
std::size_t FindHighByte(const unsigned char* p, std::size_t from, std::size_t n) {
    std::size_t i = from;
#if defined(__SSE2__)
    const auto load = [p](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    };
    for (; i + 64 <= n; i += 64) {
        const __m128i all = _mm_or_si128(_mm_or_si128(load(i), load(i + 16)),
                                         _mm_or_si128(load(i + 32), load(i + 48)));
        if (_mm_movemask_epi8(all) != 0) break;
    }
    for (; i + 16 <= n; i += 16) {
        const int mask = _mm_movemask_epi8(load(i));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#else
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if ((word & kHighBits) != 0) break;
    }
#endif
    while (i < n && p[i] < 0x80) ++i;
    return i;
}

}  // namespace

const CodePageTable* FindCodePageTable(int codePage) {
    for (std::size_t i = 0; i < kCodePageTableCount; ++i) {
        if (kCodePageTables[i].codePage == codePage) return &kCodePageTables[i];
    }
    return nullptr;
}

std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& character) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const unsigned char lead = p[at];
    if (lead < 0xC2 || lead > 0xF4) return 0;  // a continuation, an overlong lead, or too big
    if (lead < 0xE0) {
        if (at + 1 >= n || !IsContinuation(p[at + 1])) return 0;
        character = (char32_t{lead} & 0x1F) << 6 | (p[at + 1] & 0x3F);
        return 2;
    }
    if (lead < 0xF0) {
        if (at + 2 >= n) return 0;
        const unsigned char second = p[at + 1];
        // E0 needs A0..BF (shorter forms are overlong); ED needs 80..9F (above are surrogates).
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        if (second < low || second > high || !IsContinuation(p[at + 2])) return 0;
        character = (char32_t{lead} & 0x0F) << 12 | char32_t{second & 0x3Fu} << 6 |
                    (p[at + 2] & 0x3F);
        return 3;
    }
    if (at + 3 >= n) return 0;
    const unsigned char second = p[at + 1];
    // F0 needs 90..BF (overlong below); F4 needs 80..8F (above U+10FFFF beyond).
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high || !IsContinuation(p[at + 2]) ||
        !IsContinuation(p[at + 3])) {
        return 0;
    }
    character = (char32_t{lead} & 0x07) << 18 | char32_t{second & 0x3Fu} << 12 |
                char32_t{p[at + 2] & 0x3Fu} << 6 | (p[at + 3] & 0x3F);
    return 4;
}

std::size_t Utf8RunEnd(std::string_view text, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    do {
        const unsigned char lead = p[at];
        if (lead >= 0xC2 && lead < 0xE0 && at + 1 < n && IsContinuation(p[at + 1])) {
            at += 2;  // two-byte characters (Latin, Greek, Cyrillic) the quick way
            continue;
        }
        char32_t ignored;
        const std::size_t length = DecodeUtf8(text, at, ignored);
        if (length == 0) return std::string_view::npos;
        at += length;
    } while (at < n && p[at] >= 0x80);
    return at;
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // 64 bytes at a time, without a branch per character: in a block of ASCII and two-byte
    // characters (most text outside ASCII) the continuation bytes are exactly the bytes after
    // lead bytes C2..DF. A block with anything else (a three- or four-byte character, a bad
    // byte) is checked one sequence at a time.
    const __m128i continuationEnd = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i leadBelow = _mm_set1_epi8(static_cast<char>(0xC1));
    const __m128i leadEnd = _mm_set1_epi8(static_cast<char>(0xE0));
    std::uint64_t carry = 0;  // the block before ended with a lead byte
    const auto load = [p](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    };
    while (i + 64 <= n) {
        if (carry == 0 &&
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(load(i), load(i + 16)),
                                           _mm_or_si128(load(i + 32), load(i + 48)))) == 0) {
            i += 64;  // ASCII
            continue;
        }
        std::uint64_t high = 0, continuation = 0, lead = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = load(i + 16 * static_cast<std::size_t>(k));
            // Compared as signed bytes: 80..BF lie below C0, C2..DF between C1 and E0.
            const auto shift = static_cast<unsigned>(16 * k);
            high |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(v))} << shift;
            continuation |= std::uint64_t{static_cast<unsigned>(
                                _mm_movemask_epi8(_mm_cmplt_epi8(v, continuationEnd)))}
                            << shift;
            lead |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
                        _mm_cmpgt_epi8(v, leadBelow), _mm_cmplt_epi8(v, leadEnd))))}
                    << shift;
        }
        if ((high & ~continuation & ~lead) == 0 && continuation == ((lead << 1) | carry)) {
            carry = lead >> 63;
            i += 64;
            continue;
        }
        // From the lead byte of a sequence the block before began.
        const std::size_t blockEnd = i + 64;
        if (carry) --i;
        carry = 0;
        for (i = FindHighByte(p, i, blockEnd); i < blockEnd; i = FindHighByte(p, i, blockEnd)) {
            char32_t ignored;
            const std::size_t length = DecodeUtf8(text, i, ignored);
            if (length == 0) return false;
            i += length;
        }
    }
    if (carry) --i;
#endif
    // Characters outside ASCII come in runs (a word in another script): check the run, then
    // look for the next one.
    for (i = FindHighByte(p, i, n); i < n; i = FindHighByte(p, i, n)) {
        i = Utf8RunEnd(text, i);
        if (i == std::string_view::npos) return false;
    }
    return true;
}

std::size_t WriteUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | c >> 6);
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | c >> 12);
        out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | c >> 18);
    out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

void AppendUtf8(std::string& out, char32_t character) {
    char bytes[4];
    out.append(bytes, WriteUtf8(character, bytes));
}

unsigned char ByteOfCharacter(const CodePageTable& table, char32_t character) {
    if (character >= 0x80 && character < 0x800) return table.lowBytes[character - 0x80];
    const CodePagePair* begin = table.bytes;
    const CodePagePair* end = table.bytes + 128;
    const CodePagePair* at = std::lower_bound(
        begin, end, character,
        [](const CodePagePair& pair, char32_t c) { return pair.character < c; });
    return at != end && at->character == character ? at->byte : 0;
}

bool HasHighByte(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    return FindHighByte(p, 0, text.size()) != text.size();
}

namespace {

// The length a sequence starting with `lead` has (1 for ASCII and for bytes that start none).
std::size_t SequenceLengthOf(unsigned char lead) {
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xF0 && lead < 0xF5) return 4;
    return 1;
}

}  // namespace

void Utf8Check::Add(std::string_view piece) {
    if (!valid_ || piece.empty()) return;
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    std::size_t start = 0;
    if (pendingSize_ > 0) {
        // Complete the sequence the last piece cut, then check it whole.
        const std::size_t length = SequenceLengthOf(pending_[0]);
        while (pendingSize_ < length && start < piece.size()) pending_[pendingSize_++] = p[start++];
        if (pendingSize_ < length) return;
        char32_t ignored;
        const std::string_view sequence(reinterpret_cast<const char*>(pending_), pendingSize_);
        valid_ = DecodeUtf8(sequence, 0, ignored) == pendingSize_;
        pendingSize_ = 0;
        if (!valid_) return;
    }
    // A sequence that starts in the last three bytes and runs past the piece waits for the
    // next one.
    std::size_t cut = piece.size();
    for (std::size_t back = 1; back <= 3 && back <= piece.size() - start; ++back) {
        const unsigned char c = p[piece.size() - back];
        if (c < 0x80) break;
        if (c >= 0xC0) {
            if (SequenceLengthOf(c) > back) cut = piece.size() - back;
            break;
        }
    }
    valid_ = IsValidUtf8(piece.substr(start, cut - start));
    for (std::size_t i = cut; i < piece.size(); ++i) pending_[pendingSize_++] = p[i];
}
