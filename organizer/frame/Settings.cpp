// readSettings and writeSettings: HKEY_LOCAL_MACHINE\Software\Norvane\Tavolink, "global".
#include "Settings.h"

#include <windows.h>

#include "AppState.h"
#include "ProductNames.h"
#include "SettingsBytes.h"
#include "Unique.h"

void readSettings() {
    UniqueKey key;
    // Read access is all we need, and all a standard user has on the machine hive.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_QUERY_VALUE, key.receive()) !=
        ERROR_SUCCESS) {
        return;
    }
    unsigned char bytes[4] = {};
    DWORD size = sizeof bytes;
    // Any value type is accepted; a value longer than 4 bytes fails the query and keeps
    // the defaults.
    if (RegQueryValueExA(key.get(), kSettingsValue, nullptr, nullptr, bytes, &size) !=
        ERROR_SUCCESS) {
        return;
    }
    SettingsValue value{app.languageBase, app.swapCount};
    ApplySettingsBytes(bytes, size, value);
    app.languageBase = value.languageBase;
    app.swapCount = value.swapCount;
}

void writeSettings() {
    UniqueKey created;
    if (RegCreateKeyA(HKEY_LOCAL_MACHINE, kSettingsKey, created.receive()) == ERROR_SUCCESS) {
        created.reset();
    }
    UniqueKey key;
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE, kSettingsKey, key.receive()) != ERROR_SUCCESS) return;
    auto bytes = SettingsBytes(SettingsValue{app.languageBase, app.swapCount});
    // Without write access to the machine hive the values simply stay in memory.
    RegSetValueExA(key.get(), kSettingsValue, 0, REG_BINARY, bytes.data(), bytes.size());
}
