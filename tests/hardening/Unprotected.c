/* A program without hardening: it imports msimg32.dll at load time and
   loads uxtheme.dll by name, as the system's window code does. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    BOOL(WINAPI* volatile keep)(HDC, int, int, int, int, HDC, int, int, int, int, UINT) = TransparentBlt;
    (void)keep;
    LoadLibraryA("uxtheme.dll");
    return 0;
}
