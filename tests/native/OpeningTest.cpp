// Opening an address: the launch file's bytes and the two-second rule across the tick
// counter's wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "OpenThrottle.h"
#include "ShortcutText.h"

namespace {

TEST(InternetShortcutText, AddressGoesInWholeBetweenCrLfLines) {
    const std::string bookmarklet =
        "javascript:(function(){var s=\"" + std::string(5000, 'x') + "\";alert(s.length+'%20')})()";
    const std::string kAddresses[] = {
        "http://news.example/a?b=1&c=2#top",
        bookmarklet,
        "http://b\xC3\xBC" "cher.example/ [spaces] %s %d",
        "",
    };
    for (const std::string& address : kAddresses) {
        std::string bytes = "stale";
        ASSERT_TRUE(InternetShortcutText(address, bytes)) << address.substr(0, 40);
        EXPECT_EQ(bytes, "[InternetShortcut]\r\nURL=" + address + "\r\n") << address.substr(0, 40);
    }
}

TEST(InternetShortcutText, RefusesAnAddressThatWouldAddLines) {
    const char* kAddresses[] = {
        "http://a.example/\r\nIconFile=C:\\evil.ico",
        "http://a.example/\n[InternetShortcut]\nURL=http://b.example/",
        "http://a.example/\r",
        "\nhttp://a.example/",
    };
    for (const char* address : kAddresses) {
        EXPECT_TRUE(HasLineBreak(address)) << address;
        std::string bytes = "untouched";
        EXPECT_FALSE(InternetShortcutText(address, bytes)) << address;
        EXPECT_EQ(bytes, "untouched") << address;
    }
    EXPECT_FALSE(HasLineBreak("http://a.example/\t\v\f"));
}

TEST(OpenThrottle, DropsRequestsWithinTwoSecondsOfTheLastOpeningEvenAcrossTheWrap) {
    constexpr std::uint32_t kNearWrap = 0xFFFFFC18u;  // 1 s before the counter wraps
    struct Case {
        std::uint32_t last;
        std::uint32_t now;
        bool allowed;
    };
    const Case kCases[] = {
        {1000, 1000, false},
        {1000, 2000, false},  // 1 s after
        {1000, 2999, false},
        {1000, 3000, true},   // 2 s after
        {1000, 4000, true},   // 3 s after
        {kNearWrap, kNearWrap + 1500u, false},  // 1.5 s later, past the wrap
        {kNearWrap, 1000, true},                // 2 s later, past the wrap
        {0xFFFF0000u, 5000, true},  // 70 s later: last + 2000 never wraps back below now
        {0xFFFFFF00u, 0xFFFFFF80u, false},  // last + 2000 wraps below now: still too soon
    };
    for (const Case& c : kCases) {
        OpenThrottle throttle;
        throttle.Opened(c.last);
        EXPECT_EQ(throttle.Allows(c.now), c.allowed) << "last " << c.last << ", now " << c.now;
    }
}

TEST(OpenThrottle, FirstOpeningIsNeverHeldBack) {
    // Soon after the machine starts, or right after a wrap, the counter is below 2000.
    for (std::uint32_t now : {0u, 1u, 1999u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(OpenThrottle().Allows(now)) << now;
    }
}

}  // namespace
