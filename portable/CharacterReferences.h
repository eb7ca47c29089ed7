// HTML character references as bookmark files carry them: every named reference of HTML
// ("&amp;", "&eacute;", case-sensitive) and the numeric ones ("&#233;", "&#xE9;"), each only
// with its semicolon. Anything else that starts with '&' is text.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// When a reference starts at `text[at]` (an '&'): appends its characters to `out` as UTF-8
// and returns its length. Otherwise returns 0 and leaves `out` alone. A numeric reference to
// 0, to a surrogate or past U+10FFFF is no reference.
std::size_t DecodeReferenceAt(std::string_view text, std::size_t at, std::string& out);

// Whether a reference that DecodeReferenceAt would decode starts at `text[at]`.
bool ReferenceStartsAt(std::string_view text, std::size_t at);

// Appends `text` to `out` with its references decoded, in one pass from left to right (the
// characters a reference gives are never read again: "&amp;lt;" gives "&lt;").
void AppendDecodingReferences(std::string_view text, std::string& out);
