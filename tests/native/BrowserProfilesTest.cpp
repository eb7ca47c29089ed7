// Profile discovery from the browsers' own files: names and order from "Local State",
// profiles.ini paths resolved, and every path that leads outside the browser's folder refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrowserProfiles.h"

namespace {

// Six info_cache entries go in and three come out: the directories listed in profiles_order come
// first, in that list's order ("Profile 1" before "Default"), and the remaining kept entry
// follows. The entries "..", "C:\\Windows" and "Sub/Dir" are only counted in `refused`, because
// each names a directory outside the browser's folder.
TEST(ParseLocalState, ListsProfilesInTheBrowsersOrderWithTheirShownNames) {
    const std::string localState = R"({
        "browser": {"enabled_labs_experiments": []},
        "profile": {
            "info_cache": {
                "Default": {"name": "Jürgen", "avatar_icon": "x"},
                "Profile 1": {"name": "Arbeit"},
                "Profile 3": {"is_using_default_name": true},
                "..": {"name": "Escape"},
                "C:\\Windows": {"name": "Elsewhere"},
                "Sub/Dir": {"name": "Nested"}
            },
            "last_used": "Default",
            "profiles_order": ["Profile 1", "Default"]
        }
    })";
    ChromiumProfileList list = ParseLocalState(localState);
    ASSERT_EQ(list.error, BrowserStoreError::kNone);
    ASSERT_EQ(list.profiles.size(), 3u);
    EXPECT_EQ(list.profiles[0].directory, "Profile 1");
    EXPECT_EQ(list.profiles[0].name, "Arbeit");
    EXPECT_EQ(list.profiles[1].directory, "Default");
    EXPECT_EQ(list.profiles[1].name, "Jürgen");
    EXPECT_EQ(list.profiles[2].directory, "Profile 3");
    // A profile that has no "name" member (only is_using_default_name) is shown under its
    // directory name.
    EXPECT_EQ(list.profiles[2].name, "Profile 3");
    // 3 kept plus 3 refused accounts for all 6 info_cache entries.
    EXPECT_EQ(list.refused, 3u);
}

TEST(ParseLocalState, BrokenFilesGiveAnErrorAndNoProfiles) {
    // Empty and truncated text give kNotJson. Well-formed JSON without a profile list (an object
    // without info_cache, or an array) gives kNotBookmarks, the same error enum the bookmark
    // readers use. 300 opening brackets give kTooDeep, so nesting is limited before parsing gets
    // anywhere near the end.
    const std::pair<std::string, BrowserStoreError> kCases[] = {
        {"", BrowserStoreError::kNotJson},
        {R"({"profile": {"info_cache": {"Default": {"name": "x"})", BrowserStoreError::kNotJson},
        {R"({"profile": {}})", BrowserStoreError::kNotBookmarks},
        {R"([1])", BrowserStoreError::kNotBookmarks},
        {std::string(300, '['), BrowserStoreError::kTooDeep},
    };
    for (const auto& [bytes, want] : kCases) {
        ChromiumProfileList list = ParseLocalState(bytes);
        EXPECT_EQ(list.error, want) << bytes;
        EXPECT_TRUE(list.profiles.empty());
    }
}

// The kept profiles come out in the ini's own section order ([Profile1] before [Profile0]), not
// sorted by number. Four sections are refused: Profile3 climbs out with "..", Profile4 is on
// another drive, Profile5 is rooted, and Profile6 has no Path. [General] and [Install...] are not
// profile sections and are not counted.
TEST(ParseProfilesIni, ResolvesRelativeAndInsideAbsolutePathsAndRefusesTheRest) {
    const std::string ini =
        "\xEF\xBB\xBF[General]\r\nStartWithLastProfile=1\r\nVersion=2\r\n\r\n"
        "[Profile1]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/abc.default\r\n\r\n"
        "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\n"
        "Path=Profiles/xyz.default-release\r\nDefault=1\r\n\r\n"
        "[Profile2]\r\nName=Absolut\r\nIsRelative=0\r\n"
        "Path=c:\\users\\j\\appdata\\roaming\\mozilla\\firefox\\Profiles\\abs\r\n\r\n"
        "[Profile3]\r\nName=Up\r\nIsRelative=1\r\nPath=Profiles/../../../Windows\r\n\r\n"
        "[Profile4]\r\nName=Elsewhere\r\nIsRelative=0\r\nPath=D:\\Other\\profile\r\n\r\n"
        "[Profile5]\r\nName=Rooted\r\nIsRelative=1\r\nPath=/etc\r\n\r\n"
        "[Profile6]\r\nName=NoPath\r\nIsRelative=1\r\n\r\n"
        "[Install308046B0AF4A39CB]\r\nDefault=Profiles/xyz.default-release\r\nLocked=1\r\n";
    // The base comes without a trailing backslash. Each result joins it with exactly one backslash
    // and has forward slashes turned into backslashes. The absolute Profile2 path, which differs
    // from the base only in case, comes out in the base's spelling.
    FirefoxProfileList list =
        ParseProfilesIni(ini, "C:\\Users\\J\\AppData\\Roaming\\Mozilla\\Firefox");
    ASSERT_EQ(list.profiles.size(), 3u);
    EXPECT_EQ(list.profiles[0].name, "default");
    EXPECT_EQ(list.profiles[0].path,
              "C:\\Users\\J\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\abc.default");
    EXPECT_EQ(list.profiles[1].name, "default-release");
    EXPECT_EQ(list.profiles[1].path,
              "C:\\Users\\J\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\xyz.default-release");
    EXPECT_EQ(list.profiles[2].name, "Absolut");
    EXPECT_EQ(list.profiles[2].path,
              "C:\\Users\\J\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\abs");
    EXPECT_EQ(list.refused, 4u);
}

TEST(ResolveProfilePath, StaysInsideTheFolder) {
    struct Case {
        const char* path;
        bool relative;
        const char* want;  // nullptr: refused
    };
    // Relative paths: "." segments, doubled separators and a trailing separator are dropped.
    // "Profiles/.." lands on the folder itself and is refused, as are "..", a drive-relative
    // "C:x", a rooted "\\x" and an empty path. Absolute paths match the base without regard to
    // case ("F:\\FX" gives "F:\\Fx"). The folder itself, another drive, and "F:\\Fxx", which
    // shares the base's text but not its last component, are refused.
    const Case kCases[] = {
        {"Profiles/a.b", true, "F:\\Fx\\Profiles\\a.b"},
        {"Profiles\\a.b\\", true, "F:\\Fx\\Profiles\\a.b"},
        {"./Profiles//a", true, "F:\\Fx\\Profiles\\a"},
        {"Profiles/..", true, nullptr},
        {"..\\x", true, nullptr},
        {"C:x", true, nullptr},
        {"\\x", true, nullptr},
        {"", true, nullptr},
        {"F:\\FX\\Profiles\\a", false, "F:\\Fx\\Profiles\\a"},
        {"F:/Fx/Profiles/a", false, "F:\\Fx\\Profiles\\a"},
        {"F:\\Fx", false, nullptr},
        {"F:\\Fx\\..\\Windows", false, nullptr},
        {"F:\\Fxx\\a", false, nullptr},
        {"G:\\Fx\\a", false, nullptr},
    };
    for (const Case& c : kCases) {
        std::string resolved;
        bool ok = ResolveProfilePath("F:\\Fx\\", c.path, c.relative, resolved);
        if (c.want) {
            EXPECT_TRUE(ok) << c.path;
            EXPECT_EQ(resolved, c.want) << c.path;
        } else {
            // On a refusal the message also prints whatever `resolved` was left holding.
            EXPECT_FALSE(ok) << c.path << " -> " << resolved;
        }
    }
}

}  // namespace
