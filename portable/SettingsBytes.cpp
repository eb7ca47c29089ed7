// Encoding of the settings value, independent of the host's byte order.
#include "SettingsBytes.h"

std::array<unsigned char, 4> SettingsBytes(const SettingsValue& value) {
    // Low byte first: 2000 (0x07D0) is written as 0xD0, 0x07.
    return {static_cast<unsigned char>(value.languageBase & 0xFF),
            static_cast<unsigned char>(value.languageBase >> 8),
            static_cast<unsigned char>(value.swapCount & 0xFF),
            static_cast<unsigned char>(value.swapCount >> 8)};
}

void ApplySettingsBytes(const unsigned char* data, std::size_t size, SettingsValue& value) {
    // Starts from the record's present bytes, so a 2-byte value sets languageBase and keeps
    // swapCount as it was.
    std::array<unsigned char, 4> bytes = SettingsBytes(value);
    for (std::size_t i = 0; i < size && i < bytes.size(); ++i) bytes[i] = data[i];
    value.languageBase = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    value.swapCount = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
}
