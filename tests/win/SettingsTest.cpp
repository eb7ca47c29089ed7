// The settings value "global" in the machine hive.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "AppState.h"
#include "Settings.h"

namespace {

constexpr char kKey[] = "Software\\Norvane\\Tavolink";

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test starts with no key in the machine hive and the app fields at their defaults,
        // so what readSettings leaves depends only on what the test stores.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
        app.languageBase = 1000;
        app.swapCount = 0;
    }
    void TearDown() override { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey); }

    // Creates the key if needed and writes `bytes` as the "global" value with the given registry
    // type; an empty vector writes a zero-length value.
    static void Store(DWORD type, std::vector<unsigned char> bytes) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kKey, &key), ERROR_SUCCESS);
        RegSetValueExA(key, "global", 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    }
};

TEST_F(SettingsTest, DefaultsWithoutKeyOrValue) {
    readSettings();
    EXPECT_EQ(app.languageBase, 1000);
    EXPECT_EQ(app.swapCount, 0);
    Store(REG_BINARY, {});  // key present, value empty
    readSettings();
    EXPECT_EQ(app.languageBase, 1000);
    EXPECT_EQ(app.swapCount, 0);
}

TEST_F(SettingsTest, ReadsLanguageAndPaneOrderOfAnyType) {
    struct Case { DWORD type; std::vector<unsigned char> bytes; int base; int swaps; };
    // The expected values show the layout: bytes 0-1 are languageBase and bytes 2-3 are swapCount,
    // both little-endian. For example, D0 07 gives 0x07D0 = 2000 and 02 01 gives 0x0102. The
    // REG_DWORD case reads the same as binary, so the type is not what decides.
    const Case kCases[] = {
        {REG_BINARY, {0xD0, 0x07, 0x01, 0x00}, 2000, 1},
        {REG_DWORD, {0xE8, 0x03, 0x02, 0x01}, 1000, 0x0102},
        {REG_BINARY, {0xD0, 0x07}, 2000, 0},                           // short: the rest stays
        {REG_BINARY, {0xD0, 0x07, 0x01, 0x00, 0x09, 0x09}, 1000, 0},   // too long: defaults
    };
    for (const Case& c : kCases) {
        // Reset before each case, because a short value leaves fields unread and they would
        // otherwise keep the previous case's results.
        app.languageBase = 1000;
        app.swapCount = 0;
        Store(c.type, c.bytes);
        readSettings();
        EXPECT_EQ(app.languageBase, c.base) << c.bytes.size() << " bytes";
        EXPECT_EQ(app.swapCount, c.swaps) << c.bytes.size() << " bytes";
    }
}

TEST_F(SettingsTest, WriteCreatesTheKeyAndReadsBack) {
    app.languageBase = 2000;
    app.swapCount = 0xFFFF;
    writeSettings();

    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    unsigned char bytes[8] = {};
    DWORD size = sizeof bytes;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "global", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    // writeSettings stores exactly four REG_BINARY bytes: 2000 becomes D0 07 and 0xFFFF becomes FF
    // FF.
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4),
              (std::vector<unsigned char>{0xD0, 0x07, 0xFF, 0xFF}));

    // Reset first so that the read-back shows the values came from the registry and not from
    // memory left over from before.
    app.languageBase = 1000;
    app.swapCount = 0;
    readSettings();
    EXPECT_EQ(app.languageBase, 2000);
    EXPECT_EQ(app.swapCount, 0xFFFF);
}

}  // namespace
