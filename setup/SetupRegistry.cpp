// Registry operations of install and uninstall.
#include "SetupRegistry.h"

#include <cstring>

#include "SetupHandles.h"
#include "SetupState.h"

bool WriteProductValue(HKEY hive, const char* name, DWORD type, const void* data, DWORD size) {
    UniqueKey key;
    if (RegOpenKeyExA(hive, kProductKey, 0, KEY_WRITE, key.receive()) != ERROR_SUCCESS) {
        UniqueKey created;
        if (RegCreateKeyExA(hive, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_CREATE_SUB_KEY, nullptr, created.receive(),
                            nullptr) != ERROR_SUCCESS) {
            return false;
        }
        created.reset();
        if (RegOpenKeyExA(hive, kProductKey, 0, KEY_WRITE, key.receive()) != ERROR_SUCCESS) {
            return false;
        }
    }
    return RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

bool ReadProductValue(HKEY hive, const char* name, void* buffer, DWORD* size) {
    DWORD capacity = *size;
    *size = 0;
    UniqueKey key;
    if (RegOpenKeyExA(hive, kProductKey, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
        return false;
    }
    // A value longer than the buffer fails the query, and the system may have written into
    // the buffer by then: query into a copy.
    BYTE bytes[16] = {};
    DWORD got = capacity < sizeof bytes ? capacity : sizeof bytes;
    if (RegQueryValueExA(key.get(), name, nullptr, nullptr, bytes, &got) == ERROR_SUCCESS &&
        got <= capacity) {
        std::memcpy(buffer, bytes, got);
        *size = got;
    }
    return true;
}

void WriteDefaultString(HKEY hive, const char* key, const char* text) {
    UniqueKey handle;
    if (RegCreateKeyExA(hive, key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, handle.receive(),
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExA(handle.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
}

bool ReadRegValue(HKEY hive, const char* key, const char* name, std::string& value) {
    UniqueKey handle;
    if (RegOpenKeyExA(hive, key, 0, KEY_QUERY_VALUE, handle.receive()) != ERROR_SUCCESS) {
        return false;
    }
    // One byte more than a path may take, so that a value stored without its terminator is
    // still terminated inside the buffer.
    char text[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    DWORD type = 0;
    if (RegQueryValueExA(handle.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text),
                         &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    text[size] = '\0';
    std::size_t length = std::strlen(text);
    if (length >= MAX_PATH) return false;
    value.assign(text, length);
    return true;
}

std::string ReadProgramFilesDir() {
    std::string folder;
    ReadRegValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion",
                 "ProgramFilesDir", folder);
    return folder;
}

void DeleteProgramKeys() {
    const char* const kKeys[] = {kAppPathsKey, kUninstallKey,
                                 "Software\\Norvane\\Tavolink\\global", kProductKey};
    for (const char* key : kKeys) RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
}
