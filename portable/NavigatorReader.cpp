// The Navigator bookmark file scanner: one pass over a private buffer that jumps from '<' to
// '<', cutting names, addresses and titles out of the text in place.
#include "NavigatorReader.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "NodeKind.h"

namespace {

constexpr char kEndMark = 0x1A;

// One list level. Folders and bookmarks go under `parent`; a nested "<DL>" opens under
// `listParent`, the folder last created at this level. A level whose parent the tree refused
// is still scanned, so that its "</DL>" closes it, but creates nothing.
struct Level {
    NodeRef parent;
    NodeRef listParent;
    bool refused;
    bool listRefused;
};

// The offset of the first `c` or 0 byte in p[0, n), or n when there is none. With vector
// instructions both are looked for in one pass; without, memchr searches in growing windows,
// so that the cost follows the distance to the nearer of the two bytes even when the other
// one is far away.
//
// `marked`, when given, is set when a byte the decoder must work on lies before the stop:
// an '&', or with `high` a byte above 0x7F. Noting them here, in the pass that finds the
// piece anyway, spares most texts a pass of their own.
std::size_t FindByteOrZero(const char* p, std::size_t n, char c, bool* marked = nullptr,
                           bool high = false) {
#if defined(__SSE2__)
    std::size_t i = 0;
    const __m128i wanted = _mm_set1_epi8(c);
    const __m128i zero = _mm_setzero_si128();
    const __m128i amp = _mm_set1_epi8('&');
    unsigned seen = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const auto stops = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, wanted), _mm_cmpeq_epi8(v, zero))));
        if (marked) {
            unsigned work = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, amp)));
            if (high) work |= static_cast<unsigned>(_mm_movemask_epi8(v));
            if (stops) work &= (stops & (0u - stops)) - 1;  // only the bytes before the stop
            seen |= work;
        }
        if (stops) {
            if (marked) *marked = seen != 0;
            return i + static_cast<std::size_t>(__builtin_ctz(stops));
        }
    }
    for (; i < n && p[i] != c && p[i] != 0; ++i) {
        if (p[i] == '&' || (high && static_cast<unsigned char>(p[i]) >= 0x80)) seen = 1;
    }
    if (marked) *marked = seen != 0;
    return i;
#else
    (void)high;
    if (marked) *marked = true;  // the decoder looks for itself
    std::size_t at = 0;
    std::size_t window = 64;
    while (at < n) {
        std::size_t len = n - at < window ? n - at : window;
        const void* hit = std::memchr(p + at, c, len);
        std::size_t stop = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - p)
                               : at + len;
        const void* zero = std::memchr(p + at, 0, stop - at);
        if (zero) return static_cast<std::size_t>(static_cast<const char*>(zero) - p);
        if (hit) return stop;
        at += len;
        if (window < 4096) window *= 2;
    }
    return n;
#endif
}

// The text the tag rules search: `end` is the end mark's index, and a 0 byte or the end mark
// stops every search. Each search for '"', '>' or '<' remembers where it stopped, so that
// the tags the scan comes back to after a failed one find that stop again at once: a run of
// broken tags (unquoted attributes, a stray quote at the end) costs linear time.
class TagText {
public:
    // `high`: bytes above 0x7F need the decoder's work (a legacy file).
    TagText(char* text, std::size_t end, bool high) : text_(text), end_(end), high_(high) {}

    char* Text() const { return text_; }
    std::size_t End() const { return end_; }

    // The first `c` or 0 byte at or after `from` (at most End()), or End(). `marked`, when
    // given, tells whether the bytes before it hold any the decoder must work on (true when
    // not known).
    std::size_t FindStop(std::size_t from, char c, bool* marked = nullptr) {
        Stop& memo = memo_[Slot(c)];
        if (memo.from <= from && from <= memo.at) {
            if (marked) *marked = true;
            return memo.at;
        }
        std::size_t at = from + FindByteOrZero(text_ + from, end_ - from, c, marked, high_);
        memo = {from, at};
        return at;
    }

    // Ends a piece or name at `at` with a 0 byte, which is a stop for every search. A search
    // from before `at` now stops there, so a memo that spans `at` keeps only its part after
    // it: the scan moves on, and that is where the next searches start.
    void Cut(std::size_t at) {
        text_[at] = 0;
        for (Stop& memo : memo_) {
            if (memo.from <= at && at < memo.at) memo.from = at + 1;
        }
    }

private:
    // No `c` and no 0 byte lies in [from, at); `at` is one of them or the end.
    struct Stop {
        std::size_t from = 1;
        std::size_t at = 0;
    };
    static int Slot(char c) { return c == '"' ? 0 : c == '>' ? 1 : 2; }

    char* text_;
    std::size_t end_;
    bool high_;
    Stop memo_[3];
};

// The bookmark tag is taken apart like successive strtok calls: each piece skips leading
// delimiter bytes and runs to the next delimiter, which becomes a 0 byte.
class Pieces {
public:
    Pieces(TagText& text, std::size_t from) : text_(text), at_(from) {}

    // Takes the next piece; false when the text ends before it has a byte. `marked` as for
    // TagText::FindStop.
    bool Next(char delimiter, std::size_t& start, std::size_t& stop, bool* marked = nullptr) {
        const char* text = text_.Text();
        const std::size_t end = text_.End();
        std::size_t s = at_;
        while (s < end && text[s] == delimiter) ++s;
        if (s >= end || text[s] == 0) return false;
        start = s;
        stop = text_.FindStop(s, delimiter, marked);
        if (stop < end && text[stop] == delimiter) {
            text_.Cut(stop);
            at_ = stop + 1;
        } else {
            at_ = stop;  // ended by a 0 byte or the end mark: the next piece finds nothing
        }
        return true;
    }

private:
    TagText& text_;
    std::size_t at_;
};

// A letter of a tag opening, in either case: `c | 0x20` equals a lower-case letter only
// for that letter and its upper case.
bool IsLetter(char c, char lower) { return (c | 0x20) == lower; }

// The scanner. With a decoder each text cut out goes to the sink as characters; the
// scanner's rules see only ASCII bytes (tags, quotes, '<', '>'), so cutting first and
// converting afterwards gives the same pieces in every encoding the program reads.
void ScanList(NodeRef parent, char* text, std::size_t fileLength, NodeSink& sink,
              NavigatorTextDecoder* decoder) {
    // Whether the piece last found holds a byte the decoder must work on; the searches that
    // find the pieces note that on the way (see FindByteOrZero).
    bool marked = true;
    bool* const mark = decoder ? &marked : nullptr;
    auto characters = [decoder](std::string_view piece, bool work) {
        return decoder && work ? decoder->Decode(piece) : piece;
    };
    const std::size_t end = fileLength;  // index of the end mark
    // The two end bytes are the scanner's guards; make sure they are there.
    text[end] = kEndMark;
    text[end + 1] = 0;

    TagText tagText(text, end, decoder && decoder->ConvertsHighBytes());
    std::vector<Level> levels;
    levels.push_back({parent, parent, false, false});

    // Only the bytes the scan visits one by one are tested for the end mark; a 0x1A that a
    // continuation jumps over (inside a title, say) is text. `nextMark` is the first 0x1A at
    // or after the scan position, found again whenever a jump passes it.
    std::size_t nextMark = end;
    {
        const void* m = std::memchr(text, kEndMark, end);
        if (m) nextMark = static_cast<std::size_t>(static_cast<const char*>(m) - text);
    }

    std::size_t pos = 0;
    while (pos < end) {
        if (pos > nextMark) {
            const void* m = std::memchr(text + pos, kEndMark, end - pos);
            nextMark = m ? static_cast<std::size_t>(static_cast<const char*>(m) - text) : end;
        }
        const void* lt = std::memchr(text + pos, '<', nextMark - pos);
        if (!lt) return;  // the end mark
        pos = static_cast<std::size_t>(static_cast<const char*>(lt) - text);
        const char* at = text + pos;
        // The openings compared as CompareTextsN would, byte by byte and case-insensitive;
        // each test stops at the first byte that differs, so none reads past a 0 byte (and
        // the buffer ends with one).

        if (at[1] == '/' && IsLetter(at[2], 'd') && IsLetter(at[3], 'l') && at[4] == '>') {
            // The outermost level's "</DL>" ends the reading; the rest of the file is ignored.
            if (levels.size() == 1) return;
            levels.pop_back();
            pos += 7;  // 6 past the '<', then the one-byte advance (over the "<P" of "</DL><P>")
            continue;
        }

        if (IsLetter(at[1], 'd') && IsLetter(at[2], 'l') && at[3] == '>') {
            const Level& current = levels.back();
            Level nested{current.listParent, current.listParent, current.listRefused,
                         current.listRefused};
            levels.push_back(nested);
            pos += 5;  // the nested list's scan starts here, past the '<' of "<P>"
            continue;
        }

        if (IsLetter(at[1], 'h') && at[2] == '3') {
            // The tag's '>' is searched from 4 bytes past the '<', so a heading without
            // attributes takes the '>' of "</H3>" and its name from the text after it.
            std::size_t from = pos + 4;
            if (from < end) {
                std::size_t gt = tagText.FindStop(from, '>');
                if (gt < end && text[gt] == '>') {
                    std::size_t name = gt + 1;
                    std::size_t close = name < end ? tagText.FindStop(name, '<', mark) : end;
                    if (close < end && text[close] == '<') {
                        tagText.Cut(close);
                        Level& level = levels.back();
                        if (!level.refused) {
                            NodeRef folder = sink.Insert(
                                level.parent,
                                characters(std::string_view(text + name, close - name),
                                           marked),
                                Folder);
                            level.listParent = folder;
                            level.listRefused = folder == kNoNode;
                        }
                        pos = close + 2;
                        continue;
                    }
                }
            }
            pos += 5;
            continue;
        }

        if (IsLetter(at[1], 'a')) {
            Pieces pieces(tagText, pos + 3);
            std::size_t ignoredStart, ignoredStop, addressStart, addressStop, titleStart,
                titleStop;
            bool addressMarked = true;
            if (pieces.Next('"', ignoredStart, ignoredStop) &&
                pieces.Next('"', addressStart, addressStop, mark) &&
                (addressMarked = marked, pieces.Next('>', ignoredStart, ignoredStop)) &&
                pieces.Next('<', titleStart, titleStop, mark)) {
                const Level& level = levels.back();
                if (!level.refused) {
                    NodeRef bookmark = sink.Insert(
                        level.parent,
                        characters(std::string_view(text + titleStart, titleStop - titleStart),
                                   marked),
                        Bookmark);
                    if (bookmark != kNoNode) {
                        sink.Insert(bookmark,
                                    characters(std::string_view(text + addressStart,
                                                                addressStop - addressStart),
                                               addressMarked),
                                    Address);
                    }
                }
                pos = titleStop + 1;  // a title that ran to the end mark ends the reading here
                continue;
            }
            pos += 4;
            continue;
        }

        ++pos;
    }
}

}  // namespace

std::vector<char> MakeNavigatorBuffer(std::string_view fileBytes) {
    std::vector<char> buffer(fileBytes.size() + 2);
    if (!fileBytes.empty()) std::memcpy(buffer.data(), fileBytes.data(), fileBytes.size());
    buffer[fileBytes.size()] = kEndMark;
    buffer[fileBytes.size() + 1] = 0;
    return buffer;
}

void ReadNavigatorList(NodeRef parent, char* text, std::size_t fileLength, NodeSink& sink) {
    ScanList(parent, text, fileLength, sink, nullptr);
}

NavigatorEncoding ReadNavigatorBuffer(std::vector<char>& buffer, NodeSink& sink,
                                      int legacyCodePage, const Utf8Check* checked) {
    const std::size_t length = buffer.size() < 2 ? 0 : buffer.size() - 2;
    const NavigatorEncoding encoding = DecideNavigatorEncoding(
        std::string_view(buffer.data(), length), legacyCodePage, checked);
    NodeRef root = sink.Insert(kNoNode, kNavigatorRootText, StoreRoot);
    if (root == kNoNode || buffer.size() < 2) return encoding;
    const std::size_t skip = encoding.byteOrderMark ? 3 : 0;
    NavigatorTextDecoder decoder(encoding);
    ScanList(root, buffer.data() + skip, length - skip, sink, &decoder);
    return encoding;
}

NavigatorEncoding ReadNavigatorFile(std::string_view fileBytes, NodeSink& sink,
                                    int legacyCodePage) {
    std::vector<char> buffer = MakeNavigatorBuffer(fileBytes);
    return ReadNavigatorBuffer(buffer, sink, legacyCodePage);
}
