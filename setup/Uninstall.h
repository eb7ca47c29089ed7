// Removing the installation: run by the uninstaller after the user said Yes.
#pragma once

// Removes the shortcuts, the distribution files and the registry keys, and reports.
void UninstallProgram();
