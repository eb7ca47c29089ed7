// What the organizer's Windows tests and the setup tests share: waiting by pumping
// messages, the crash report, whole files, windows of other processes, and registry
// changes that are undone when the test ends.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Pumps this thread's messages until `done` holds or `timeoutMs` passes.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);

// A crash ends the test program at once, naming the running test, instead of starting a
// debugger that would wait for a click. For main(), before the tests run.
void InstallCrashReport();

// Files.
std::string ReadWholeFile(const std::string& path);  // "<missing>" when it cannot be read
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// Removes a file, or a folder with everything in it; read-only marks do not stop it.
void RemoveTree(const std::string& path);
// Creates a full path's folders that are not there yet; false when one cannot be made.
bool MakeFolders(const std::string& path);

// Windows.
std::string ClassOf(HWND window);
// The visible top-level windows of a process.
std::vector<HWND> VisibleWindowsOf(DWORD processId);
// A visible dialog-class window (a message box, a dialog) of the process that `accept`
// takes (every one when it is empty); null when there is none.
HWND FindBoxOf(DWORD processId, const std::function<bool(HWND)>& accept = {});

// Registry.
// Deletes `key` with everything below it.
void DeleteRegistryTree(HKEY root, const char* key);

// A key's values and subkeys, read whole.
struct KeySnapshot {
    struct Value {
        std::string name;
        DWORD type;
        std::string bytes;
    };
    std::string name;  // relative to the parent
    std::vector<Value> values;
    std::vector<KeySnapshot> subkeys;
};

// Changes registry values and keys for one test and puts everything back when it ends:
// old values are restored, values and keys that were not there are deleted again.
class RegistryScope {
public:
    RegistryScope() = default;
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;
    ~RegistryScope();

    void SetString(HKEY root, const std::string& keyName, const char* name,
                   const std::string& value);
    void SetBytes(HKEY root, const std::string& keyName, const char* name, DWORD type,
                  const std::string& bytes);
    // Makes sure the value is absent for the test.
    void Remove(HKEY root, const std::string& keyName, const char* name);
    // Replaces `keyName` by a volatile key with the same values and subkeys. The system
    // then refuses to create a lasting key below it (ERROR_CHILD_MUST_BE_VOLATILE), as it
    // would refuse a program without the rights: a real failure, from outside the program.
    void MakeVolatile(HKEY root, const std::string& keyName);

private:
    struct Undo {
        HKEY root;
        std::string key;
        std::string name;
        enum { kValue, kCreatedKey, kVolatileKey } what;
        bool hadValue;
        DWORD type;
        std::string bytes;
        std::vector<KeySnapshot> saved;  // kVolatileKey: the key as it was, when it was there
    };
    void Remember(HKEY root, const std::string& keyName, const char* name, HKEY key);
    std::vector<Undo> undos_;
};

// Sets a registry string value for its lifetime and restores what was there before.
class RegistryValue {
public:
    RegistryValue(HKEY root, const char* key, const char* name, const std::string& value) {
        scope_.SetString(root, key, name, value);
    }

private:
    RegistryScope scope_;
};
