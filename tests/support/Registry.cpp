// Registry changes undone after the test; see TestCommon.h.
#include <gtest/gtest.h>

#include "TestCommon.h"

namespace {

KeySnapshot ReadKey(HKEY parent, const std::string& name) {
    KeySnapshot snapshot;
    snapshot.name = name;
    HKEY key = nullptr;
    // A key that cannot be opened gives a snapshot with its name but no values or subkeys.
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return snapshot;
    for (DWORD i = 0;; ++i) {
        char valueName[16384];
        // RegEnumValueA overwrites the length, so it is reset on each pass. Enumeration stops at
        // the first index that does not succeed.
        DWORD nameLength = sizeof valueName;
        DWORD type = 0;
        // Passing null data with size 0 asks only for the value's size. The value is then read by
        // name into a buffer of that size.
        DWORD size = 0;
        if (RegEnumValueA(key, i, valueName, &nameLength, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS) {
            break;
        }
        std::string bytes(size, '\0');
        RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()),
                         &size);
        // Shrinks the buffer to the size the second query reports.
        bytes.resize(size);
        snapshot.values.push_back({valueName, type, bytes});
    }
    char subkey[MAX_PATH];
    for (DWORD i = 0; RegEnumKeyA(key, i, subkey, MAX_PATH) == ERROR_SUCCESS; ++i) {
        // Subkey names are relative to `key`, and the recursion captures the whole tree.
        snapshot.subkeys.push_back(ReadKey(key, subkey));
    }
    RegCloseKey(key);
    return snapshot;
}

bool WriteKey(HKEY parent, const KeySnapshot& snapshot, DWORD options) {
    HKEY key = nullptr;
    // Subkeys are written with the same `options`, because every child of a volatile key must
    // itself be volatile.
    if (RegCreateKeyExA(parent, snapshot.name.c_str(), 0, nullptr, options, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    bool ok = true;
    for (const KeySnapshot::Value& value : snapshot.values) {
        // The call is placed before `&& ok` so that writing continues after a failure. The result
        // is false if any write failed.
        ok = RegSetValueExA(key, value.name.c_str(), 0, value.type,
                            reinterpret_cast<const BYTE*>(value.bytes.data()),
                            static_cast<DWORD>(value.bytes.size())) == ERROR_SUCCESS &&
             ok;
    }
    for (const KeySnapshot& subkey : snapshot.subkeys) ok = WriteKey(key, subkey, options) && ok;
    RegCloseKey(key);
    return ok;
}

bool KeyExists(HKEY root, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

}  // namespace

void DeleteRegistryTree(HKEY root, const char* key) {
    HKEY handle;
    if (RegOpenKeyA(root, key, &handle) == ERROR_SUCCESS) {
        char child[MAX_PATH];
        // Always asks for index 0, because each deletion moves the remaining subkeys down.
        // Children go first because RegDeleteKeyA does not delete a key that still has subkeys.
        while (RegEnumKeyA(handle, 0, child, MAX_PATH) == ERROR_SUCCESS) {
            DeleteRegistryTree(handle, child);
        }
        RegCloseKey(handle);
    }
    RegDeleteKeyA(root, key);
}

RegistryScope::~RegistryScope() {
    // Undoes in reverse order. A value is restored before the keys created for it are deleted, and
    // deeper created keys, recorded after their parents, are deleted before them. A value changed
    // twice has two records; the earliest runs last and leaves the original value.
    for (auto undo = undos_.rbegin(); undo != undos_.rend(); ++undo) {
        if (undo->what == Undo::kCreatedKey) {
            RegDeleteKeyA(undo->root, undo->key.c_str());
            continue;
        }
        if (undo->what == Undo::kVolatileKey) {
            DeleteRegistryTree(undo->root, undo->key.c_str());
            // A key that did not exist before is only deleted, not written back.
            if (!undo->saved.empty()) WriteKey(undo->root, undo->saved[0], REG_OPTION_NON_VOLATILE);
            continue;
        }
        HKEY key = nullptr;
        if (RegOpenKeyExA(undo->root, undo->key.c_str(), 0, KEY_SET_VALUE, &key) !=
            ERROR_SUCCESS) {
            // If the key is gone, there is nothing to restore the value into.
            continue;
        }
        if (undo->hadValue) {
            RegSetValueExA(key, undo->name.c_str(), 0, undo->type,
                           reinterpret_cast<const BYTE*>(undo->bytes.data()),
                           static_cast<DWORD>(undo->bytes.size()));
        } else {
            RegDeleteValueA(key, undo->name.c_str());
        }
        RegCloseKey(key);
    }
}

void RegistryScope::SetString(HKEY root, const std::string& keyName, const char* name,
                              const std::string& value) {
    // The size includes the terminating NUL, as REG_SZ expects: "abc" is stored as 4 bytes.
    SetBytes(root, keyName, name, REG_SZ, std::string(value.c_str(), value.size() + 1));
}

void RegistryScope::SetBytes(HKEY root, const std::string& keyName, const char* name, DWORD type,
                             const std::string& bytes) {
    // Create the key one level at a time, noting each level that was not there.
    std::size_t at = 0;
    for (;;) {
        // For "Software\A\B", `part` becomes "Software", then "Software\A", then the whole name
        // once find returns npos.
        at = keyName.find('\\', at + 1);
        std::string part = keyName.substr(0, at);
        if (!KeyExists(root, part)) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyExA(root, part.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                      &key, nullptr),
                      ERROR_SUCCESS)
                << part;
            RegCloseKey(key);
            // Parents are recorded before children, so the destructor deletes children first.
            undos_.push_back({root, part, "", Undo::kCreatedKey, false, 0, "", {}});
        }
        if (at == std::string::npos) break;
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(root, keyName.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The old value is captured before it is overwritten.
    Remember(root, keyName, name, key);
    EXPECT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void RegistryScope::Remove(HKEY root, const std::string& keyName, const char* name) {
    HKEY key = nullptr;
    // If the key is missing, the value is already absent, so nothing is recorded.
    if (RegOpenKeyExA(root, keyName.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    Remember(root, keyName, name, key);
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

void RegistryScope::MakeVolatile(HKEY root, const std::string& keyName) {
    // The snapshot is taken before the key is deleted. The undo is recorded before WriteKey runs,
    // so a failed assertion still leaves cleanup to the destructor.
    Undo undo{root, keyName, "", Undo::kVolatileKey, false, 0, "", {}};
    if (KeyExists(root, keyName)) undo.saved.push_back(ReadKey(root, keyName));
    DeleteRegistryTree(root, keyName.c_str());
    KeySnapshot now = undo.saved.empty() ? KeySnapshot{} : undo.saved[0];
    // Needed when the key did not exist, because KeySnapshot{} has an empty name.
    now.name = keyName;
    undos_.push_back(undo);
    ASSERT_TRUE(WriteKey(root, now, REG_OPTION_VOLATILE)) << keyName;
}

void RegistryScope::Remember(HKEY root, const std::string& keyName, const char* name, HKEY key) {
    Undo undo{root, keyName, name, Undo::kValue, false, 0, "", {}};
    DWORD size = 0;
    // Asks for the size first, then reads the bytes. If the query fails, the value counts as
    // absent and the undo deletes it.
    if (RegQueryValueExA(key, name, nullptr, &undo.type, nullptr, &size) == ERROR_SUCCESS) {
        undo.bytes.resize(size);
        RegQueryValueExA(key, name, nullptr, &undo.type,
                         reinterpret_cast<BYTE*>(undo.bytes.data()), &size);
        undo.hadValue = true;
    }
    undos_.push_back(undo);
}
