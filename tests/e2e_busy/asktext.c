/* asktext CAPTION: asks the top-level window of that caption for its
 * caption with WM_GETTEXT, as another program does, every 50 ms from when
 * it appears until it is gone, each time waiting at most one second. While
 * the window shows neither an Install nor a Done button (the run is at
 * work) it counts the asks, the ones left unanswered and the longest wait,
 * and prints them as "run asks=N unanswered=U longest=MS". Exit 0 when it
 * saw the window, 1 when it never appeared within a minute. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

struct Buttons {
    int shown;
};

static BOOL CALLBACK FindButton(HWND child, LPARAM param) {
    WCHAR text[32];
    /* InternalGetWindowText sends nothing: it works on a window that does
     * not answer. */
    if (IsWindowVisible(child) && InternalGetWindowText(child, text, 32) > 0 &&
        (lstrcmpW(text, L"&Install") == 0 || lstrcmpW(text, L"&Done") == 0))
        ((struct Buttons*)param)->shown = 1;
    return TRUE;
}

int main(int argc, char** argv) {
    HWND window = NULL;
    int i, asks = 0, unanswered = 0, seenAtWork = 0;
    DWORD longest = 0;
    if (argc != 2) {
        fprintf(stderr, "usage: asktext CAPTION\n");
        return 2;
    }
    for (i = 0; i < 1200 && !window; ++i) {
        window = FindWindowA(NULL, argv[1]);
        if (!window) Sleep(50);
    }
    if (!window) return 1;
    while (IsWindow(window)) {
        struct Buttons buttons = {0};
        char text[256];
        DWORD_PTR result = 0;
        DWORD start, took;
        EnumChildWindows(window, FindButton, (LPARAM)&buttons);
        start = GetTickCount();
        const LRESULT answered =
            SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_NORMAL, 1000, &result);
        took = GetTickCount() - start;
        if (!buttons.shown && IsWindowVisible(window)) {
            seenAtWork = 1;
            ++asks;
            if (!answered && IsWindow(window)) ++unanswered;
            if (took > longest) longest = took;
        }
        Sleep(50);
    }
    printf("run asks=%d unanswered=%d longest=%lu seen=%d\n", asks, unanswered, (unsigned long)longest, seenAtWork);
    return 0;
}
