/* A self-registering library for the tests of the registrations phase.
 *
 * DllRegisterServer writes HKEY_CLASSES_ROOT\CLSID\{guid} with a marker
 * value and InprocServer32 naming this file; DllUnregisterServer removes
 * both. Built twice: HARBEX_REGISTER_RESULT 0 gives S_OK, 1 gives S_FALSE
 * (and registers nothing), which the engine must treat as a failure.
 *
 * The few system calls are declared here, so the library needs no SDK
 * headers; their signatures are those of advapi32 and kernel32. */
#include <string.h>

#ifndef HARBEX_REGISTER_RESULT
#define HARBEX_REGISTER_RESULT 0
#endif

typedef void* Key;
#define CLASSES_ROOT ((Key)(unsigned long)0x80000000)
#define OPTION_NON_VOLATILE 0
#define ACCESS_WRITE 0x20006
#define TYPE_SZ 1

__declspec(dllimport) long __stdcall RegCreateKeyExA(Key, const char*, unsigned long, char*, unsigned long,
                                                     unsigned long, void*, Key*, unsigned long*);
__declspec(dllimport) long __stdcall RegSetValueExA(Key, const char*, unsigned long, unsigned long,
                                                    const unsigned char*, unsigned long);
__declspec(dllimport) long __stdcall RegCloseKey(Key);
__declspec(dllimport) long __stdcall RegDeleteKeyA(Key, const char*);
__declspec(dllimport) unsigned long __stdcall GetModuleFileNameA(void*, char*, unsigned long);

#define CLASS_KEY "CLSID\\{3F2A9C41-7D58-4B1E-A6C3-95E0D4B7F201}"

static void* module_instance;

int __stdcall DllMain(void* instance, unsigned long reason, void* reserved) {
    (void)reserved;
    if (reason == 1) module_instance = instance;
    return 1;
}

static int SetText(const char* keyPath, const char* name, const char* text) {
    Key key;
    unsigned long disposition;
    long status;
    if (RegCreateKeyExA(CLASSES_ROOT, keyPath, 0, 0, OPTION_NON_VOLATILE, ACCESS_WRITE, 0, &key, &disposition) != 0)
        return 0;
    status = RegSetValueExA(key, name, 0, TYPE_SZ, (const unsigned char*)text, (unsigned long)strlen(text) + 1);
    RegCloseKey(key);
    return status == 0;
}

__declspec(dllexport) long __stdcall DllRegisterServer(void) {
    char path[520];
    if (HARBEX_REGISTER_RESULT != 0) return HARBEX_REGISTER_RESULT;
    if (GetModuleFileNameA(module_instance, path, sizeof path) == 0) return (long)0x80004005; /* E_FAIL */
    if (!SetText(CLASS_KEY, "Marker", "Harbex test server")) return (long)0x80004005;
    if (!SetText(CLASS_KEY "\\InprocServer32", "", path)) return (long)0x80004005;
    return 0;
}

__declspec(dllexport) long __stdcall DllUnregisterServer(void) {
    RegDeleteKeyA(CLASSES_ROOT, CLASS_KEY "\\InprocServer32");
    return RegDeleteKeyA(CLASSES_ROOT, CLASS_KEY) == 0 ? 0 : (long)0x80004005;
}
