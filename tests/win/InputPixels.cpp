// Pointer and pixel helpers; see InputPixels.h.
#include "InputPixels.h"

#include <functional>
#include <string>

#include "TestSupport.h"

bool quitSeen = false;

void Drain() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) quitSeen = true;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void SendMouse(DWORD flags, POINT screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Normalised 0..65535; rounded up so that the system's truncation lands on the pixel.
        int width = GetSystemMetrics(SM_CXSCREEN);
        int height = GetSystemMetrics(SM_CYSCREEN);
        input.mi.dx = (screen.x * 65536 + width - 1) / width;
        input.mi.dy = (screen.y * 65536 + height - 1) / height;
    }
    SendInput(1, &input, sizeof input);
    Drain();
}

bool PointerAt(POINT screen) {
    POINT now{};
    GetCursorPos(&now);
    return now.x == screen.x && now.y == screen.y;
}

// Under Wine the desktop moves the X pointer after each move, and the X server reports those
// moves back, now and then an earlier one after a later move. GetCursorPos answers from the
// last move it was told of for 100 ms and asks the X server only after that: the move is
// repeated until the pointer is still where it was sent once the X server is asked.
void MovePointer(POINT screen) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen);
        DWORD sent = GetTickCount();
        PumpUntil([&] { return !PointerAt(screen) || GetTickCount() - sent >= 150; });
        if (PointerAt(screen)) return;
    }
}

namespace {

// Moves the pointer to `screen` until `done` holds within a second of a move; a move the
// desktop reverted is sent again.
bool MoveUntil(POINT screen, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        MovePointer(screen);
        if (PumpUntil(done, 1000)) return true;
    }
    return false;
}

}  // namespace

// The capture follows the move only once the window has handled it, which may trail the
// pointer on a busy machine.
bool HoverOver(HWND window) {
    return MoveUntil(CentreOf(window), [&] { return GetCapture() == window; });
}

bool LeaveFor(HWND window, POINT screen) {
    return MoveUntil(screen, [&] { return GetCapture() != window; });
}

void PressLeft() { SendMouse(MOUSEEVENTF_LEFTDOWN); }
void ReleaseLeft() { SendMouse(MOUSEEVENTF_LEFTUP); }

POINT CentreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

Pixels ScreenPixels(RECT rect) {
    Pixels p;
    p.width = rect.right - rect.left;
    p.height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width;
    info.bmiHeader.biHeight = -p.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, p.width, p.height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const auto* raw = static_cast<const DWORD*>(bits);
    for (int i = 0; i < p.width * p.height; ++i) {
        DWORD v = raw[i];
        p.rgb.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return p;
}

Pixels ScreenPixels(HWND window) {
    UpdateWindow(window);
    RECT r{};
    GetWindowRect(window, &r);
    return ScreenPixels(r);
}

namespace {

// The folder TAVO_SCREENSHOT_DIR names, or "" when it is not set.
std::string ScreenshotFolder() {
    char folder[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("TAVO_SCREENSHOT_DIR", folder, MAX_PATH)) return "";
    return folder;
}

void WriteBitmapFile(const std::string& path, const Pixels& p) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = p.width;
    header.biHeight = p.height;  // bottom-up, as a .bmp file stores it
    header.biPlanes = 1;
    header.biBitCount = 32;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + p.width * p.height * 4;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x) {
            COLORREF c = p.at(x, y);
            const char bgra[4] = {static_cast<char>(GetBValue(c)), static_cast<char>(GetGValue(c)),
                                  static_cast<char>(GetRValue(c)), 0};
            bytes.append(bgra, 4);
        }
    }
    WriteWholeFile(path, bytes);
}

}  // namespace

void SaveScreenshot(HWND window, const char* name) {
    std::string folder = ScreenshotFolder();
    if (folder.empty()) return;
    WriteBitmapFile(folder + "\\" + name, ScreenPixels(window));
}

void SaveScreenshot(RECT rect, const char* name) {
    std::string folder = ScreenshotFolder();
    if (folder.empty()) return;
    WriteBitmapFile(folder + "\\" + name, ScreenPixels(rect));
}
