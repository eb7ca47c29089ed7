// Shell links to the organizer: special folders, creating links, reading their targets and
// sweeping a folder of every link to the organizer. COM must be initialised by the caller.
#pragma once
#include <string>

// The path of a special folder (CSIDL_...), in the state's folder buffer, or null.
const char* GetSpecialFolderPath(int csidl);

// Writes a link at `linkPath` that starts `target`; false when no link was saved.
bool CreateShortcut(const char* target, const char* linkPath);

// The program path stored in the link. Only reads the file: never resolves, never searches.
bool ReadShortcutTarget(const char* linkPath, std::string& target);

// Deletes every link at the top level of `folder` whose target's file name is the
// organizer's.
void RemoveProgramShortcuts(const char* folder);
