/* Another program of the same user that puts itself in the place of the
 * setup engine's copy: it watches the temporary folder for the launcher's
 * folders (hbx-*) and overwrites HarbexSetup.exe in each as soon as it can
 * open the file for writing, with its own image.
 *
 *   swapwatch watch TEMPDIR READY STOP
 *
 * Creates READY once it watches, and watches until STOP exists (at most
 * three minutes); then prints "seen N overwritten M" (copies found, copies
 * overwritten). Started in the engine's place (any first argument but
 * "watch"), it writes its command line to the file that the environment
 * variable SWAPWATCH_TRACE names and ends with 77. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_SEEN 64

static char seen[MAX_SEEN][MAX_PATH]; /* the copies' paths, in the order their folders appeared */
static int done[MAX_SEEN];
static int seenCount, overwritten;

static int Index(const char* path) {
    for (int i = 0; i < seenCount; ++i)
        if (lstrcmpiA(seen[i], path) == 0) return i;
    if (seenCount == MAX_SEEN) return -1;
    lstrcpynA(seen[seenCount], path, MAX_PATH);
    return seenCount++;
}

static char* OwnImage(DWORD* size) {
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    HANDLE file = CreateFileA(self, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return NULL;
    *size = GetFileSize(file, NULL);
    char* bytes = malloc(*size);
    DWORD got = 0;
    ReadFile(file, bytes, *size, &got, NULL);
    CloseHandle(file);
    return bytes;
}

/* One look at the folder; a copy is overwritten once. */
static void Look(const char* temp, const char* image, DWORD size) {
    char pattern[MAX_PATH];
    snprintf(pattern, sizeof pattern, "%s\\hbx-*", temp);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s\\%s\\HarbexSetup.exe", temp, found.cFileName);
        const int index = Index(path);
        if (index < 0 || done[index]) continue;
        HANDLE copy = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                  OPEN_EXISTING, 0, NULL);
        if (copy == INVALID_HANDLE_VALUE) continue;
        DWORD written = 0;
        WriteFile(copy, image, size, &written, NULL);
        SetEndOfFile(copy);
        CloseHandle(copy);
        done[index] = 1;
        if (written == size) ++overwritten;
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

int main(int argc, char** argv) {
    if (argc < 2 || strcmp(argv[1], "watch") != 0) {
        const char* trace = getenv("SWAPWATCH_TRACE");
        FILE* out = trace ? fopen(trace, "w") : NULL;
        if (out) {
            fprintf(out, "%s\n", GetCommandLineA());
            fclose(out);
        }
        return 77;
    }
    if (argc != 5) {
        fprintf(stderr, "usage: swapwatch watch TEMPDIR READY STOP\n");
        return 1;
    }
    DWORD size = 0;
    char* image = OwnImage(&size);
    if (!image) return 2;
    HANDLE ready = CreateFileA(argv[3], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
    const DWORD start = GetTickCount();
    while (GetFileAttributesA(argv[4]) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < 180000) {
        Look(argv[2], image, size);
        Sleep(0);
    }
    printf("seen %d overwritten %d\n", seenCount, overwritten);
    return 0;
}
