// Keeps the setup tests' Wine desktop open between test programs: Wine closes a desktop a
// moment after its last user ends, and the next program would then start a new one that
// inherits that program's output pipe. A hidden window and a message loop, nothing more.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HWND window = CreateWindowA("STATIC", "setup tests desktop holder", WS_POPUP, 0, 0, 1, 1,
                                nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
