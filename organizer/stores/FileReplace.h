// Replacing a file whole: its new content goes to a temporary file beside it, which takes
// the file's place only once it is complete, flushed and closed.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "NavigatorWriter.h"

// How a replacing write ended. `error` is the failing system call's error, or ERROR_SUCCESS
// when `produce` gave up without one.
struct FileReplaced {
    bool ok = false;
    DWORD error = ERROR_SUCCESS;
};

// Writes `path` from what `produce` hands its output; `produce` returns false to give up.
// The new file takes on the hidden, archive and not-indexed marks of `keptAttributes` (the
// old file's attributes; INVALID_FILE_ATTRIBUTES for none). On any failure the old file is
// as it was and the temporary file is gone.
FileReplaced ReplaceFileContent(const std::string& path, DWORD keptAttributes,
                                const std::function<bool(const ByteOut&)>& produce);

// The file calls a replacing write makes once its temporary file exists: the system's,
// which a test replaces to make one step fail.
struct ReplaceFileCalls {
    BOOL(WINAPI* writeFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI* flushFileBuffers)(HANDLE);
    BOOL(WINAPI* closeHandle)(HANDLE);
    BOOL(WINAPI* moveFileEx)(LPCSTR, LPCSTR, DWORD);
};
extern ReplaceFileCalls replaceFileCalls;
