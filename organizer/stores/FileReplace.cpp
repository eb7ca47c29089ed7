// The replace-on-success write every store's file goes through.
#include "FileReplace.h"

#include "Unique.h"

// The system functions by default; ReplaceFileContent makes its write, flush, close and move
// through this table, so replacing one entry makes just that step fail.
ReplaceFileCalls replaceFileCalls = {WriteFile, FlushFileBuffers, CloseHandle, MoveFileExA};

namespace {

// The folder part of `path`, for the temporary file; "." when it has none.
std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    // Examples: "C:\a\b.txt" gives "C:\a", while "C:\b.txt" gives "C:\" and "\b.txt" gives "\".
    // The root's separator is kept because "C:" alone would name the drive's current directory,
    // not its root.
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

}  // namespace

FileReplaced ReplaceFileContent(const std::string& path, DWORD keptAttributes,
                                const std::function<bool(const ByteOut&)>& produce) {
    char temporary[MAX_PATH + 16] = "";
    // With 0 as the number, the call creates an empty, uniquely named file in the target's own
    // folder, so the final move stays on one volume. When it fails, no file exists to clean up.
    if (!GetTempFileNameA(FolderOf(path).c_str(), "tvl", 0, temporary)) {
        return {false, GetLastError()};
    }

    bool written = false;
    DWORD error = ERROR_SUCCESS;
    {
        UniqueFile file(CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            // WriteFile may take fewer bytes than asked, so the rest is sent again. A call that
            // reports success with nothing written counts as a failure, so the loop cannot spin.
            const ByteOut out = [&](std::string_view bytes) {
                while (!bytes.empty()) {
                    DWORD done = 0;
                    if (!replaceFileCalls.writeFile(file.get(), bytes.data(),
                                                    static_cast<DWORD>(bytes.size()), &done,
                                                    nullptr) ||
                        done == 0) {
                        // Kept now: what `produce` does on its way out may set another error.
                        error = GetLastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT
                                                                : GetLastError();
                        return false;
                    }
                    bytes.remove_prefix(done);
                }
                return true;
            };
            written = produce(out);
            if (written && !replaceFileCalls.flushFileBuffers(file.get())) {
                written = false;
                error = GetLastError();
            }
            // release() hands the handle over so UniqueFile does not close it a second time. A
            // close failure is kept only when nothing failed before, so the first error wins.
            if (!replaceFileCalls.closeHandle(file.release()) && written) {
                written = false;
                error = GetLastError();
            }
        } else {
            error = GetLastError();
        }
    }

    if (written) {
        // Keep what the user set on the old file (hidden, archive) on the new one.
        if (keptAttributes != INVALID_FILE_ATTRIBUTES) {
            SetFileAttributesA(temporary, keptAttributes & (FILE_ATTRIBUTE_HIDDEN |
                                                            FILE_ATTRIBUTE_ARCHIVE |
                                                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
        }
        if (replaceFileCalls.moveFileEx(temporary, path.c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return {true, ERROR_SUCCESS};
        }
        error = GetLastError();
    }
    // Reached after any failure, and also when produce gave up with error still ERROR_SUCCESS. The
    // attributes copied above are reset before the temporary file is deleted.
    SetFileAttributesA(temporary, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temporary);
    return {false, error};
}
