// Character references: numeric ones computed, named ones found by binary search in the
// generated table of HTML's names.
#include "CharacterReferences.h"

#include <algorithm>
#include <cstring>

#include "CodePages.h"
#include "TextTables.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsNameCharacter(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    // Only reached for hex letters: OR-ing 0x20 turns an uppercase letter into its lowercase one,
    // so 'F' (0x46) becomes 'f' (0x66) and gives 15. HexValue also serves decimal digits, since
    // IsDigit comes first.
    return (c | 0x20) - 'a' + 10;
}

// The first value past U+10FFFF; any numeric reference at or above it is refused.
constexpr char32_t kTooBig = 0x110000;

// What a reference at `at` stands for: a character, or a named reference's text.
struct Match {
    std::size_t length = 0;  // 0: no reference
    char32_t character = 0;
    const char* text = nullptr;
    std::size_t textLength = 0;
};

// Example "&#x41;": the digits start at at + 3, the value is 0x41, the ';' lies at at + 5, and the
// length is 6.
Match NumericAt(std::string_view text, std::size_t at) {
    // text[at] is '&', text[at + 1] is '#'.
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digits = i;
    char32_t value = 0;
    for (; i < text.size() && (hex ? IsHexDigit(text[i]) : IsDigit(text[i])); ++i) {
        // Past U+10FFFF the value only needs to stay too big, however many digits follow.
        if (value < kTooBig) {
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(HexValue(text[i]));
        }
    }
    Match match;
    // "&#;" and "&#x;" have no digits, so i == digits and there is no reference.
    if (i == digits || i >= text.size() || text[i] != ';') return match;
    if (value == 0 || value >= kTooBig || (value >= 0xD800 && value <= 0xDFFF)) return match;
    match.length = i + 1 - at;
    match.character = value;
    return match;
}

Match NamedAt(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    // The scan stops one character past the longest name in the table. A longer run then yields a
    // name that no entry matches.
    const std::size_t stop = std::min(text.size(), at + 2 + kLongestReferenceName);
    while (i < stop && IsNameCharacter(text[i])) ++i;
    Match match;
    const std::size_t length = i - at - 1;
    if (length == 0 || i >= text.size() || text[i] != ';') return match;
    const std::string_view name = text.substr(at + 1, length);
    // The length counts the '&' and the ';', so "&amp;" gives 3 + 2 = 5.
    match.length = length + 2;
    // The names browsers write in their exports, ahead of the search.
    const char* const n = name.data();
    const char* common = nullptr;
    // The text for each of these names is a single byte.
    if (length == 3 && n[0] == 'a' && n[1] == 'm' && n[2] == 'p') {
        common = "&";
    } else if (length == 2 && n[1] == 't' && (n[0] == 'l' || n[0] == 'g')) {
        common = n[0] == 'l' ? "<" : ">";
    } else if (length == 4 && n[0] == 'q' && n[1] == 'u' && n[2] == 'o' && n[3] == 't') {
        common = "\"";
    }
    if (common) {
        match.text = common;
        match.textLength = 1;
        return match;
    }
    const NamedReference* begin = kNamedReferences;
    const NamedReference* end = kNamedReferences + kNamedReferenceCount;
    // std::lower_bound needs kNamedReferences sorted in the same byte order that string_view's
    // operator< uses.
    const NamedReference* found = std::lower_bound(
        begin, end, name, [](const NamedReference& entry, std::string_view wanted) {
            return std::string_view(entry.name, entry.nameLength) < wanted;
        });
    if (found == end || std::string_view(found->name, found->nameLength) != name) {
        // A fresh Match is returned because `match.length` is already set, and a non-match must
        // have length 0.
        return Match{};
    }
    match.text = found->text;
    match.textLength = found->textLength;
    return match;
}

Match ReferenceAt(std::string_view text, std::size_t at) {
    // An '&' at the last byte has nothing after it, so it cannot start a reference.
    if (at + 1 >= text.size() || text[at] != '&') return Match{};
    return text[at + 1] == '#' ? NumericAt(text, at) : NamedAt(text, at);
}

}  // namespace

std::size_t DecodeReferenceAt(std::string_view text, std::size_t at, char* out,
                              std::size_t& written) {
    const Match match = ReferenceAt(text, at);
    if (match.length == 0) return 0;
    if (match.text) {
        std::memcpy(out, match.text, match.textLength);
        written = match.textLength;
    } else {
        // A numeric reference is encoded as UTF-8 here, and WriteUtf8's result gives the byte
        // count.
        written = WriteUtf8(match.character, out);
    }
    return match.length;
}

bool ReferenceStartsAt(std::string_view text, std::size_t at) {
    return ReferenceAt(text, at).length != 0;
}

void AppendDecodingReferences(std::string_view text, std::string& out) {
    std::size_t from = 0;
    // An '&' that starts no reference is copied alone and the search resumes just after it, so
    // "&&amp;" gives "&&".
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
         amp = text.find('&', from)) {
        out.append(text.data() + from, amp - from);
        char decoded[kMostReferenceBytes];
        std::size_t written = 0;
        const std::size_t length = DecodeReferenceAt(text, amp, decoded, written);
        if (length == 0) {
            out += '&';
            from = amp + 1;
        } else {
            out.append(decoded, written);
            // Skipping the whole reference means its decoded bytes are never scanned again.
            from = amp + length;
        }
    }
    out.append(text.data() + from, text.size() - from);
}
