// Setup's registry entries: the product key's values, default strings, string values read
// safely, the keys the uninstaller deletes, and undoing a failed installation's writes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Sets a value of the product key, creating the key when it cannot be opened.
bool WriteProductValue(HKEY hive, const char* name, DWORD type, const void* data, DWORD size);

// Reads a value of the product key into `buffer` (at most `*size` bytes). `*size` becomes
// the number of bytes read, 0 when the query failed; the buffer is changed only on success.
// False when the key cannot be opened.
bool ReadProductValue(HKEY hive, const char* name, void* buffer, DWORD* size);

// Creates or opens `key` and sets its default value to `text`; false when either failed.
bool WriteDefaultString(HKEY hive, const char* key, const char* text);

// A string value (`name` null for the default value) that fits a 260-character buffer
// with its terminator. False when the key or value is missing, not a string or too long.
bool ReadRegValue(HKEY hive, const char* key, const char* name, std::string& value);

// "ProgramFilesDir", or an empty string.
std::string ReadProgramFilesDir();

// The four keys of the installation, deepest first; missing keys are passed over.
void DeleteProgramKeys();

// Registry values as they were before an installation attempt wrote them. Restore() puts
// each back (or removes it when it was not there) and deletes the keys the attempt
// created, deepest first; a key that holds anything else stays.
class RegistryUndo {
public:
    RegistryUndo() = default;
    RegistryUndo(const RegistryUndo&) = delete;
    RegistryUndo& operator=(const RegistryUndo&) = delete;

    // Notes value `name` (null for the default value) of `key` before it is written.
    void Remember(HKEY hive, const char* key, const char* name);
    void Restore();

private:
    struct Value {
        HKEY hive;
        std::string key;
        std::string name;
        bool existed;
        DWORD type;
        std::vector<BYTE> bytes;
        std::vector<std::string> createdKeys;  // levels of `key` missing before, outermost first
    };
    std::vector<Value> values_;
};
