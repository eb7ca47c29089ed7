// The string table in both languages, loadText's language rules and showError's report.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AppState.h"
#include "TestSupport.h"
#include "Texts.h"

namespace {

// One row of the string table. n is the id passed to loadText;
// TableHoldsExactlyTheseIdsInBothLanguages looks for it at resource id 1000 + n for English and
// 2000 + n for German.
struct TextCase {
    int n;
    // Written as UTF-8 in the source and converted with InAnsi before comparing, since loadText
    // hands out ANSI bytes.
    const char* english;  // UTF-8
    const char* german;   // UTF-8
};

// Every text of the table, as the user must see it.
const TextCase kTexts[] = {
    {100, "Cannot move address\nwithout bookmark.", "Adresse kann nicht ohne\nBeschreibung verschoben werden."},
    {101, "Can not move node.\n\nReason:", "Knoten kann nicht verschoben werden.\n\nGrund:"},
    {102, "Can not create folder.\n\"%s\"\n\nReason:", "Ordner\n\"%s\"\nkann nicht angelegt werden.\n\nGrund:"},
    {103, "Can not create file.\n\"%s\"\n\nReason:", "Datei\n\"%s\"\nkann nicht angelegt werden.\n\nGrund:"},
    {104, "Can not rename file.\n\nReason:", "Knoten kann nicht umbenannt werden.\n\nGrund:"},
    {105, "Can not create folder.\n\nReason:", "Ordner kann nicht angelegt werden.\n\nGrund:"},
    {106, "Can not create file.\n\nReason:", "Datei kann nicht angelegt werden.\n\nGrund:"},
    {107, "Error on removal of\n%s\n\nReason:", "Fehler beim Entfernen von\n%s\n\nGrund:"},
    {108, "Error on creation of\n%s\n\nReason:", "Fehler beim Erstellen von\n%s\n\nGrund:"},
    {110, "Cannot open this address:\nit contains a line break.",
     "Diese Adresse kann nicht geöffnet werden:\nsie enthält einen Zeilenumbruch."},
    {111, "The bookmark file holds characters this system cannot show,\nso it is not changed.",
     "Die Lesezeichendatei enthält Zeichen, die dieses System nicht darstellen kann,\n"
     "deshalb wird sie nicht geändert."},
    {112, "Open bookmark file...", "Lesezeichendatei öffnen..."},
    {113, "The chosen bookmarks are no longer there: %s",
     "Die gewählten Lesezeichen gibt es nicht mehr: %s"},
    {114, "%s is running.\nClose it to change its bookmarks.",
     "%s läuft.\nSchließen Sie es, um seine Lesezeichen zu ändern."},
    {115, "Firefox bookmarks are shown read-only:\nFirefox keeps data in its database that only it maintains.",
     "Firefox-Lesezeichen werden nur angezeigt:\nFirefox pflegt in seiner Datenbank Daten, die nur es selbst verwaltet."},
    {116, "Bookmark files (*.htm;*.html)", "Lesezeichendateien (*.htm;*.html)"},
    {117, " (read-only)", " (schreibgeschützt)"},
    {118, "Can not read the bookmarks of\n%s\n\nReason:",
     "Die Lesezeichen von\n%s\nkönnen nicht gelesen werden.\n\nGrund:"},
    {152, "Are you sure you want to delete\n\"%s\" ?", "Soll \"%s\"\nwirklich gelöscht werden?"},
    {401, "&Open", "&Öffnen"},
    {402, "&Rename", "&Umbenennen"},
    {403, "&Delete", "&Löschen"},
    {404, "Cu&t", "&Ausschneiden"},
    {405, "&Copy", "&Kopieren"},
    {406, "&Paste", "&Einfügen"},
    {407, "Re&fresh", "A&ktualisieren"},
    {408, "&Folder", "&Ordner"},
    {409, "&Bookmark", "&Lesezeichen"},
    {415, "&Create New", "&Neu"},
    {416, "S&end To", "S&enden an"},
    {800, "Exit Programm", "Programm beenden"},
    {801, "Swap Windows", "Fenster tauschen"},
    {802, "About Tavolink", "Info über Tavolink"},
    {0, "Error 0", "Error 0"},
    {1, "Invalid function number", "Ungültige Funktions-Nummer"},
    {2, "No such file or directory", "Datei oder Verzeichnis nicht vorhanden"},
    {3, "Path not found", "Pfad nicht gefunden"},
    {4, "Too many open files", "Zu viele offene Dateien"},
    {5, "Operation was denied", "Operation wurde verweigert"},
    {6, "Bad file number", "Ungültige Datei-Nummer"},
    {7, "Memory arena trashed", "Speicherbereich ist zerstört"},
    {8, "Not enough memory", "Zuwenig Speicher"},
    {9, "Invalid memory block address", "Ungültige Speicherbereichs-Adresse"},
    {10, "Invalid environment", "Ungültiges Environment"},
    {11, "Invalid format", "Ungültiges Format"},
    {12, "Invalid access code", "Ungültiger Zugriff"},
    {13, "Invalid data", "Ungültige Daten"},
    {14, "Bad address", "Falsche Adresse"},
    {15, "No such device", "Device nicht vorhanden"},
    {16, "Attempted to remove current directory", "Versuch, das aktuelle Verzeichnis zu löschen"},
    {17, "Not same device", "Nicht das gleiche Gerät"},
    {18, "No more files", "Keine weiteren Dateien"},
    {19, "Invalid argument", "Ungültiges Argument"},
    {20, "Arg list too big", "Argumentenliste zu groß"},
    {21, "Exec format error", "Exec Format-Error"},
    {22, "Cross-device link", "Cross-Device Link"},
    {23, "Too many open files", "Zu viele offene Dateien"},
    {24, "No child processes", "Kein Child-Prozeß"},
    {25, "Inappropriate I/O control operation", "Ungeeignete I/O Control-Operation"},
    {26, "Executable file in use", "Programmdatei ist in Benutzung"},
    {27, "File too large", "Datei ist zu groß"},
    {28, "No space left on device", "Kein Platz auf Device"},
    {29, "Illegal seek", "Ungültige Suchoperation"},
    {30, "Read-only file system", "Dateisystem ist Read-Only"},
    {31, "Too many links", "Zu viele Verweise"},
    {32, "Broken pipe", "Gebrochene Pipe"},
    {33, "Math argument", "Mathemathisches Argument"},
    {34, "Result too large", "Ergebnis zu groß"},
    {35, "File already exists", "Datei existiert bereits"},
    {36, "Possible deadlock", "Möglicher Deadlock"},
    {37, "Operation not permitted", "Operation ist nicht gestattet"},
    {38, "No such process", "Proceß existiert nicht"},
    {39, "Interrupted function call", "Unterbrochener Funktionsaufruf"},
    {40, "Input/output error", "Input/Output Error"},
    {41, "No such device or address", "Gerät oder Adresse ist nicht vorhanden"},
    {42, "Resource temporarily unavailable", "Resource ist momentan nicht verfügbar"},
    {43, "Block device required", "Block-Device wird benötigt"},
    {44, "Resource busy", "Resource ist beschäftigt"},
    {45, "Not a directory", "Kein Verzeichnis"},
    {46, "Is a directory", "Ist ein Verzeichnis"},
    {48, "Filename too long", "Dateiname ist zu lang"},
};

// The UTF-8 text as the A functions hand it out in the program's ANSI code page.
std::string InAnsi(const char* utf8) {
    // Each conversion is called twice, first to measure and then to fill. With a length of -1,
    // both sizes include the terminator.
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), static_cast<int>(wide.size()));
    std::string ansi(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr),
                     '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), static_cast<int>(ansi.size()),
                        nullptr, nullptr);
    // Drops the counted terminator: "Grund:" measures 7 and leaves 6 bytes. Under a UTF-8 ANSI
    // code page the result equals the input byte for byte.
    ansi.resize(ansi.size() - 1);
    return ansi;
}

std::string Loaded(int n) {
    TextBuffer text = loadText(n);
    return text ? std::string(text.get()) : std::string("<none>");
}

// 65001 is the UTF-8 code page. The byte-exact checks below rely on it, because the A functions
// convert through the ANSI code page.
TEST(Texts, ProgramRunsWithUtf8AnsiCodePage) {
    EXPECT_EQ(GetACP(), 65001u);
}

TEST(Texts, EveryTextInBothLanguagesByteForByte) {
    for (const TextCase& c : kTexts) {
        // The base is set again before each lookup, because the two lookups alternate between
        // languages.
        UseTestResources(1000);
        EXPECT_EQ(Loaded(c.n), InAnsi(c.english)) << "English text " << c.n;
        UseTestResources(2000);
        EXPECT_EQ(Loaded(c.n), InAnsi(c.german)) << "German text " << c.n;
    }
}

TEST(Texts, UmlautsArriveAsUtf8Bytes) {
    UseTestResources(2000);
    // The expected bytes are spelled out, so this check depends neither on InAnsi nor on how the
    // source file is encoded.
    EXPECT_EQ(Loaded(403), "&L\xC3\xB6schen");
    EXPECT_EQ(Loaded(20), "Argumentenliste zu gro\xC3\x9F");
}

// Scans ids 0 to 999 in both blocks. An English text must exist for exactly the ids in kTexts, and
// a German one exactly where an English one exists.
TEST(Texts, TableHoldsExactlyTheseIdsInBothLanguages) {
    std::set<int> expected;
    for (const TextCase& c : kTexts) expected.insert(c.n);
    HINSTANCE self = GetModuleHandleA(nullptr);
    for (int n = 0; n < 1000; ++n) {
        wchar_t* english = nullptr;
        wchar_t* german = nullptr;
        // With a buffer size of 0, LoadStringW stores a read-only pointer to the resource text
        // instead of copying it, and returns its length; a nonzero result means the string exists.
        bool hasEnglish = LoadStringW(self, 1000 + n, reinterpret_cast<wchar_t*>(&english), 0) > 0;
        bool hasGerman = LoadStringW(self, 2000 + n, reinterpret_cast<wchar_t*>(&german), 0) > 0;
        EXPECT_EQ(hasEnglish, expected.count(n) == 1) << "English id " << 1000 + n;
        EXPECT_EQ(hasGerman, hasEnglish) << "German twin of " << 1000 + n;
    }
    // The menu is built from 401 upward until the first missing text.
    UseTestResources(1000);
    // Texts 401 to 409 exist and 410 does not, so a menu built this way ends after 409.
    EXPECT_EQ(loadText(410), nullptr);
    // 47 is a gap in the error texts, and ShowError below expects "Error 47" for it.
    EXPECT_EQ(loadText(47), nullptr);
}

// Bases with no texts of their own, including 0 and the largest unsigned short, all yield the
// English text.
TEST(Texts, UnknownLanguageBaseFallsBackToEnglish) {
    for (unsigned short base : {0, 1, 1500, 3000, 65535}) {
        UseTestResources(base);
        EXPECT_EQ(Loaded(405), "&Copy") << "base " << base;
    }
}

TEST(Texts, FormatTextNeverReadsTheArgumentAsAFormat) {
    UseTestResources(1000);
    // The argument is inserted as plain text: its %s, %d and %n appear literally and are never
    // expanded.
    EXPECT_EQ(FormatText(107, "C:\\100%s %d%n"),
              "Error on removal of\nC:\\100%s %d%n\n\nReason:");
    // An id with no text gives an empty string, not the argument alone.
    EXPECT_EQ(FormatText(47, "x"), "");
}

// Each box shows the message, two spaces, then the reason for errorNumber in the current language.
// Numbers with no reason text (47, 49, -1) show "Error" followed by the number, and base 1234
// falls back to English.
TEST(ShowError, ReportsMessageAndReasonInTheUsersLanguage) {
    struct Case {
        unsigned short base;
        int errorNumber;
        const char* reason;
    };
    const Case kCases[] = {
        {1000, 2, "No such file or directory"},
        {2000, 2, "Datei oder Verzeichnis nicht vorhanden"},
        {1000, 35, "File already exists"},
        {2000, 47, "Error 47"},
        {1000, 49, "Error 49"},
        {1000, -1, "Error -1"},
        {1234, 5, "Operation was denied"},
    };
    for (const Case& c : kCases) {
        UseTestResources(c.base);
        // A new catcher for each round, so boxes() holds only this round's box; its default answer
        // IDOK closes the box so showError returns.
        MessageBoxCatcher catcher;
        std::string message = FormatText(102, "C:\\Favorites\\Tech");
        showError(message.c_str(), c.errorNumber);
        ASSERT_EQ(catcher.boxes().size(), 1u) << c.errorNumber;
        const auto& box = catcher.boxes()[0];
        EXPECT_EQ(box.caption, "Tavolink");
        // The reason goes through InAnsi, because the table is written in UTF-8 and the box text
        // is read back as ANSI bytes.
        EXPECT_EQ(box.text, message + "  " + InAnsi(c.reason));
        EXPECT_EQ(box.buttons.size(), 1u);
    }
}

// The complete text for a folder that cannot be created because the path is not found, spelled out
// as one string.
TEST(ShowError, CopyFolderReportReadsAsTheUserSeesIt) {
    UseTestResources(1000);
    MessageBoxCatcher catcher;
    std::string message = FormatText(102, "C:\\Fav\\Tech");
    showError(message.c_str(), 2);
    ASSERT_EQ(catcher.boxes().size(), 1u);
    EXPECT_EQ(catcher.boxes()[0].text,
              "Can not create folder.\n\"C:\\Fav\\Tech\"\n\nReason:  No such file or directory");
}

}  // namespace
