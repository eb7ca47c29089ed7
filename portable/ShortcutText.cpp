// Internet Shortcut file bytes.
#include "ShortcutText.h"

#include "TextCompare.h"

namespace {

// Strips spaces and tabs from both ends, so a line of blanks only comes out empty and counts as
// neither a section nor a key.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// One line of the file: its text and the line end that follows it ("" for the last line).
struct Line {
    std::size_t start;
    // textEnd is where the line-end bytes begin and end is just past them; the two are equal only
    // for a last line with no line end.
    std::size_t textEnd;
    std::size_t end;
};

Line NextLine(std::string_view bytes, std::size_t start) {
    std::size_t stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) return {start, bytes.size(), bytes.size()};
    std::size_t end = stop + 1;
    // CR LF counts as one line end, and a lone CR or a lone LF counts as one too: from 0 in
    // "a\r\nb" this gives {0, 1, 3}, and in "a\rb" it gives {0, 1, 2}.
    if (bytes[stop] == '\r' && end < bytes.size() && bytes[end] == '\n') ++end;
    return {start, stop, end};
}

}  // namespace

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool InternetShortcutText(std::string_view address, std::string& bytes) {
    if (HasLineBreak(address)) return false;
    static constexpr std::string_view kHead = "[InternetShortcut]\r\nURL=";
    static constexpr std::string_view kTail = "\r\n";
    bytes.clear();
    bytes.reserve(kHead.size() + address.size() + kTail.size());
    bytes.append(kHead).append(address).append(kTail);
    return true;
}

bool RewriteShortcutText(std::string_view oldBytes, std::string_view address, std::string& bytes) {
    if (HasLineBreak(address)) return false;
    // A byte-order mark is not part of the first line's text.
    std::size_t first = oldBytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    bool inSection = false;
    std::size_t sectionLineEnd = std::string_view::npos;  // where a missing key goes
    std::string_view lineBreak = "\r\n";
    for (std::size_t at = first; at < oldBytes.size();) {
        Line line = NextLine(oldBytes, at);
        std::string_view text = Trimmed(oldBytes.substr(line.start, line.textEnd - line.start));
        if (!text.empty() && text.front() == '[') {
            if (inSection) break;  // the section ended without the key
            std::size_t close = text.find(']');
            // The name between '[' and the first ']' is trimmed before the match, so "[
            // internetshortcut ]" opens the section; a line starting with '[' that has no ']'
            // opens none.
            inSection = close != std::string_view::npos &&
                        EqualFolded(Trimmed(text.substr(1, close - 1)), "InternetShortcut");
            if (inSection) {
                sectionLineEnd = line.end;
                if (line.end > line.textEnd) {
                    // The section line's own line end (CR LF, LF or CR) is kept for an added key;
                    // the CR LF default stays only when that line ends the file.
                    lineBreak = oldBytes.substr(line.textEnd, line.end - line.textEnd);
                }
            }
        } else if (inSection) {
            std::size_t equals = text.find('=');
            if (equals != std::string_view::npos &&
                EqualFolded(Trimmed(text.substr(0, equals)), "URL")) {
                // Everything before the key's line stays, its text becomes "URL=" plus the
                // address, and everything from its line end on stays: "  url = old\r\n" becomes
                // "URL=new\r\n". Any later URL keys are left as they are.
                std::string result(oldBytes.substr(0, line.start));
                result.append("URL=").append(address);
                result.append(oldBytes.substr(line.textEnd));
                bytes = std::move(result);
                return true;
            }
        }
        at = line.end;
    }
    std::string result;
    // The section was found but held no URL key, either up to the next section or to the end, so
    // the key goes right after the section's line.
    if (sectionLineEnd != std::string_view::npos) {
        result.assign(oldBytes.substr(0, sectionLineEnd));
        // A section line that ends the file has no line end yet.
        const bool ended = !result.empty() && (result.back() == '\n' || result.back() == '\r');
        if (!ended) result.append(lineBreak);
        result.append("URL=").append(address).append(lineBreak);
        result.append(oldBytes.substr(sectionLineEnd));
    } else {
        result.assign(oldBytes);
        // An empty file gets no leading line end; any other file whose last byte is neither CR nor
        // LF gets CR LF first, so the new section starts on its own line.
        const bool ended = result.empty() || result.back() == '\n' || result.back() == '\r';
        if (!ended) result.append("\r\n");
        result.append("[InternetShortcut]\r\nURL=").append(address).append("\r\n");
    }
    bytes = std::move(result);
    return true;
}
