// The bookmark file's encoding decided once per reading, and the two directions between the
// file's texts and characters.
#include "NavigatorText.h"

#include <algorithm>
#include <cstring>

#include "ByteScan.h"
#include "CharacterReferences.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// Browsers look for the META charset only near the start of a file; so do we.
constexpr std::size_t kMetaWindow = 4096;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether `text` begins with `lower` (given in lower case), ignoring case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (Lower(text[i]) != lower[i]) return false;
    }
    return true;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view lower, std::size_t from) {
    for (std::size_t i = from; i + lower.size() <= text.size(); ++i) {
        if (StartsWithIgnoringCase(text.substr(i), lower)) return i;
    }
    return std::string_view::npos;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The value of the first "charset=" inside the first META tag that has one, within the
// first 4 KiB of `file`: quoted or not, up to a quote, blank, ';', '/' or '>'.
std::string_view MetaCharset(std::string_view file) {
    const std::string_view window = file.substr(0, kMetaWindow);
    for (std::size_t lt = window.find('<'); lt != std::string_view::npos;
         lt = window.find('<', lt + 1)) {
        const std::size_t name = lt + 1;
        if (!StartsWithIgnoringCase(window.substr(name), "meta")) continue;
        if (name + 4 < window.size() && IsAsciiAlnum(window[name + 4])) continue;  // <METAX
        const std::size_t gt = window.find('>', name);
        const std::string_view tag =
            window.substr(name + 4, gt == std::string_view::npos ? std::string_view::npos
                                                                 : gt - name - 4);
        for (std::size_t at = FindIgnoringCase(tag, "charset", 0); at != std::string_view::npos;
             at = FindIgnoringCase(tag, "charset", at + 7)) {
            std::size_t i = at + 7;
            while (i < tag.size() && IsBlank(tag[i])) ++i;
            if (i >= tag.size() || tag[i] != '=') continue;
            ++i;
            while (i < tag.size() && IsBlank(tag[i])) ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) ++i;
            const std::size_t start = i;
            while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '"' && tag[i] != '\'' &&
                   tag[i] != ';' && tag[i] != '/' && tag[i] != '>') {
                ++i;
            }
            if (i > start) return tag.substr(start, i - start);
        }
        if (gt == std::string_view::npos) break;
    }
    return {};
}

// A charset name is kept for writing back only when it is short and plain, so that it can
// never break the header line it goes into.
bool IsKeepableCharset(std::string_view name) {
    if (name.empty() || name.size() >= sizeof(NavigatorEncoding::metaCharset)) return false;
    for (char c : name) {
        if (!IsAsciiAlnum(c) && c != '-' && c != '_' && c != '.' && c != ':') return false;
    }
    return true;
}

struct CharsetName {
    const char* name;  // lower case
    int codePage;
};

constexpr CharsetName kCharsets[] = {
    {"utf-8", kUtf8CodePage},   {"utf8", kUtf8CodePage},      {"windows-874", 874},
    {"windows-1250", 1250},     {"windows-1251", 1251},       {"windows-1252", 1252},
    {"windows-1253", 1253},     {"windows-1254", 1254},       {"windows-1255", 1255},
    {"windows-1256", 1256},     {"windows-1257", 1257},       {"windows-1258", 1258},
    {"iso-8859-1", 1252},       {"latin1", 1252},             {"us-ascii", 1252},
    {"iso-8859-2", 28592},      {"iso-8859-15", 28605},
};

// A legacy code page that a META tag names: the next reading takes it from there, whatever
// the bytes look like.
bool DeclaresLegacyCodePage(const NavigatorEncoding& encoding) {
    const int declared = CodePageOfCharset(encoding.metaCharset);
    return !encoding.byteOrderMark && declared != 0 && declared != kUtf8CodePage;
}

// The code page's table, or null for UTF-8 (also for 0 and any code page without a table).
const CodePageTable* TableOf(const NavigatorEncoding& encoding) {
    return FindCodePageTable(encoding.codePage);
}

// What may need changing on the way to the file: in a title & < > " ' and U+001A, in an
// address " < > U+001A and sometimes &; in a legacy file also every byte above 0x7F, which
// needs converting. On the way in, from a legacy file: '&' and every byte above 0x7F.
const ByteSet kTitleBytes("&<>\"'\x1A", false);
const ByteSet kAddressBytes("&<>\"\x1A", false);
const ByteSet kLegacyTitleBytes("&<>\"'\x1A", true);
const ByteSet kLegacyAddressBytes("&<>\"\x1A", true);
const ByteSet kReadLegacyBytes("&", true);

// Writes "&#N;" at `out` (room for 10 bytes); returns the end.
char* AppendDecimalReference(char* out, char32_t character) {
    char digits[12];
    char* p = digits + sizeof digits;
    *--p = ';';
    do {
        *--p = static_cast<char>('0' + character % 10);
        character /= 10;
    } while (character != 0);
    *--p = '#';
    *--p = '&';
    const auto n = static_cast<std::size_t>(digits + sizeof digits - p);
    std::memcpy(out, p, n);
    return out + n;
}

}  // namespace

int CodePageOfCharset(std::string_view name) {
    for (const CharsetName& known : kCharsets) {
        if (name.size() == std::strlen(known.name) && StartsWithIgnoringCase(name, known.name)) {
            return known.codePage;
        }
    }
    return 0;
}

NavigatorEncoding DecideNavigatorEncoding(std::string_view file, int legacyCodePage,
                                          const Utf8Check* checked) {
    NavigatorEncoding encoding{};
    if (file.substr(0, 3) == kByteOrderMark) {
        encoding.byteOrderMark = true;
        file.remove_prefix(3);
    }
    const std::string_view charset = MetaCharset(file);
    if (IsKeepableCharset(charset)) {
        std::memcpy(encoding.metaCharset, charset.data(), charset.size());
        encoding.metaCharset[charset.size()] = '\0';
    }
    if (DeclaresLegacyCodePage(encoding)) {
        encoding.codePage = CodePageOfCharset(encoding.metaCharset);
        return encoding;
    }
    // A legacy code page the program has no table for (a double-byte one, say) is read as
    // 1252: its characters come out wrong, but every byte still maps to a character of its
    // own and back, so a save writes the same bytes.
    const int legacy =
        FindCodePageTable(legacyCodePage) ? legacyCodePage : kDefaultLegacyCodePage;
    // The mark itself is valid UTF-8, so a check of the whole file answers for the rest.
    const bool valid = checked ? checked->Valid() : IsValidUtf8(file);
    encoding.codePage = valid ? kUtf8CodePage : legacy;
    return encoding;
}

std::string DescribeNavigatorEncoding(const NavigatorEncoding& encoding) {
    std::string text;
    const CodePageTable* table = TableOf(encoding);
    if (!table) {
        text = "UTF-8";
    } else if (table->codePage == 28592) {
        text = "ISO-8859-2";
    } else if (table->codePage == 28605) {
        text = "ISO-8859-15";
    } else {
        text = "windows-" + std::to_string(table->codePage);
    }
    if (encoding.byteOrderMark) text += " with byte-order mark";
    if (encoding.metaCharset[0]) text += std::string(", META charset=") + encoding.metaCharset;
    return text;
}

std::string_view HeaderCharset(const NavigatorEncoding& encoding) {
    const std::string_view charset = encoding.metaCharset;
    if (!TableOf(encoding) && CodePageOfCharset(charset) != kUtf8CodePage) return "UTF-8";
    return charset;
}

NavigatorTextDecoder::NavigatorTextDecoder(const NavigatorEncoding& encoding)
    : table_(TableOf(encoding)) {}

char* NavigatorTextDecoder::Room(std::size_t size) {
    if (size > capacity_) {
        capacity_ = std::max(size, 2 * capacity_);
        buffer_ = std::make_unique<char[]>(capacity_);
    }
    return buffer_.get();
}

// Texts are short and mostly without references, so the work goes into passing over them
// fast: one memchr for the common case, and a single pass that writes straight into the
// buffer for the rest.
std::string_view NavigatorTextDecoder::Decode(std::string_view raw) {
    const char* const p = raw.data();
    const std::size_t n = raw.size();
    if (n == 0) return raw;
    if (!table_) {
        // UTF-8: only references change, and "&amp;" is by far the most common of them.
        const char* amp = static_cast<const char*>(std::memchr(p, '&', n));
        if (!amp) return raw;
        char* const out = Room(2 * n);  // a reference gives at most twice its own length
        char* w = out;
        const char* from = p;
        const char* const end = p + n;
        while (amp) {
            std::memcpy(w, from, static_cast<std::size_t>(amp - from));
            w += amp - from;
            if (end - amp >= 5 && amp[1] == 'a' && amp[2] == 'm' && amp[3] == 'p' &&
                amp[4] == ';') {
                *w++ = '&';
                from = amp + 5;
            } else {
                std::size_t written = 0;
                const std::size_t length =
                    DecodeReferenceAt(raw, static_cast<std::size_t>(amp - p), w, written);
                if (length == 0) {
                    *w++ = '&';
                    from = amp + 1;
                } else {
                    w += written;
                    from = amp + length;
                }
            }
            amp = static_cast<const char*>(std::memchr(from, '&', static_cast<std::size_t>(end - from)));
        }
        std::memcpy(w, from, static_cast<std::size_t>(end - from));
        w += end - from;
        return std::string_view(out, static_cast<std::size_t>(w - out));
    }
    std::size_t i = kReadLegacyBytes.Find(raw);
    if (i == n) return raw;
    // A reference gives at most twice its own length, a legacy byte at most three bytes.
    char* const out = Room(3 * n);
    std::memcpy(out, p, i);
    char* w = out + i;
    while (i < n) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= 0x80) {
            w += WriteUtf8(CharacterOfByte(*table_, c), w);
            ++i;
        } else {
            // References are ASCII, so they are decoded in the same pass: a byte above 0x7F
            // can never be part of one.
            std::size_t written = 0;
            const std::size_t length = DecodeReferenceAt(raw, i, w, written);
            if (length == 0) {
                *w++ = '&';
                ++i;
            } else {
                w += written;
                i += length;
            }
        }
        const std::size_t next = kReadLegacyBytes.Find(raw, i);
        std::memcpy(w, p + i, next - i);
        w += next - i;
        i = next;
    }
    return std::string_view(out, static_cast<std::size_t>(w - out));
}

NavigatorTextEncoder::NavigatorTextEncoder(const NavigatorEncoding& encoding)
    : table_(TableOf(encoding)), guardLegacy_(table_ && !DeclaresLegacyCodePage(encoding)) {}

std::string_view NavigatorTextEncoder::Encode(std::string_view text, bool address) {
    // One pass over the text finds what needs work; what stays as it is is passed over: in
    // a UTF-8 file a run of well-formed characters, in an address an '&' that starts no
    // reference. A legacy file converts every character above ASCII.
    const ByteSet& bytes = address ? kLegacyAddressBytes : kLegacyTitleBytes;
    bool wellFormed = true;
    std::size_t i = bytes.Find(text);
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) >= 0x80 && !table_) {
            i = Utf8RunEnd(text, i);
            if (i == std::string_view::npos) {
                wellFormed = false;
                break;
            }
        } else if (address && text[i] == '&' && !ReferenceStartsAt(text, i)) {
            ++i;
        } else {
            break;
        }
        i = bytes.Find(text, i);
    }
    if (i == text.size()) return text;
    if (!table_ && wellFormed) wellFormed = IsValidUtf8(text.substr(i));
    const bool leadBytes = Convert(text, address, wellFormed, false);
    // Without a META line that names the code page, the next reading calls the file UTF-8
    // when all of it is valid UTF-8: a legacy text that happens to look like UTF-8 ("Ã©" in
    // 1252 is the UTF-8 of "é") would then change its characters. Writing the bytes that
    // start UTF-8 sequences as references leaves only bytes no UTF-8 text can hold.
    if (guardLegacy_ && leadBytes && IsValidUtf8(converted_)) {
        Convert(text, address, wellFormed, true);
    }
    return converted_;
}

char* NavigatorTextEncoder::Room(std::size_t size) {
    if (size > capacity_) {
        capacity_ = std::max(size, 2 * capacity_);
        buffer_ = std::make_unique<char[]>(capacity_);
    }
    return buffer_.get();
}

bool NavigatorTextEncoder::Convert(std::string_view text, bool address, bool wellFormed,
                                   bool leadBytesAsReferences) {
    // Bytes above 0x7F need work only for a legacy file or a malformed text.
    const bool convert = table_ || !wellFormed;
    const ByteSet& bytes = convert ? (address ? kLegacyAddressBytes : kLegacyTitleBytes)
                                   : (address ? kAddressBytes : kTitleBytes);
    // At most eight bytes for each byte of the text: a malformed byte becomes "&#65533;".
    char* const out = Room(8 * text.size());
    char* w = out;
    bool leadBytes = false;  // a byte that can start a UTF-8 sequence was written
    auto put = [&w](const char* from, std::size_t n) {
        std::memcpy(w, from, n);
        w += n;
    };
    std::size_t from = 0;  // start of the bytes not yet copied
    for (std::size_t i = bytes.Find(text); i < text.size(); i = bytes.Find(text, from)) {
        put(text.data() + from, i - from);
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            std::string_view replacement;
            switch (c) {
                case '&':
                    replacement = !address || ReferenceStartsAt(text, i) ? "&amp;" : "&";
                    break;
                case '<': replacement = address ? "%3C" : "&lt;"; break;
                case '>': replacement = address ? "%3E" : "&gt;"; break;
                case '"': replacement = address ? "%22" : "&quot;"; break;
                case '\'': replacement = "&#39;"; break;
                case 0x1A: replacement = address ? "%1A" : "&#26;"; break;
                default: break;
            }
            put(replacement.data(), replacement.size());
            from = i + 1;
            continue;
        }
        // The characters outside ASCII, one run at a time (a word in another script).
        const auto* u = reinterpret_cast<const unsigned char*>(text.data());
        do {
            char32_t character = 0;
            std::size_t length = 0;
            if (u[i] >= 0xC2 && u[i] < 0xE0 && i + 1 < text.size() && (u[i + 1] & 0xC0) == 0x80) {
                character = (char32_t{u[i]} & 0x1F) << 6 | (u[i + 1] & 0x3F);  // two bytes
                length = 2;
            } else {
                length = DecodeUtf8(text, i, character);
            }
            const bool malformed = length == 0;
            if (malformed) {
                character = 0xFFFD;  // a byte that is no character: say so rather than guess
                length = 1;
            }
            if (!table_) {
                if (malformed) {
                    w += WriteUtf8(character, w);
                } else {
                    put(text.data() + i, length);
                }
            } else {
                const unsigned char byte = ByteOfCharacter(*table_, character);
                const bool lead = byte >= 0xC2 && byte <= 0xF4;
                if (byte && !(leadBytesAsReferences && lead)) {
                    *w++ = static_cast<char>(byte);
                    leadBytes = leadBytes || lead;
                } else {
                    w = AppendDecimalReference(w, character);
                }
            }
            i += length;
        } while (i < text.size() && u[i] >= 0x80);
        from = i;
    }
    put(text.data() + from, text.size() - from);
    converted_ = std::string_view(out, static_cast<std::size_t>(w - out));
    return leadBytes;
}
