// The two-second rule for opening addresses: a request that comes within two seconds of the
// end of the last opening is dropped, so a double-click that also sends Enter, or an
// impatient second click, does not start the browser twice.
#pragma once
#include <cstdint>

inline constexpr std::uint32_t kReopenDelayMs = 2000;

// Ticks are the 32-bit millisecond counter, which wraps to 0 after 49.7 days.
struct OpenThrottle {
    bool opened = false;             // nothing to wait for before the first opening
    std::uint32_t LastOpenTick = 0;  // end of the last opening that went through

    // Compares the elapsed time, which survives the wrap; a test of `now` against
    // LastOpenTick + 2000 would, after a wrap, hold every request back for another 49 days.
    bool Allows(std::uint32_t now) const;
    void Opened(std::uint32_t endTick);
};
