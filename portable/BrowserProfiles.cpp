// Profile lists from "Local State" and "profiles.ini", with every path checked to stay
// inside the browser's folder.
#include "BrowserProfiles.h"

#include <algorithm>
#include <new>

#include <rapidjson/document.h>

#include "ChromiumBookmarks.h"

namespace {

// Trailing '\r' goes too, so a profiles.ini line ending in CRLF has its key and value without the
// carriage return.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Only ASCII a to z are raised to capitals; every other byte, UTF-8 included, must match exactly.
char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// The parts of a path split at either slash, empty parts and "." left out.
std::vector<std::string_view> PartsOf(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The loop runs one step past the end so the last part is taken; "a\\.\\b//c" gives a, b, c,
    // while ".." is kept for the caller to judge.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            std::string_view part = path.substr(start, i - start);
            if (!part.empty() && part != ".") parts.push_back(part);
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace

// A name that passes holds no separator, drive colon or control byte and is neither "." nor "..",
// so joined to a folder it names one folder directly inside it.
bool IsPlainFolderName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

ChromiumProfileList ParseLocalState(std::string_view bytes) {
    ChromiumProfileList list;
    // A browser's "Local State" is some kilobytes; RapidJSON's document would not survive
    // running out of memory on a huge one (it uses a failed allocation as if it had worked).
    constexpr std::size_t kMostLocalState = 16 * 1024 * 1024;
    if (bytes.size() > kMostLocalState) {
        list.error = BrowserStoreError::kTooLarge;
        return list;
    }
    // A UTF-8 byte order mark is skipped before the depth check and the parse.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // The nesting depth is measured before RapidJSON sees the text, so a deeply nested file is
    // refused with kTooDeep and never parsed.
    if (JsonNestingDepth(bytes) > kMaxChromiumJsonDepth) {
        list.error = BrowserStoreError::kTooDeep;
        return list;
    }
    try {
        rapidjson::Document doc;
        doc.Parse(bytes.data(), bytes.size());
        if (doc.HasParseError()) {
            list.error = BrowserStoreError::kNotJson;
            return list;
        }
        const rapidjson::Value* cache = nullptr;
        const rapidjson::Value* order = nullptr;
        if (doc.IsObject()) {
            auto profile = doc.FindMember("profile");
            if (profile != doc.MemberEnd() && profile->value.IsObject()) {
                auto c = profile->value.FindMember("info_cache");
                if (c != profile->value.MemberEnd() && c->value.IsObject()) cache = &c->value;
                auto o = profile->value.FindMember("profiles_order");
                if (o != profile->value.MemberEnd() && o->value.IsArray()) order = &o->value;
            }
        }
        // Without a "profile" object holding an "info_cache" object there are no profiles;
        // "profiles_order" is optional.
        if (!cache) {
            list.error = BrowserStoreError::kNotBookmarks;
            return list;
        }
        // The cache's entries, in the order the browser lists them.
        std::vector<const rapidjson::Value::Member*> entries;
        for (auto m = cache->MemberBegin(); m != cache->MemberEnd(); ++m) entries.push_back(&*m);
        if (order) {
            // An entry's rank is its first string match in profiles_order, or the order's size
            // when unlisted. Listed entries come first and the stable sort keeps unlisted ones in
            // cache order: order ["Profile 1","Default"] with cache Default, Guest, Profile 1
            // gives Profile 1, Default, Guest.
            auto rank = [order](const rapidjson::Value::Member* m) {
                rapidjson::SizeType i = 0;
                for (; i < order->Size(); ++i) {
                    if ((*order)[i].IsString() && (*order)[i] == m->name) break;
                }
                return i;
            };
            std::stable_sort(entries.begin(), entries.end(),
                             [&](auto* a, auto* b) { return rank(a) < rank(b); });
        }
        for (const rapidjson::Value::Member* m : entries) {
            std::string_view directory(m->name.GetString(), m->name.GetStringLength());
            // Only the entry's key becomes a folder, so a key that could leave the browser's
            // folder is counted in refused and dropped.
            if (!IsPlainFolderName(directory)) {
                ++list.refused;
                continue;
            }
            // The shown name starts as the folder name and is replaced only by a non-empty string
            // "name".
            ChromiumProfile p{std::string(directory), std::string(directory)};
            if (m->value.IsObject()) {
                auto name = m->value.FindMember("name");
                if (name != m->value.MemberEnd() && name->value.IsString() &&
                    name->value.GetStringLength() > 0) {
                    p.name.assign(name->value.GetString(), name->value.GetStringLength());
                }
            }
            list.profiles.push_back(std::move(p));
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory returns no profiles at all rather than a partial list.
        list.profiles.clear();
        list.error = BrowserStoreError::kOutOfMemory;
    }
    return list;
}

bool ResolveProfilePath(std::string_view folder, std::string_view path, bool isRelative,
                        std::string& resolved) {
    // A path with no parts, or with any ".." part, is refused before anything is joined.
    std::vector<std::string_view> parts = PartsOf(path);
    if (parts.empty()) return false;
    for (std::string_view part : parts) {
        if (part == "..") return false;
    }
    // Trailing separators are cut so each join below adds exactly one backslash.
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) {
        folder.remove_suffix(1);
    }
    if (isRelative) {
        // A relative path that starts at a root or names a drive is not relative.
        if (path.front() == '/' || path.front() == '\\') return false;
        for (std::string_view part : parts) {
            if (part.find(':') != std::string_view::npos) return false;
        }
        resolved.assign(folder);
        for (std::string_view part : parts) {
            resolved.push_back('\\');
            resolved.append(part);
        }
        return true;
    }
    // An absolute path counts only when it lies inside the folder, compared part by part
    // without regard to ASCII case (as Windows compares names).
    std::vector<std::string_view> base = PartsOf(folder);
    // The path needs more parts than the folder, so the folder itself is never a profile. Folder
    // "C:\\Fx" with path "c:/fx/Profiles/a" matches C: and Fx case-blind and resolves to
    // "C:\\Fx\\Profiles\\a", keeping the folder's own spelling.
    if (parts.size() <= base.size()) return false;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (!SameFolded(parts[i], base[i])) return false;
    }
    resolved.assign(folder);
    for (std::size_t i = base.size(); i < parts.size(); ++i) {
        resolved.push_back('\\');
        resolved.append(parts[i]);
    }
    return true;
}

FirefoxProfileList ParseProfilesIni(std::string_view bytes, std::string_view firefoxFolder) {
    FirefoxProfileList list;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    struct Section {
        bool isProfile = false;
        std::string name, path;
        bool isRelative = true;  // the browser's default when the key is missing
        bool hasPath = false;
    } section;
    // Only Profile sections count; one without a Path, or whose path does not resolve inside the
    // Firefox folder, adds to refused instead of the list.
    auto finish = [&]() {
        if (!section.isProfile) return;
        FirefoxProfile p;
        if (section.hasPath &&
            ResolveProfilePath(firefoxFolder, section.path, section.isRelative, p.path)) {
            p.name = section.name;
            list.profiles.push_back(std::move(p));
        } else {
            ++list.refused;
        }
    };
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Lines split at '\n' alone; Trim removes any '\r', and a last line without a newline is
        // still read.
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = Trim(bytes.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            finish();
            section = Section();
            // The title runs from after '[' to the first ']' or the line's end. "[Profile0]" is a
            // profile, while "[Profile]" and "[General]" are not: the title must be longer than
            // "Profile" and start with it in any case.
            std::size_t close = line.find(']');
            std::string_view title = line.substr(1, close == std::string_view::npos
                                                        ? std::string_view::npos
                                                        : close - 1);
            section.isProfile = title.size() > 7 && SameFolded(title.substr(0, 7), "Profile");
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // A repeated key overwrites its earlier value in the same section, and any IsRelative
        // value other than "0" counts as relative.
        std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (SameFolded(key, "Name")) {
            section.name.assign(value);
        } else if (SameFolded(key, "Path")) {
            section.path.assign(value);
            section.hasPath = true;
        } else if (SameFolded(key, "IsRelative")) {
            section.isRelative = value != "0";
        }
    }
    // The last section has no following header to close it, so it is finished here.
    finish();
    return list;
}
