// The Windows programs as built: their resources, PE flags and load-time
// imports, and a run of HarbexSetup.exe from a folder where libraries named
// like system libraries were planted.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PE file read from disk, enough to see its headers and import table.
class PeFile {
public:
    explicit PeFile(std::string bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() < sizeof(IMAGE_DOS_HEADER)) return;
        auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
        if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 ||
            static_cast<std::size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > bytes_.size())
            return;
        nt_ = reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes_.data() + dos->e_lfanew);
        if (nt_->Signature != IMAGE_NT_SIGNATURE || nt_->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
            nt_ = nullptr;
    }

    bool Valid() const { return nt_ != nullptr; }
    const IMAGE_NT_HEADERS32& Headers() const { return *nt_; }

    const IMAGE_DATA_DIRECTORY& Directory(int index) const { return nt_->OptionalHeader.DataDirectory[index]; }

    // The names of the libraries the loader resolves before the program runs.
    std::vector<std::string> LoadTimeImports() const {
        std::vector<std::string> names;
        const auto& directory = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        auto offset = Offset(directory.VirtualAddress);
        if (!offset) return names;
        for (std::size_t at = *offset; at + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= bytes_.size();
             at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            auto descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(bytes_.data() + at);
            if (descriptor->Name == 0) break;
            auto name = Offset(descriptor->Name);
            if (!name) break;
            names.push_back(std::string(bytes_.c_str() + *name));
        }
        return names;
    }

private:
    std::optional<std::size_t> Offset(DWORD rva) const {
        auto section = IMAGE_FIRST_SECTION(nt_);
        for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section) {
            DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + size) {
                std::size_t offset = rva - section->VirtualAddress + section->PointerToRawData;
                if (offset < bytes_.size()) return offset;
            }
        }
        return std::nullopt;
    }

    std::string bytes_;
    const IMAGE_NT_HEADERS32* nt_ = nullptr;
};

class ProgramFileTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        path_ = ProgramFolder() + GetParam();
        if (GetFileAttributesA(path_.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << path_ << " is not built";
    }
    std::string path_;
};

// The manifest embedded in a program, with the line breaks and indentation
// between attributes collapsed to one blank; empty when it has none.
std::string FlatManifest(const std::string& path) {
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return {};
    // The loader reads the manifest of a program from resource 1 of type 24.
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    std::string manifest;
    if (resource) {
        const char* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
        manifest.assign(data, SizeofResource(module, resource));
    }
    FreeLibrary(module);
    std::string flat;
    for (char c : manifest) {
        if (c == '\r' || c == '\n') c = ' ';
        if (c == ' ' && !flat.empty() && flat.back() == ' ') continue;
        flat += c;
    }
    return flat;
}

// setup.exe, the engine and the uninstaller start with the user's own
// rights; only an installation for the machine asks for more, itself.
TEST(ProgramManifest, EveryProgramRunsAsTheInvokingUser) {
    for (const char* program : {"HarbexLauncher.exe", "HarbexSetup.exe", "UnHarbex.exe"}) {
        const std::string flat = FlatManifest(ProgramFolder() + program);
        ASSERT_FALSE(flat.empty()) << program << " has no manifest";
        EXPECT_NE(flat.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), std::string::npos)
            << program;
    }
}

TEST_P(ProgramFileTest, ManifestAsksForCommonControlsAndDpiAwareness) {
    const std::string flat = FlatManifest(path_);
    ASSERT_FALSE(flat.empty()) << "no manifest resource";
    const char* const expected[] = {
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        // Per monitor where the system offers it, system-aware otherwise.
        ">PerMonitorV2, PerMonitor</dpiAwareness>", ">true/pm</dpiAware>",
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    for (const char* fragment : expected) EXPECT_NE(flat.find(fragment), std::string::npos) << fragment;
}

TEST_P(ProgramFileTest, VersionInformationNamesMakerAndProduct) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, data.data()));
    struct Field {
        const char* name;
        std::string value;
    } fields[] = {
        {"CompanyName", "Ulverin"},
        {"ProductName", "Harbex Setup"},
        {"OriginalFilename", GetParam()},
    };
    for (const auto& field : fields) {
        std::string query = std::string("\\StringFileInfo\\040904E4\\") + field.name;
        char* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            << field.name;
        EXPECT_EQ(std::string(value), field.value) << field.name;
    }
}

TEST_P(ProgramFileTest, MitigationFlagsAreSetAndRelocationsKept) {
    PeFile pe(*ReadWholeFile(path_));
    ASSERT_TRUE(pe.Valid());
    WORD flags = pe.Headers().OptionalHeader.DllCharacteristics;
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE);
    // Without relocations the system cannot move the image, whatever the flag says.
    EXPECT_FALSE(pe.Headers().FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
    EXPECT_GT(pe.Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u);
}

TEST_P(ProgramFileTest, LoadTimeImportsAreKnownLibrariesOnly) {
    // Known libraries of Windows 7 to 11: the loader maps them from the
    // system folder whatever lies beside the program. Any other library must
    // be a delayed import (cmake/HarbexWindows.cmake).
    const char* const known[] = {"kernel32.dll", "user32.dll",   "gdi32.dll",   "advapi32.dll",
                                 "ole32.dll",    "oleaut32.dll", "shell32.dll", "msvcrt.dll"};
    PeFile pe(*ReadWholeFile(path_));
    ASSERT_TRUE(pe.Valid());
    auto imports = pe.LoadTimeImports();
    EXPECT_FALSE(imports.empty());
    for (const auto& name : imports) {
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || Lower(name) == k;
        EXPECT_TRUE(isKnown) << name << " is imported at load time and can be planted beside the program";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramFileTest, ::testing::Values("HarbexSetup.exe", "UnHarbex.exe"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// A temporary folder that goes away with the test.
class ScratchFolder {
public:
    ScratchFolder() {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        char name[MAX_PATH];
        GetTempFileNameA(base, "hrd", 0, name);
        DeleteFileA(name);
        CreateDirectoryA(name, nullptr);
        path_ = std::string(name) + "\\";
    }
    ~ScratchFolder() {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path_ + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileA((path_ + found.cFileName).c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

struct MessageBoxSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindMessageBox(HWND window, LPARAM parameter) {
    auto search = reinterpret_cast<MessageBoxSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (owner == search->processId && IsWindowVisible(window) && std::strcmp(className, "#32770") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Runs a program and answers each message box it shows with OK; the exit
// code, or nothing when it does not end within the time.
std::optional<DWORD> RunAnsweringMessageBoxes(const std::string& commandLine) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return std::nullopt;
    std::optional<DWORD> exitCode;
    for (int waited = 0; waited < 60000; waited += 50) {
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            exitCode = code;
            break;
        }
        MessageBoxSearch search = {process.dwProcessId, nullptr};
        EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&search));
        if (search.found) PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    if (!exitCode) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

// Library names planted beside the program: one the engine imports (loaded
// at start-up unless imported with delayed loading) and one that the
// system's window code loads by name while the program runs. version.dll,
// the engine's other delayed import, is not planted: Wine's own user32
// imports it by name at start-up, before any of the program's code runs, so
// under Wine it would show Wine's search and not the program's; the import
// table test above covers it.
const char* const kPlantedNames[] = {"msimg32.dll", "uxtheme.dll"};

// Windows takes a library found beside the program before the system's
// copy; Wine prefers its own built-in one unless its per-program settings
// say otherwise. Those settings are made for the programs of this test and
// taken back after it, value by value, leaving the rest of a program's
// settings alone.
class WineNativeFirst {
public:
    explicit WineNativeFirst(std::vector<std::string> programs) : programs_(std::move(programs)) {
        for (const auto& program : programs_) {
            HKEY key;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, Key(program).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                nullptr) != ERROR_SUCCESS)
                continue;
            for (const char* name : kPlantedNames) {
                std::string library = BaseName(name);
                RegSetValueExA(key, library.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("native,builtin"), 15);
            }
            RegCloseKey(key);
        }
    }
    ~WineNativeFirst() {
        for (const auto& program : programs_) {
            HKEY key;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, Key(program).c_str(), 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &key) !=
                ERROR_SUCCESS)
                continue;
            for (const char* name : kPlantedNames) RegDeleteValueA(key, BaseName(name).c_str());
            DWORD values = 0, subkeys = 0;
            bool empty = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                          nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                         values == 0 && subkeys == 0;
            RegCloseKey(key);
            if (empty) RegDeleteKeyA(HKEY_CURRENT_USER, Key(program).c_str());
        }
    }
    WineNativeFirst(const WineNativeFirst&) = delete;
    WineNativeFirst& operator=(const WineNativeFirst&) = delete;

private:
    static std::string Key(const std::string& program) {
        return "Software\\Wine\\AppDefaults\\" + program + "\\DllOverrides";
    }
    static std::string BaseName(const char* library) { return std::string(library, std::strlen(library) - 4); }

    std::vector<std::string> programs_;
};

class PlantedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kPlantedNames)
            ASSERT_TRUE(
                CopyFileA((ProgramFolder() + "PlantedTrace.dll").c_str(), (folder_.Path() + name).c_str(), FALSE));
    }

    std::string Copy(const char* program) {
        std::string target = folder_.Path() + program;
        EXPECT_TRUE(CopyFileA((ProgramFolder() + program).c_str(), target.c_str(), FALSE)) << program;
        return target;
    }

    // The planted libraries that some process loaded, in lower case; empties the trace.
    std::string TakeTrace() {
        std::string trace = Lower(ReadWholeFile(folder_.Path() + "planted-loaded.txt").value_or(""));
        DeleteFileA((folder_.Path() + "planted-loaded.txt").c_str());
        return trace;
    }

    ScratchFolder folder_;
    WineNativeFirst nativeFirst_{{"UnprotectedProgram.exe", "HarbexSetup.exe"}};
};

TEST_F(PlantedLibraryTest, EngineLoadsNoLibraryFromItsOwnFolder) {
    // The fixture itself: a program without hardening picks up both.
    std::string unprotected = Copy("UnprotectedProgram.exe");
    ASSERT_EQ(RunAnsweringMessageBoxes("\"" + unprotected + "\""), std::optional<DWORD>(0));
    std::string control = TakeTrace();
    for (const char* name : kPlantedNames)
        ASSERT_NE(control.find(Lower(folder_.Path()) + name), std::string::npos)
            << name << " was not picked up even without hardening; trace: " << control;

    // The engine, with a package that is not there: it shows its message,
    // which is answered, and ends with 1619, having opened its window kit.
    std::string engine = Copy("HarbexSetup.exe");
    auto exitCode = RunAnsweringMessageBoxes("\"" + engine + "\" \"" + folder_.Path() + "Missing.hbx\"");
    EXPECT_EQ(exitCode, std::optional<DWORD>(1619));
    EXPECT_EQ(TakeTrace(), "");
}

}  // namespace
