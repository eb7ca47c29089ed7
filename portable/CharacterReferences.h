// HTML character references as bookmark files carry them: every named reference of HTML
// ("&amp;", "&eacute;", case-sensitive) and the numeric ones ("&#233;", "&#xE9;"), each only
// with its semicolon. Anything else that starts with '&' is text.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The most bytes of UTF-8 one reference stands for; never more than twice the reference's
// own length either.
inline constexpr std::size_t kMostReferenceBytes = 8;

// When a reference starts at `text[at]` (an '&'): writes its characters as UTF-8 to `out`
// (room for kMostReferenceBytes), sets `written` and returns the reference's length.
// Otherwise returns 0. A numeric reference to 0, to a surrogate or past U+10FFFF is no
// reference.
std::size_t DecodeReferenceAt(std::string_view text, std::size_t at, char* out,
                              std::size_t& written);

// Whether a reference that DecodeReferenceAt would decode starts at `text[at]`.
bool ReferenceStartsAt(std::string_view text, std::size_t at);

// Appends `text` to `out` with its references decoded, in one pass from left to right (the
// characters a reference gives are never read again: "&amp;lt;" gives "&lt;").
void AppendDecodingReferences(std::string_view text, std::string& out);
