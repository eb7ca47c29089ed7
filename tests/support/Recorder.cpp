// A stand-in for a program the organizer or setup starts: a browser (Send To), the viewer
// of Internet Shortcut files (opening), the text viewer (the readme). It records how it
// was started in the file named by TAVO_RECORD_FILE, so a test sees what was asked for.
// Built twice:
//   tavo_recordargs  the whole file becomes its command line
//   tavo_recordopen  appends "open FILE", a line break and FILE's bytes as it found them,
//                    one record per start (TAVO_RECORD_OPENED)
#include <windows.h>

#include <cstdlib>
#include <string>

#include "TestCommon.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char record[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("TAVO_RECORD_FILE", record, MAX_PATH)) return 1;
#ifdef TAVO_RECORD_OPENED
    if (__argc < 2) return 2;
    std::string entry = std::string("open ") + __argv[1] + "\n" + ReadWholeFile(__argv[1]);
    // Append-only access: two starts close together each add their record whole.
    HANDLE file = CreateFileA(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    DWORD done = 0;
    WriteFile(file, entry.data(), static_cast<DWORD>(entry.size()), &done, nullptr);
    CloseHandle(file);
    return 0;
#else
    return WriteWholeFile(record, GetCommandLineA()) ? 0 : 2;
#endif
}
