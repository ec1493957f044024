/* A support library for the tests, steered through environment variables
 * and leaving a trace of every call. README.md lists the variables.
 *
 * It uses only the C runtime, which the program and the library share (the
 * system's msvcrt), so variables the program sets with _putenv are seen on
 * the next call without reloading the library. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define HOOK __declspec(dllexport) __stdcall

static const char* Setting(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

__attribute__((format(printf, 1, 2))) static void Trace(const char* format, ...) {
    const char* path = Setting("HARBEX_HOOK_TRACE");
    FILE* file;
    va_list args;
    if (!*path) return;
    file = fopen(path, "a");
    if (!file) return;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
    fputc('\n', file);
    fclose(file);
}

/* Does the hook named appear in HARBEX_HOOK_FAIL (a comma-separated list)? */
static int ShouldFail(const char* hook) {
    const char* list = Setting("HARBEX_HOOK_FAIL");
    size_t length = strlen(hook);
    while (*list) {
        const char* end = strchr(list, ',');
        size_t item = end ? (size_t)(end - list) : strlen(list);
        if (item == length && strncmp(list, hook, length) == 0) return 1;
        if (!end) break;
        list = end + 1;
    }
    return 0;
}

/* The fault a careless hook makes: a write through a null pointer. */
static void Fail(void) {
    volatile int* nowhere = 0;
    *nowhere = 1;
}

static int IsZeroFilled(const char* buffer, int size) {
    int i;
    for (i = 0; i < size; ++i)
        if (buffer[i]) return 0;
    return 1;
}

int HOOK AllowInstallation(void* window) {
    const char* allow = Setting("HARBEX_HOOK_ALLOW");
    Trace("AllowInstallation window=%s", window ? "set" : "null");
    if (ShouldFail("AllowInstallation")) Fail();
    return *allow ? atoi(allow) : 1;
}

static void FolderHook(const char* hook, const char* variable, char* buffer, int size) {
    const char* text = Setting(variable);
    Trace("%s size=%d zeroed=%d", hook, size, IsZeroFilled(buffer, size));
    if (ShouldFail(hook)) Fail();
    if (size <= 0) return;
    strncpy(buffer, text, (size_t)size - 1);
}

void HOOK GetSystemFolders(char* buffer, int size) {
    FolderHook("GetSystemFolders", "HARBEX_HOOK_SYSTEM_FOLDERS", buffer, size);
}

void HOOK GetInstallFolders(char* buffer, int size) {
    FolderHook("GetInstallFolders", "HARBEX_HOOK_INSTALL_FOLDERS", buffer, size);
}

/* HARBEX_HOOK_SELECTION holds "Name=selectable,selected" items separated by
 * ";"; each value is written as the number given, "-" keeps the flag. */
static void ApplySelection(const char* name, int* selectable, int* selected) {
    const char* item = Setting("HARBEX_HOOK_SELECTION");
    size_t length = strlen(name);
    while (*item) {
        const char* end = strchr(item, ';');
        if (strncmp(item, name, length) == 0 && item[length] == '=') {
            const char* values = item + length + 1;
            const char* comma = strchr(values, ',');
            if (*values != '-') *selectable = atoi(values);
            if (comma && (!end || comma < end) && comma[1] != '-') *selected = atoi(comma + 1);
            return;
        }
        if (!end) return;
        item = end + 1;
    }
}

void HOOK GetComponentSelection(const char* name, int* selectable, int* selected, int previouslyInstalled) {
    Trace("GetComponentSelection name=%s selectable=%d selected=%d previous=%d", name, *selectable, *selected,
          previouslyInstalled);
    if (ShouldFail("GetComponentSelection")) {
        /* Half done before it breaks: the engine must not take this. */
        *selectable = !*selectable;
        Fail();
    }
    ApplySelection(name, selectable, selected);
}

void HOOK FinishDeployment(const char* logPath) {
    Trace("FinishDeployment log=%s", logPath);
    if (ShouldFail("FinishDeployment")) Fail();
}

static const char* OrNull(const char* text) { return text ? text : "(null)"; }

/* The buffers LoadIdentity was given, which SaveIdentity reads again: a
 * library may keep them between the calls. */
static char* keptName;
static char* keptCompany;

/* Writes the variable's text into a buffer of 256 bytes, unless the variable
 * is unset or the value was not asked for. */
static void WriteIdentity(const char* variable, char* buffer) {
    const char* text = getenv(variable);
    if (!text || !buffer) return;
    strncpy(buffer, text, 255);
    buffer[255] = '\0';
}

void HOOK InitIdentity(const char* publisher, const char* product, const char* version) {
    Trace("InitIdentity publisher=%s product=%s version=%s", OrNull(publisher), OrNull(product), OrNull(version));
    if (ShouldFail("InitIdentity")) Fail();
}

void HOOK LoadIdentity(char* name, char* company) {
    Trace("LoadIdentity name=%s company=%s", OrNull(name), OrNull(company));
    keptName = name;
    keptCompany = company;
    WriteIdentity("HARBEX_HOOK_IDENTITY_NAME", name);
    WriteIdentity("HARBEX_HOOK_IDENTITY_COMPANY", company);
    /* Half done before it breaks, as GetComponentSelection. */
    if (ShouldFail("LoadIdentity")) Fail();
}

void HOOK SaveIdentity(const char* name, const char* company) {
    Trace("SaveIdentity name=%s company=%s kept=%s|%s", OrNull(name), OrNull(company), OrNull(keptName),
          OrNull(keptCompany));
    if (ShouldFail("SaveIdentity")) Fail();
}
