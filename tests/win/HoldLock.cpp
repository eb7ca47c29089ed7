// A stand-in for a running browser: holds a profile lock open the way the browser does
// until the test sets the named event, then closes it (the lock file goes with it).
//   tavo_holdlock chromium|firefox LOCKFILE EVENTNAME
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    bool chromium = std::strcmp(argv[1], "chromium") == 0;
    // Chromium writes its lockfile and lets others read it; Firefox shares parent.lock with
    // no one. Both have it deleted when they close it.
    HANDLE lock = CreateFileA(argv[2], chromium ? GENERIC_WRITE : GENERIC_READ,
                              chromium ? FILE_SHARE_READ : 0, nullptr,
                              chromium ? CREATE_ALWAYS : OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock == INVALID_HANDLE_VALUE) return 3;
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    if (!release) return 4;
    DWORD waited = WaitForSingleObject(release, 60000);
    CloseHandle(release);
    CloseHandle(lock);
    return waited == WAIT_OBJECT_0 ? 0 : 5;
}
