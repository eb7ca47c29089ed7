// Opening an address in the user's default browser through a temporary Internet Shortcut.
#pragma once
#include <string>

// Writes the launch file for `address` and asks the shell to open it; a second request
// within two seconds of the last opening is dropped.
void OpenAddress(const char* address);

// The launch file's path; with an address, also writes the file.
std::string WriteLaunchShortcut(const char* address);
