// The two-second rule for opening addresses.
#include "OpenThrottle.h"

bool OpenThrottle::Allows(std::uint32_t now) const {
    return !opened || static_cast<std::uint32_t>(now - LastOpenTick) >= kReopenDelayMs;
}

void OpenThrottle::Opened(std::uint32_t endTick) {
    opened = true;
    LastOpenTick = endTick;
}
