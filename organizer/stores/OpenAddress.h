// Opening an address: in the user's default browser through a temporary Internet Shortcut,
// or in a chosen browser program (Send To).
#pragma once
#include <string>

// Writes the launch file for `address` and asks the shell to open it; a second request
// within two seconds of the last opening is dropped.
void OpenAddress(const char* address);

// The launch file's path; with an address, also writes the file.
std::string WriteLaunchShortcut(const char* address);

// Starts `program` with one blank and `address` as its command line and does not wait for
// it. A program that cannot be started is not reported.
void SendToBrowser(const char* program, const std::string& address);
