// Names both programs and their tests share: the organizer's window class, the settings key
// and value, and the registry key where the shell keeps the user's folders.
#pragma once

// Message-box caption and the organizer's window title; the same in every language.
inline constexpr char kAppTitle[] = "Tavolink";
// The organizer's main window class: the single-instance check and setup's "is it running".
inline constexpr char kMainClassName[] = "Tavolink CLASS";
// HKEY_LOCAL_MACHINE: the settings value "global" (language and pane order).
inline constexpr char kSettingsKey[] = "Software\\Norvane\\Tavolink";
inline constexpr char kSettingsValue[] = "global";
// HKEY_CURRENT_USER: the shell's folders, among them "Favorites".
inline constexpr char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
