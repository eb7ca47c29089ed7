// The organizer's own error numbers 0-48, whose texts are string-table entries 0-48, and
// the translation of Windows system error codes into them.
#pragma once

inline constexpr int kErrorNumberCount = 49;      // 0..48
inline constexpr int kDeniedError = 5;            // "Operation was denied"
inline constexpr int kInvalidArgumentError = 19;  // "Invalid argument"
inline constexpr int kFileExistsError = 35;       // "File already exists"
inline constexpr int kNameTooLongError = 48;      // "Filename too long"

// Translates a Windows system error code (GetLastError) into an error number.
int ErrorNumberOf(unsigned long systemError);

// True when error number n has a text of its own (47 and anything outside 0-48 have none).
bool HasErrorText(int n);
