// The bytes of the settings value "global": languageBase and swapCount, each an unsigned
// 16-bit little-endian number.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::uint16_t kEnglishBase = 1000;
inline constexpr std::uint16_t kGermanBase = 2000;

struct SettingsValue {
    std::uint16_t languageBase = kEnglishBase;
    std::uint16_t swapCount = 0;
};

// The value read from the registry lands on the record's 4 bytes in place: a shorter value
// changes only the bytes it has, and a value of more than 4 bytes was never read (the query
// into 4 bytes fails), so it is not passed here.
void ApplySettingsBytes(const unsigned char* data, std::size_t size, SettingsValue& value);

std::array<unsigned char, 4> SettingsBytes(const SettingsValue& value);
