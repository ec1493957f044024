/* A library planted under the name of a system library. When a process
   loads it, it appends its own path to "planted-loaded.txt" beside the
   program. It exports the functions the programs import from msimg32.dll,
   so that a load-time import of it succeeds and the trace is written. */
#include <windows.h>
#include <string.h>

static void LeaveTrace(HINSTANCE self) {
    char program[MAX_PATH];
    char library[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    if (GetModuleFileNameA(self, library, MAX_PATH) == 0) return;
    char* slash = strrchr(program, '\\');
    if (slash == NULL || (size_t)(slash - program) + 20 >= MAX_PATH) return;
    strcpy(slash + 1, "planted-loaded.txt");
    HANDLE file = CreateFileA(program, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(file, library, (DWORD)strlen(library), &written, NULL);
    WriteFile(file, "\r\n", 2, &written, NULL);
    CloseHandle(file);
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) LeaveTrace(self);
    return TRUE;
}

/* Exported under the msimg32 names by PlantedLibrary.def. */
BOOL WINAPI PlantedAlphaBlend(HDC a, int b, int c, int d, int e, HDC f, int g, int h, int i, int j, BLENDFUNCTION k) {
    return FALSE;
}
BOOL WINAPI PlantedGradientFill(HDC a, PTRIVERTEX b, ULONG c, PVOID d, ULONG e, ULONG f) { return FALSE; }
BOOL WINAPI PlantedTransparentBlt(HDC a, int b, int c, int d, int e, HDC f, int g, int h, int i, int j, UINT k) {
    return FALSE;
}
