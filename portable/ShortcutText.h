// The bytes of an Internet Shortcut file as the organizer writes it, and the one check an
// address must pass before it goes into such a file.
#pragma once
#include <string>
#include <string_view>

// True when `text` holds a CR or an LF.
bool HasLineBreak(std::string_view text);

// Sets `bytes` to "[InternetShortcut]" CR LF "URL=" address CR LF, the address unchanged,
// and returns true. An address with a line break is refused (false, `bytes` left alone):
// its later lines would become keys or sections of the file, such as an IconFile= or a
// second [InternetShortcut], which the address never meant.
bool InternetShortcutText(std::string_view address, std::string& bytes);

// The bytes of an existing shortcut file whose address is now `address`: the value of the
// first URL key of the [InternetShortcut] section is replaced (section and key matched
// without regard to letter case or surrounding blanks, as the profile calls match them);
// without such a key it is added right after the section's line, and without the section
// both are added at the end. Every other byte stays as it was: browsers keep the icon, a
// hot key and site data in the same file. An address with a line break is refused (false,
// `bytes` left alone).
bool RewriteShortcutText(std::string_view oldBytes, std::string_view address, std::string& bytes);
