// Helpers for the tests that drive the real windows: the pointer moved and pressed with
// SendInput, and what the screen shows of a window, read back as pixels or saved as a .bmp.
#pragma once
#include <windows.h>

#include <vector>

// Set when Drain handles a WM_QUIT (the main window posts one when it is destroyed); the
// tests clear it.
extern bool quitSeen;

// Handles everything queued so far, the input from SendInput included (it is queued before
// SendInput returns). Notes a WM_QUIT in quitSeen.
void Drain();

// Sends one mouse input (MOUSEEVENTF_...) and then drains the queue; with
// MOUSEEVENTF_ABSOLUTE, to the pixel `screen`.
void SendMouse(DWORD flags, POINT screen = {});

bool PointerAt(POINT screen);

// Moves the pointer to `screen` and waits until it stays there.
void MovePointer(POINT screen);
// Moves the pointer onto the centre of a window that captures the mouse while it is pointed
// at (a toolbar button, the about box's link) and waits until it has; false if it never does.
bool HoverOver(HWND window);
// Moves the pointer to `screen`, off such a window, and waits until it lets the capture go.
bool LeaveFor(HWND window, POINT screen);
void PressLeft();
void ReleaseLeft();

POINT CentreOf(HWND window);

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> rgb;  // row by row, as RGB()
    COLORREF at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
    int Count(COLORREF colour) const {
        int n = 0;
        for (COLORREF c : rgb) n += c == colour;
        return n;
    }
    bool operator==(const Pixels& other) const { return rgb == other.rgb; }
};

// What the screen shows of `rect` now.
Pixels ScreenPixels(RECT rect);
// What the window shows on the screen now, after its pending painting.
Pixels ScreenPixels(HWND window);

// Write what the screen shows of `window` (after its pending painting) or of `rect` as a
// .bmp named `name` into TAVO_SCREENSHOT_DIR, if that is set.
void SaveScreenshot(HWND window, const char* name);
void SaveScreenshot(RECT rect, const char* name);
