// System error code -> error number. The codes are the documented Win32 values, spelled
// as numbers so that this file needs no Windows headers.
#include "ErrorNumbers.h"

namespace {

struct Mapping {
    unsigned long code;
    int number;
};

// Grouped by what the user should learn; anything not listed is an input/output error.
constexpr Mapping kMappings[] = {
    {0, 0},        // ERROR_SUCCESS
    {1, 1},        // ERROR_INVALID_FUNCTION
    {50, 1},       // ERROR_NOT_SUPPORTED
    {2, 2},        // ERROR_FILE_NOT_FOUND
    {3, 3},        // ERROR_PATH_NOT_FOUND
    {53, 3},       // ERROR_BAD_NETPATH
    {67, 3},       // ERROR_BAD_NET_NAME
    {161, 3},      // ERROR_BAD_PATHNAME
    {4, 4},        // ERROR_TOO_MANY_OPEN_FILES
    {5, 5},        // ERROR_ACCESS_DENIED (also: opening a directory as a file)
    {65, 5},       // ERROR_NETWORK_ACCESS_DENIED
    {82, 5},       // ERROR_CANNOT_MAKE
    {145, 5},      // ERROR_DIR_NOT_EMPTY
    {303, 5},      // ERROR_DELETE_PENDING
    {1314, 37},    // ERROR_PRIVILEGE_NOT_HELD
    {6, 6},        // ERROR_INVALID_HANDLE
    {7, 7},        // ERROR_ARENA_TRASHED
    {8, 8},        // ERROR_NOT_ENOUGH_MEMORY
    {14, 8},       // ERROR_OUTOFMEMORY
    {9, 9},        // ERROR_INVALID_BLOCK
    {10, 10},      // ERROR_BAD_ENVIRONMENT
    {11, 11},      // ERROR_BAD_FORMAT
    {193, 21},     // ERROR_BAD_EXE_FORMAT
    {12, 12},      // ERROR_INVALID_ACCESS
    {13, 13},      // ERROR_INVALID_DATA
    {15, 15},      // ERROR_INVALID_DRIVE
    {21, 15},      // ERROR_NOT_READY
    {16, 16},      // ERROR_CURRENT_DIRECTORY
    {17, 17},      // ERROR_NOT_SAME_DEVICE
    {18, 18},      // ERROR_NO_MORE_FILES
    {87, 19},      // ERROR_INVALID_PARAMETER
    {123, 19},     // ERROR_INVALID_NAME
    {19, 30},      // ERROR_WRITE_PROTECT
    {23, 40},      // ERROR_CRC
    {25, 29},      // ERROR_SEEK
    {29, 40},      // ERROR_WRITE_FAULT
    {30, 40},      // ERROR_READ_FAULT
    {31, 40},      // ERROR_GEN_FAILURE
    {38, 40},      // ERROR_HANDLE_EOF
    {1117, 40},    // ERROR_IO_DEVICE
    {32, 44},      // ERROR_SHARING_VIOLATION
    {33, 44},      // ERROR_LOCK_VIOLATION
    {170, 44},     // ERROR_BUSY
    {1224, 44},    // ERROR_USER_MAPPED_FILE
    {39, 28},      // ERROR_HANDLE_DISK_FULL
    {112, 28},     // ERROR_DISK_FULL
    {1816, 28},    // ERROR_NOT_ENOUGH_QUOTA
    {80, kFileExistsError},   // ERROR_FILE_EXISTS
    {183, kFileExistsError},  // ERROR_ALREADY_EXISTS
    {109, 32},     // ERROR_BROKEN_PIPE
    {232, 32},     // ERROR_NO_DATA (pipe being closed)
    {111, 48},     // ERROR_BUFFER_OVERFLOW (file name too long)
    {206, 48},     // ERROR_FILENAME_EXCED_RANGE
    {267, 45},     // ERROR_DIRECTORY (not a directory)
    {1392, 13},    // ERROR_FILE_CORRUPT
};

constexpr int kUnknownError = 40;  // "Input/output error"

}  // namespace

int ErrorNumberOf(unsigned long systemError) {
    for (const Mapping& m : kMappings) {
        if (m.code == systemError) return m.number;
    }
    return kUnknownError;
}

bool HasErrorText(int n) {
    return n >= 0 && n < kErrorNumberCount && n != 47;
}
