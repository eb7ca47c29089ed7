// The installation started by Install in the destination dialog.
#pragma once
#include <windows.h>

#include <string>

#include "SetupRules.h"

// Installs into `typed` (trimmed, not empty) on behalf of the destination dialog: checks the
// destination, copies the distribution and the uninstaller, writes the registry entries and
// makes the shortcuts. False when the destination was refused, the copy failed or a
// registry entry could not be written; the user has then heard a beep or read a message,
// and nothing is registered.
bool InstallFromDialog(HWND dialog, const std::string& typed);

// The folders installation never writes into, as full paths.
ProtectedFolders CurrentProtectedFolders();
