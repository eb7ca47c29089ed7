// Registry operations of install and uninstall.
#include "SetupRegistry.h"

#include <cstring>
#include <utility>

#include "SetupHandles.h"
#include "SetupState.h"

// When the key cannot be opened for writing, it is created with only the right to create subkeys.
// That handle is closed and the key is opened again with KEY_WRITE. Any failure along the way
// returns false before a value is set.
bool WriteProductValue(HKEY hive, const char* name, DWORD type, const void* data, DWORD size) {
    UniqueKey key;
    if (RegOpenKeyExA(hive, kSettingsKey, 0, KEY_WRITE, key.receive()) != ERROR_SUCCESS) {
        UniqueKey created;
        if (RegCreateKeyExA(hive, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_CREATE_SUB_KEY, nullptr, created.receive(),
                            nullptr) != ERROR_SUCCESS) {
            return false;
        }
        created.reset();
        if (RegOpenKeyExA(hive, kSettingsKey, 0, KEY_WRITE, key.receive()) != ERROR_SUCCESS) {
            return false;
        }
    }
    return RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

// *size is zeroed before anything can fail, so a missing value or one too long leaves 0; only a
// missing key returns false. At most 16 bytes are read, whatever the capacity. With capacity 4, a
// 6-byte value fails the query and leaves the caller's buffer untouched.
bool ReadProductValue(HKEY hive, const char* name, void* buffer, DWORD* size) {
    DWORD capacity = *size;
    *size = 0;
    UniqueKey key;
    if (RegOpenKeyExA(hive, kSettingsKey, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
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

bool WriteDefaultString(HKEY hive, const char* key, const char* text) {
    UniqueKey handle;
    if (RegCreateKeyExA(hive, key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, handle.receive(),
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The length counts the terminator: "abc" is stored as 4 bytes.
    return RegSetValueExA(handle.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
}

bool ReadRegValue(HKEY hive, const char* key, const char* name, std::string& value) {
    UniqueKey handle;
    if (RegOpenKeyExA(hive, key, 0, KEY_QUERY_VALUE, handle.receive()) != ERROR_SUCCESS) {
        return false;
    }
    // One byte more than a path may take, so that a value stored without its terminator is
    // still terminated inside the buffer.
    char text[MAX_PATH + 1] = {};
    // Only MAX_PATH bytes are offered, so text[size] below always lies inside the array. A
    // 260-character value stored without a terminator becomes a 260-long string, which the length
    // check refuses.
    DWORD size = MAX_PATH;
    DWORD type = 0;
    if (RegQueryValueExA(handle.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text),
                         &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    text[size] = '\0';
    // strlen stops at the first embedded nul, so only the text before it is returned.
    std::size_t length = std::strlen(text);
    if (length >= MAX_PATH) return false;
    value.assign(text, length);
    return true;
}

std::string ReadProgramFilesDir() {
    std::string folder;
    // The result is ignored: ReadRegValue assigns only on success, so any failure returns the
    // empty string.
    ReadRegValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion",
                 "ProgramFilesDir", folder);
    return folder;
}

void DeleteProgramKeys() {
    const char* const kKeys[] = {kAppPathsKey, kUninstallKey,
                                 "Software\\Norvane\\Tavolink\\global", kSettingsKey};
    // Each deletion's result is ignored, so a key already gone does not stop the rest.
    for (const char* key : kKeys) RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
}

namespace {

bool KeyExists(HKEY hive, const std::string& key) {
    UniqueKey handle;
    return RegOpenKeyExA(hive, key.c_str(), 0, KEY_QUERY_VALUE, handle.receive()) == ERROR_SUCCESS;
}

}  // namespace

void RegistryUndo::Remember(HKEY hive, const char* key, const char* name) {
    Value value{hive, key, name ? name : "", false, REG_NONE, {}, {}};
    std::string path = key;
    // Walks every prefix: for "A\\B\\C" it checks "A", "A\\B" and "A\\B\\C". The last comes when
    // find returns npos and substr takes the whole string, and missing levels are recorded
    // outermost first.
    for (std::size_t at = path.find('\\'); ; at = path.find('\\', at + 1)) {
        std::string level = path.substr(0, at);
        if (!KeyExists(hive, level)) value.createdKeys.push_back(level);
        if (at == std::string::npos) break;
    }
    UniqueKey handle;
    DWORD size = 0;
    // The first query asks only the size; the second reads into that many bytes, and the vector is
    // trimmed to what was read. If the second query fails, the value counts as absent and Restore
    // deletes it.
    if (RegOpenKeyExA(hive, key, 0, KEY_QUERY_VALUE, handle.receive()) == ERROR_SUCCESS &&
        RegQueryValueExA(handle.get(), name, nullptr, &value.type, nullptr, &size) ==
            ERROR_SUCCESS) {
        value.bytes.resize(size);
        value.existed = RegQueryValueExA(handle.get(), name, nullptr, &value.type,
                                         value.bytes.data(), &size) == ERROR_SUCCESS;
        value.bytes.resize(size);
    }
    values_.push_back(std::move(value));
}

void RegistryUndo::Restore() {
    // Newest first, so a value remembered twice gets its earliest snapshot written last.
    for (auto value = values_.rbegin(); value != values_.rend(); ++value) {
        UniqueKey handle;
        if (RegOpenKeyExA(value->hive, value->key.c_str(), 0, KEY_SET_VALUE, handle.receive()) ==
            ERROR_SUCCESS) {
            const char* name = value->name.empty() ? nullptr : value->name.c_str();
            if (value->existed) {
                RegSetValueExA(handle.get(), name, 0, value->type, value->bytes.data(),
                               static_cast<DWORD>(value->bytes.size()));
            } else {
                RegDeleteValueA(handle.get(), name);
            }
        }
        // The key handle is closed first; the created keys are deleted even when the open above
        // failed.
        handle.reset();
        // Deepest first, since RegDeleteKeyA cannot remove a key that still has subkeys; a created
        // level that gained other subkeys stays.
        for (auto level = value->createdKeys.rbegin(); level != value->createdKeys.rend();
             ++level) {
            RegDeleteKeyA(value->hive, level->c_str());
        }
    }
    values_.clear();
}
