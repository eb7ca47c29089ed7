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
