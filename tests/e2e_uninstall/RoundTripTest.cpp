// Install, then remove, and the machine is as it was: HarbexSetup.exe
// installs a package silently, the uninstaller is started exactly as the
// list of programs starts it (its UninstallString, plus /silent), and the
// whole prefix is compared with its state before the installation.
//
// The only differences allowed are files the package installs as
// permanent (with the folders that hold them) and files that the
// uninstaller left for the next restart, named in the system's pending
// renames.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "MachineState.h"

namespace harbex::e2e {
namespace {

const std::string kUninstallList = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char* const kSessionManager = "System\\CurrentControlSet\\Control\\Session Manager";

std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string ModuleFolder() {
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.rfind('\\') + 1);
}

// The source tree, as this program sees it through drive Z.
std::string SourcePath(const std::string& relative) {
    std::string path = std::string("Z:") + HARBEX_SOURCE_DIR + "/" + relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs a command line as the shell would and returns the full exit code.
// A program still running after the time allowed (a message box nobody
// answers) is ended and counts as a failure.
int RunCommand(const std::string& commandLine, DWORD timeoutMs = 120000) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start " << commandLine << " (error " << GetLastError() << ")";
        return -1;
    }
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
        ADD_FAILURE() << commandLine << " still ran after " << timeoutMs / 1000 << " s and was ended";
        code = static_cast<DWORD>(-1);
    } else {
        GetExitCodeProcess(process.hProcess, &code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// ------------------------------------------------------------ registry

bool ReadString(HKEY root, const std::string& key, const std::string& name, std::string& text, REGSAM view = 0) {
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS) return false;
    char data[4096] = {};
    DWORD size = sizeof data - 1, type = 0;
    const bool ok =
        RegQueryValueExA(opened, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ);
    RegCloseKey(opened);
    if (ok) text = data;
    return ok;
}

bool ReadDword(HKEY root, const std::string& key, const std::string& name, DWORD& value) {
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    DWORD size = sizeof value, type = 0;
    const bool ok = RegQueryValueExA(opened, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_DWORD;
    RegCloseKey(opened);
    return ok;
}

void WriteString(HKEY root, const std::string& key, const std::string& name, const std::string& text) {
    HKEY opened;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr), ERROR_SUCCESS)
        << key;
    RegSetValueExA(opened, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
    RegCloseKey(opened);
}

void DeleteTree(HKEY root, const std::string& key) { RegDeleteTreeA(root, key.c_str()); }

// The files the system removes at the next restart: the sources of the
// pending renames that have no destination, upper-cased, without "\??\".
std::set<std::string> PendingDeletions() {
    std::set<std::string> paths;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return paths;
    DWORD size = 0, type = 0;
    if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        size > 0) {
        std::vector<char> data(size + 2, '\0');
        RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size);
        std::vector<std::string> strings;
        for (std::size_t i = 0; i < size;) {
            std::string s = data.data() + i;
            i += s.size() + 1;
            strings.push_back(s);
        }
        for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
            std::string source = strings[i];
            if (source.rfind("\\??\\", 0) == 0) source.erase(0, 4);
            // The restart list may name a path by its short form.
            char longPath[MAX_PATH + 1] = {};
            const DWORD length = GetLongPathNameA(source.c_str(), longPath, MAX_PATH);
            if (length > 0 && length <= MAX_PATH) source = longPath;
            if (!source.empty() && strings[i + 1].empty()) paths.insert(Upper(source));
        }
    }
    RegCloseKey(key);
    return paths;
}

std::string PathOf(const std::string& entry) {
    const auto blank = entry.find(' ');
    return entry.substr(blank + 1);
}

// -------------------------------------------------------------- fixture

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        bin = ModuleFolder();
        work = bin + "e2e_uninstall.work\\";
        // A restart first: what earlier removals left for it (their
        // uninstaller's own file, above all) is done, as on a machine
        // that was restarted since.
        Restart();
        RunCommand("cmd /c rmdir /s /q " + Quoted(work));
        ASSERT_TRUE(CreateDirectoryA(work.c_str(), nullptr)) << work;
    }
    void TearDown() override { RunCommand("cmd /c rmdir /s /q " + Quoted(work)); }

    // Wine's restart: the pending renames are carried out.
    static void Restart() { EXPECT_EQ(RunCommand("wineboot.exe -r"), 0); }

    // harbex-build (the Windows build of it) with this build's uninstaller.
    std::string BuildPackage(const std::string& project, const std::string& name) {
        const std::string package = work + name + ".pkg";
        EXPECT_EQ(RunCommand(Quoted(bin + "harbex-build.exe") + " " + Quoted(project) + " -o " + Quoted(package) +
                             " --uninstaller " + Quoted(bin + "UnHarbex.exe") + " -q"),
                  0)
            << "building " << project;
        return package;
    }

    // A copy of the engine in a folder of its own: it deletes its own file
    // at the end of the session.
    void Install(const std::string& package, const std::string& options = "") {
        const std::string folder = work + "setup-" + std::to_string(++setups) + "\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileA((bin + "HarbexSetup.exe").c_str(), (folder + "HarbexSetup.exe").c_str(), FALSE));
        ASSERT_EQ(RunCommand(Quoted(folder + "HarbexSetup.exe") + " " + Quoted(package) + " /silent" + options), 0)
            << "installing " << package << options;
    }

    // From the machine's list of programs in the 32-bit view, unless told
    // the user's list or the 64-bit view.
    static std::string UninstallString(const std::string& product, HKEY root = HKEY_LOCAL_MACHINE, REGSAM view = 0) {
        std::string command;
        ReadString(root, kUninstallList + product, "UninstallString", command, view);
        return command;
    }

    // The command the list of programs runs, word for word, and /silent.
    void Uninstall(const std::string& product, HKEY root = HKEY_LOCAL_MACHINE, REGSAM view = 0) {
        const std::string command = UninstallString(product, root, view);
        ASSERT_FALSE(command.empty()) << product << " has no UninstallString";
        const auto pendingBefore = PendingDeletions();
        const int code = RunCommand(command + " /silent");
        // A removal that leaves files for the restart says so; the
        // uninstaller's own file, which goes at the restart since it runs,
        // is no reason to ask for one.
        const std::string program = Upper(command.substr(0, command.find(" \"")));
        // One user's uninstaller lives in the product's folder, which then
        // goes with it, with the folders it leaves empty.
        bool leftForRestart = false;
        for (const auto& path : PendingDeletions())
            if (!pendingBefore.count(path) && path != program && program.rfind(path + "\\", 0) != 0)
                leftForRestart = true;
        std::string pending;
        for (const auto& path : PendingDeletions())
            if (!pendingBefore.count(path)) pending += "\n  left for the restart: " + path;
        EXPECT_EQ(code, leftForRestart ? 3010 : 0) << command << " /silent" << pending;
    }

    // A product left behind by an earlier, interrupted run goes first, so
    // that the state before is one without it.
    void RemoveIfInstalled(const std::string& product, HKEY root = HKEY_LOCAL_MACHINE, REGSAM view = 0) {
        const std::string command = UninstallString(product, root, view);
        if (!command.empty()) RunCommand(command + " /silent /noprompt");
    }

    // The prefix after the removal against the prefix before: what is left
    // must be a permanent file (or a folder holding one), a folder the log
    // marks as shared (the uninstaller keeps those), or something the
    // system removes at the next restart. After that restart, only the
    // first two may remain.
    void ExpectRestored(const MachineState& before, const MachineState& after,
                        const std::vector<std::string>& permanent = {},
                        const std::vector<std::string>& sharedFolders = {}) {
        {
            SCOPED_TRACE("right after the removal");
            ExpectOnlyKept(before, after, permanent, sharedFolders, PendingDeletions());
        }
        Restart();
        SCOPED_TRACE("after the restart");
        ExpectOnlyKept(before, ReadMachineState(), permanent, sharedFolders, {});
    }

    void ExpectOnlyKept(const MachineState& before, const MachineState& after,
                        const std::vector<std::string>& permanent, const std::vector<std::string>& sharedFolders,
                        const std::set<std::string>& pending) {
        std::set<std::string> kept;
        for (const auto& folder : sharedFolders) {
            EXPECT_TRUE(after.count("folder " + folder)) << "the shared folder " << folder << " was removed";
            kept.insert(Upper(folder));
        }
        for (const auto& path : permanent) {
            EXPECT_TRUE(after.count("file " + path)) << "the permanent file " << path << " was removed";
            for (std::string p = Upper(path); p.size() > 2; p = p.substr(0, p.rfind('\\'))) kept.insert(p);
        }
        std::vector<StateChange> unexplained;
        for (const auto& change : Compare(before, after)) {
            const bool isPath = change.entry.rfind("file ", 0) == 0 || change.entry.rfind("folder ", 0) == 0;
            const std::string path = Upper(PathOf(change.entry));
            if (change.added && isPath && (kept.count(path) || pending.count(path))) continue;
            if (change.entry.find("\\Control\\Session Manager\tPendingFileRenameOperations") != std::string::npos)
                continue;
            // Wine's start writes the processor's name as the bitness of
            // the wineboot it ran (AMD64 or x86), whichever that was.
            if (change.entry.find("\\Session Manager\\Environment\tPROCESSOR_") != std::string::npos) continue;
            unexplained.push_back(change);
        }
        EXPECT_TRUE(unexplained.empty()) << "the prefix differs from its state before the installation:\n"
                                         << Describe(unexplained);
    }

    // A project of the test's own, with its input files, in the work folder.
    std::string WriteProject(const std::string& name, const std::string& toml,
                             const std::vector<std::pair<std::string, std::string>>& texts,
                             const std::vector<std::string>& builtFiles = {}) {
        const std::string folder = work + name + "\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        CreateDirectoryA((folder + "files").c_str(), nullptr);
        for (const auto& [file, text] : texts) WriteText(folder + "files\\" + file, text);
        for (const auto& file : builtFiles)
            EXPECT_TRUE(CopyFileA((bin + file).c_str(), (folder + "files\\" + file).c_str(), FALSE)) << file;
        WriteText(folder + name + ".toml", toml);
        return folder + name + ".toml";
    }

    // Every Windows has the list of shared files; a new Wine prefix gets
    // it with the first installation. Made first, so that the list itself
    // is no difference.
    static void EnsureSharedList() {
        HKEY key;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr) == ERROR_SUCCESS)
            RegCloseKey(key);
    }

    // Every setup run leaves the engine's write check ("Setup") in the
    // installation index, and removing the last product takes it away with
    // the index. Whether earlier tests ran a setup decides whether it is
    // there before: the state before starts from a machine where no product
    // is installed and no setup ran.
    static void ForgetIndexWithoutProducts(HKEY root = HKEY_LOCAL_MACHINE) {
        const char* index = "Software\\Ulverin\\Harbex";
        HKEY key;
        if (RegOpenKeyExA(root, index, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return;
        DWORD subkeys = 0, values = 0;
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                         nullptr);
        // An index without products: the check alone, or nothing at all;
        // the digests of logs that earlier runs left go with it.
        const bool check = RegQueryValueExA(key, "Setup", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        HKEY digests;
        const bool hasDigests = RegOpenKeyExA(key, "LogDigests", 0, KEY_READ, &digests) == ERROR_SUCCESS;
        if (hasDigests) RegCloseKey(digests);
        const bool onlyTheCheck = subkeys == (hasDigests ? 1u : 0u) && values == (check ? 1u : 0u);
        if (onlyTheCheck && check) RegDeleteValueA(key, "Setup");
        if (onlyTheCheck && hasDigests) RegDeleteTreeA(key, "LogDigests");
        RegCloseKey(key);
        if (!onlyTheCheck) return;
        RegDeleteKeyA(root, index);
        RegDeleteKeyA(root, "Software\\Ulverin");  // only when empty
    }

    static DWORD SharedCount(const std::string& path) {
        DWORD count = 0;
        return ReadDword(HKEY_LOCAL_MACHINE, kSharedDlls, path, count) ? count : 0;
    }

    static std::string Folder(const char* name) {
        std::string path;
        ReadString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", name, path);
        return path;
    }

    std::string bin, work;
    int setups = 0;
};

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// ----------------------------------------------------------- the sample

TEST_F(RoundTrip, TheSampleComesOffWithoutATrace) {
    const std::string product = "Example Notes";
    RemoveIfInstalled(product);
    const std::string package = BuildPackage(SourcePath("examples/sample/example-notes.toml"), "sample");
    EnsureSharedList();
    ForgetIndexWithoutProducts();
    const auto before = ReadMachineState();
    ASSERT_NO_FATAL_FAILURE(Install(package));
    // The walk sees the 32-bit view, where the engine wrote.
    const auto installed = ReadMachineState();
    EXPECT_TRUE(installed.count("value HKLM\\Software\\Wow6432Node\\" + kUninstallList.substr(9) + product +
                                "\tUninstallString"));
    ASSERT_NO_FATAL_FAILURE(Uninstall(product));
    ExpectRestored(before, ReadMachineState());
}

// Installed again before the computer restarts, after a removal that left
// the uninstaller's own file to the restart (the removal of the last product
// that used it does): the new installation must keep that file, or the
// restart takes the product's uninstaller away.
TEST_F(RoundTrip, AReinstallBeforeTheRestartKeepsItsUninstaller) {
    const std::string product = "Example Notes";
    RemoveIfInstalled(product);
    const std::string package = BuildPackage(SourcePath("examples/sample/example-notes.toml"), "sample");
    ASSERT_NO_FATAL_FAILURE(Install(package));
    const std::string command = UninstallString(product);
    const std::string program = Upper(command.substr(0, command.find(" \"")));
    // Other products of this prefix may share the uninstaller, so that their
    // removal would keep it: the test leaves it to the restart itself.
    ASSERT_TRUE(MoveFileExA(program.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) << program;
    ASSERT_TRUE(PendingDeletions().count(program)) << program;

    ASSERT_NO_FATAL_FAILURE(Install(package));
    EXPECT_FALSE(PendingDeletions().count(program)) << program << " is still left to the restart";
    Restart();
    EXPECT_NE(GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES) << program;
    ASSERT_NO_FATAL_FAILURE(Uninstall(product));
}

// ------------------------------------------- the parts that undo hardest

// A file type whose extension already names a class of someone else's: the
// product takes the class over and must give its values back.
const char* const kTheirClass = "hbxrtclass";
const std::vector<std::pair<std::string, std::string>> kTheirClassValues = {
    {"hbxrtclass", "Plain round trip text"},
    {"hbxrtclass\\DefaultIcon", "C:\\windows\\notepad.exe,1"},
    {"hbxrtclass\\shell\\open\\command", "C:\\windows\\notepad.exe \"%1\""},
};

const char* const kPartsProject = R"(
[product]
publisher = "Ulverin Proving"
name = "Round Trip Parts"
version = "2.0"
release_date = 2025-03-01

[folders]
app = "%PROGRAMFILES%\\Round Trip Parts"
app_common = "%COMMONFILES%\\Ulverin Round Trip"

[[components]]
name = "Core"
description = "Everything."
selectable = false

  [[components.folders]]
  path = "%APPFOLDER%"
  files = [
    "files/Tool.exe",
    { source = "files/settings.ini", permanent = true },
    { source = "files/HarbexTestServer_ok.dll", register = true },
    { source = "files/HarbexTestTypes.tlb", register = true },
  ]

    [[components.folders.folders]]
    name = "Data"
    files = ["files/parts.dat"]

  [[components.folders]]
  path = "%APPCOMMONFOLDER%"
  files = ["files/RoundTripCommon.dll"]

  [[components.folders]]
  path = "%SYSTEM%"
  files = ["files/hbxrtsys.dll"]

[[registry]]
key = "HKEY_LOCAL_MACHINE\\Software\\Ulverin Round Trip"
remove_whole_key = true
values = [
  { text = "parts" },
  { name = "Folder", text = "%APPFOLDER%" },
  { name = "Count", number = 3 },
  { name = "Blob", binary = "01020304" },
]

[[registry]]
key = "HKEY_CURRENT_USER\\Software\\Ulverin Round Trip\\Settings"
remove_whole_key = true
values = [{ name = "Theme", text = "plain" }, { name = "Later", record_only = true }]

[[registry]]
key = "HKEY_CURRENT_USER\\Software\\Ulverin Round Trip Shared"
values = [{ name = "Ours", text = "1" }]

[[file_types]]
extension = ".hbxrt"
description = "Round trip document"
icon = "Tool.exe"
icon_index = 1
actions = [
  { verb = "open", program = "Tool.exe", arguments = "\"%1\"" },
  { verb = "edit", program = "Tool.exe", arguments = "/edit \"%1\"" },
]
)";

class RoundTripParts : public RoundTrip {
protected:
    void SetUp() override {
        RoundTrip::SetUp();
        RemoveIfInstalled("Round Trip Parts");
        Clean();
        WriteString(HKEY_CLASSES_ROOT, ".hbxrt", "", kTheirClass);
        for (const auto& [key, text] : kTheirClassValues) WriteString(HKEY_CLASSES_ROOT, key, "", text);
        // A key the product shares with someone else: only its own value goes.
        WriteString(HKEY_CURRENT_USER, "Software\\Ulverin Round Trip Shared", "Theirs", "kept");
        EnsureSharedList();
    }
    void TearDown() override {
        Clean();
        RoundTrip::TearDown();
    }
    void Clean() {
        for (const char* key : {".hbxrt", kTheirClass}) DeleteTree(HKEY_CLASSES_ROOT, key);
        DeleteTree(HKEY_CURRENT_USER, "Software\\Ulverin Round Trip Shared");
        DeleteFileA(Permanent().c_str());
        RemoveDirectoryA(App().c_str());
    }
    static std::string App() { return Folder("ProgramFilesDir") + "\\Round Trip Parts"; }
    static std::string Permanent() { return App() + "\\settings.ini"; }
};

TEST_F(RoundTripParts, RegistrationsFileTypeKeysAndSharedFilesAllGoBack) {
    const std::string project = WriteProject("parts", kPartsProject,
                                             {{"Tool.exe", "the tool"},
                                              {"settings.ini", "[kept]\r\n"},
                                              {"parts.dat", "data"},
                                              {"RoundTripCommon.dll", "common"},
                                              {"hbxrtsys.dll", "system"}},
                                             {"HarbexTestServer_ok.dll", "HarbexTestTypes.tlb"});
    const std::string package = BuildPackage(project, "parts");
    char system[MAX_PATH + 1] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string systemFile = std::string(system) + "\\hbxrtsys.dll";
    const std::string commonFile = Folder("CommonFilesDir") + "\\Ulverin Round Trip\\RoundTripCommon.dll";

    ForgetIndexWithoutProducts();
    const auto before = ReadMachineState();
    ASSERT_NO_FATAL_FAILURE(Install(package));
    // What the removal has to undo is there.
    std::string text;
    EXPECT_TRUE(
        ReadString(HKEY_CLASSES_ROOT, "CLSID\\{3F2A9C41-7D58-4B1E-A6C3-95E0D4B7F201}\\InprocServer32", "", text));
    HKEY typeLib;
    EXPECT_EQ(
        RegOpenKeyExA(HKEY_CLASSES_ROOT, "TypeLib\\{6C1A0F52-3B7E-4D21-9E6A-2F5B8C4D7A10}", 0, KEY_READ, &typeLib),
        ERROR_SUCCESS);
    RegCloseKey(typeLib);
    EXPECT_TRUE(ReadString(HKEY_CLASSES_ROOT, kTheirClass, "", text) && text == "Round trip document") << text;
    EXPECT_EQ(SharedCount(systemFile), 1u);
    EXPECT_EQ(SharedCount(commonFile), 1u);
    // What the product writes while it runs, below its whole keys.
    WriteString(HKEY_CURRENT_USER, "Software\\Ulverin Round Trip\\Settings", "Later", "written later");
    WriteString(HKEY_CURRENT_USER, "Software\\Ulverin Round Trip\\Settings\\Window", "Left", "10");
    WriteString(HKEY_LOCAL_MACHINE, "Software\\Ulverin Round Trip\\Cache", "", "filled");

    ASSERT_NO_FATAL_FAILURE(Uninstall("Round Trip Parts"));
    ExpectRestored(before, ReadMachineState(), {Permanent()}, {Folder("CommonFilesDir") + "\\Ulverin Round Trip"});
    for (const auto& [key, value] : kTheirClassValues) {
        std::string now;
        EXPECT_TRUE(ReadString(HKEY_CLASSES_ROOT, key, "", now) && now == value) << key << " holds \"" << now << "\"";
    }
}

// -------------------------------------------- two products, one shared file

std::string SharingProject(const std::string& product) {
    return "[product]\npublisher = \"Ulverin Proving\"\nname = \"" + product +
           "\"\nversion = \"1.0\"\nrelease_date = 2025-04-01\n\n"
           "[folders]\napp = \"%PROGRAMFILES%\\\\" +
           product +
           "\"\napp_common = \"%COMMONFILES%\\\\Ulverin Shared Round Trip\"\n\n"
           "[[components]]\nname = \"Core\"\ndescription = \"Everything.\"\nselectable = false\n\n"
           "  [[components.folders]]\n  path = \"%APPFOLDER%\"\n  files = [\"files/own.txt\"]\n\n"
           "  [[components.folders]]\n  path = \"%APPCOMMONFOLDER%\"\n  files = [\"files/SharedRoundTrip.dll\"]\n";
}

TEST_F(RoundTrip, ASharedFileStaysUntilItsLastProductGoes) {
    for (const char* product : {"Round Trip Alpha", "Round Trip Beta"}) RemoveIfInstalled(product);
    const auto alpha = BuildPackage(WriteProject("alpha", SharingProject("Round Trip Alpha"),
                                                 {{"own.txt", "alpha"}, {"SharedRoundTrip.dll", "shared"}}),
                                    "alpha");
    const auto beta = BuildPackage(WriteProject("beta", SharingProject("Round Trip Beta"),
                                                {{"own.txt", "beta"}, {"SharedRoundTrip.dll", "shared"}}),
                                   "beta");
    const std::string shared = Folder("CommonFilesDir") + "\\Ulverin Shared Round Trip\\SharedRoundTrip.dll";
    EnsureSharedList();

    ForgetIndexWithoutProducts();
    const auto before = ReadMachineState();
    ASSERT_NO_FATAL_FAILURE(Install(alpha));
    ASSERT_NO_FATAL_FAILURE(Install(beta));
    EXPECT_EQ(SharedCount(shared), 2u);

    ASSERT_NO_FATAL_FAILURE(Uninstall("Round Trip Alpha"));
    EXPECT_TRUE(Exists(shared));
    EXPECT_EQ(SharedCount(shared), 1u);
    EXPECT_FALSE(Exists(Folder("ProgramFilesDir") + "\\Round Trip Alpha"));
    EXPECT_FALSE(UninstallString("Round Trip Beta").empty());

    ASSERT_NO_FATAL_FAILURE(Uninstall("Round Trip Beta"));
    EXPECT_FALSE(Exists(shared));
    DWORD count;
    EXPECT_FALSE(ReadDword(HKEY_LOCAL_MACHINE, kSharedDlls, shared, count));
    ExpectRestored(before, ReadMachineState(), {}, {Folder("CommonFilesDir") + "\\Ulverin Shared Round Trip"});
}

// ------------------------------------------ one user's product, a 64-bit one

const char* const kOwnProject = R"(
[package]
scope = "user"

[product]
publisher = "Ulverin Proving"
name = "Round Trip Own"
version = "1.0"
release_date = 2025-05-01

[folders]
app_menu = "%PROGRAMSMENU%\\Round Trip Own"

[[components]]
name = "Core"
description = "Everything."
selectable = false

  [[components.folders]]
  path = "%APPFOLDER%"
  files = ["files/Own.exe", "files/own.txt"]

  [[components.folders]]
  path = "%APPMENU%"
  shortcuts = [{ target = "%APPFOLDER%\\Own.exe", name = "Round Trip Own" }]

[[registry]]
key = "HKEY_CURRENT_USER\\Software\\Ulverin Round Trip Own"
remove_whole_key = true
values = [{ name = "Folder", text = "%APPFOLDER%" }]

[[file_types]]
extension = ".hbxown"
description = "Own round trip document"
actions = [{ verb = "open", program = "Own.exe", arguments = "\"%1\"" }]

[uninstall]
shortcut = true
)";

// Whether a change of the prefix is one user's own: in that user's registry
// (HKEY_USERS) or below the profile folder.
bool IsTheUsers(const StateChange& change, const std::string& profile) {
    const std::string& entry = change.entry;
    if (entry.rfind("key HKU\\", 0) == 0 || entry.rfind("value HKU\\", 0) == 0) return true;
    const bool isPath = entry.rfind("file ", 0) == 0 || entry.rfind("folder ", 0) == 0;
    return isPath && Upper(PathOf(entry) + "\\").rfind(Upper(profile + "\\"), 0) == 0;
}

// The same product for the machine: another installation of the same name.
const char* const kOwnMachineProject = R"(
[product]
publisher = "Ulverin Proving"
name = "Round Trip Own"
version = "1.0"
release_date = 2025-05-01

[folders]
app = "%PROGRAMFILES%\\Round Trip Own"

[[components]]
name = "Core"
description = "Everything."
selectable = false

  [[components.folders]]
  path = "%APPFOLDER%"
  files = ["files/Own.exe", "files/own.txt"]

[[registry]]
key = "HKEY_LOCAL_MACHINE\\Software\\Ulverin Round Trip Own"
remove_whole_key = true
values = [{ name = "Folder", text = "%APPFOLDER%" }]
)";

// Installed for the current user by a user who may write the machine's
// places (as every user in Wine may), beside the same product installed
// for the machine, the product still keeps to that user's: files below the
// profile, keys of HKEY_USERS (its log's digest and the session lock
// included), its uninstaller in its own folder, its entry in the user's
// list of programs. Neither its installation nor its removal touches the
// machine's installation, which is then removed as if alone.
TEST_F(RoundTrip, OneUsersProductKeepsToThatUser) {
    const std::string product = "Round Trip Own";
    RemoveIfInstalled(product, HKEY_CURRENT_USER);
    RemoveIfInstalled(product);
    const auto package =
        BuildPackage(WriteProject("own", kOwnProject, {{"Own.exe", "own"}, {"own.txt", "text"}}), "own");
    const auto machinePackage = BuildPackage(
        WriteProject("ownmachine", kOwnMachineProject, {{"Own.exe", "everyone's"}, {"own.txt", "text"}}), "ownmachine");
    std::string profile, local;
    ASSERT_TRUE(ReadString(HKEY_CURRENT_USER, "Volatile Environment", "USERPROFILE", profile));
    ASSERT_TRUE(ReadString(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                           "Local AppData", local));
    EnsureSharedList();
    // Every Windows gives each user these; a new Wine prefix only when
    // something is first put there. Made first, so that they are no difference.
    for (const char* key : {"Software\\Classes", "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"}) {
        HKEY made;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr) == ERROR_SUCCESS)
            RegCloseKey(made);
    }
    ForgetIndexWithoutProducts();
    ForgetIndexWithoutProducts(HKEY_CURRENT_USER);
    const auto before = ReadMachineState();
    ASSERT_NO_FATAL_FAILURE(Install(machinePackage));
    const std::string machineCommand = UninstallString(product);
    ASSERT_FALSE(machineCommand.empty());
    const auto withMachine = ReadMachineState();
    ASSERT_NO_FATAL_FAILURE(Install(package));

    const std::string command = UninstallString(product, HKEY_CURRENT_USER);
    EXPECT_EQ(command.substr(0, command.find(" \"")), local + "\\Programs\\" + product + "\\UnHarbex.exe");
    EXPECT_EQ(UninstallString(product), machineCommand) << "the machine's entry";
    std::string cls;
    EXPECT_TRUE(ReadString(HKEY_CURRENT_USER, "Software\\Classes\\.hbxown", "", cls) && cls == "hbxownfile") << cls;
    std::vector<StateChange> machine;
    for (const auto& change : Compare(withMachine, ReadMachineState())) {
        if (IsTheUsers(change, profile)) continue;
        if (change.entry.find("\\Control\\Session Manager\tPendingFileRenameOperations") != std::string::npos) continue;
        machine.push_back(change);
    }
    EXPECT_TRUE(machine.empty()) << "the installation changed the machine's places:\n" << Describe(machine);

    ASSERT_NO_FATAL_FAILURE(Uninstall(product, HKEY_CURRENT_USER));
    {
        SCOPED_TRACE("the user's product removed, the machine's still there");
        ExpectRestored(withMachine, ReadMachineState());
    }
    ASSERT_NO_FATAL_FAILURE(Uninstall(product));
    ExpectRestored(before, ReadMachineState());
}

const char* const kEitherProject = R"(
[package]
scope = "choice"

[product]
publisher = "Ulverin Proving"
name = "Round Trip Either"
version = "1.0"
release_date = 2025-05-03

[folders]
app = "%PROGRAMFILES%\\Round Trip Either"

[[components]]
name = "Core"
description = "Everything."
selectable = false

  [[components.folders]]
  path = "%APPFOLDER%"
  files = ["files/Either.exe"]
)";

// A product that lets choose: /user keeps it to the user's places, as a
// product of one user; /machine puts it in the machine's.
TEST_F(RoundTrip, AChoiceProductGoesWhereTheCommandLineSays) {
    const std::string product = "Round Trip Either";
    RemoveIfInstalled(product, HKEY_CURRENT_USER);
    RemoveIfInstalled(product);
    const auto package = BuildPackage(WriteProject("either", kEitherProject, {{"Either.exe", "either"}}), "either");
    std::string profile, local;
    ASSERT_TRUE(ReadString(HKEY_CURRENT_USER, "Volatile Environment", "USERPROFILE", profile));
    ASSERT_TRUE(ReadString(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                           "Local AppData", local));
    EnsureSharedList();
    for (const char* key : {"Software\\Classes", "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"}) {
        HKEY made;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr) == ERROR_SUCCESS)
            RegCloseKey(made);
    }
    ForgetIndexWithoutProducts();
    ForgetIndexWithoutProducts(HKEY_CURRENT_USER);
    auto before = ReadMachineState();
    ASSERT_NO_FATAL_FAILURE(Install(package, " /user"));
    EXPECT_TRUE(Exists(local + "\\Programs\\" + product + "\\Either.exe"));
    EXPECT_FALSE(Exists(Folder("ProgramFilesDir") + "\\" + product));
    EXPECT_FALSE(UninstallString(product, HKEY_CURRENT_USER).empty());
    EXPECT_TRUE(UninstallString(product).empty()) << "listed for the machine too";
    std::vector<StateChange> machine;
    for (const auto& change : Compare(before, ReadMachineState())) {
        if (IsTheUsers(change, profile)) continue;
        if (change.entry.find("\\Control\\Session Manager\tPendingFileRenameOperations") != std::string::npos) continue;
        // As for a product of one user: the log's digest stays with the machine.
        if (change.entry.find("\\Ulverin\\Harbex\\LogDigests") != std::string::npos ||
            change.entry == "key HKLM\\Software\\Wow6432Node\\Ulverin\\Harbex" ||
            change.entry == "key HKLM\\Software\\Wow6432Node\\Ulverin")
            continue;
        machine.push_back(change);
    }
    EXPECT_TRUE(machine.empty()) << "the installation changed the machine's places:\n" << Describe(machine);
    ASSERT_NO_FATAL_FAILURE(Uninstall(product, HKEY_CURRENT_USER));
    ExpectRestored(before, ReadMachineState());

    ForgetIndexWithoutProducts();
    ForgetIndexWithoutProducts(HKEY_CURRENT_USER);
    before = ReadMachineState();
    ASSERT_NO_FATAL_FAILURE(Install(package, " /machine"));
    EXPECT_TRUE(Exists(Folder("ProgramFilesDir") + "\\" + product + "\\Either.exe"));
    EXPECT_FALSE(UninstallString(product).empty());
    EXPECT_TRUE(UninstallString(product, HKEY_CURRENT_USER).empty());
    ASSERT_NO_FATAL_FAILURE(Uninstall(product));
    ExpectRestored(before, ReadMachineState());
}

const char* const kWideProject = R"(
[package]
arch = "x64"

[product]
publisher = "Ulverin Proving"
name = "Round Trip Wide"
version = "1.0"
release_date = 2025-05-02

[folders]
app = "%PROGRAMFILES64%\\Round Trip Wide"

[[components]]
name = "Core"
description = "Everything."
selectable = false

  [[components.folders]]
  path = "%APPFOLDER%"
  files = ["files/Wide.exe"]

[[registry]]
key = "HKEY_LOCAL_MACHINE\\Software\\Ulverin Round Trip Wide"
remove_whole_key = true
values = [{ name = "Folder", text = "%APPFOLDER%" }]
)";

// A 64-bit product: its folder is the 64-bit programs' one, its registry
// data and its entry in the list of programs are where 64-bit programs and
// the list read them, not below Wow6432Node; and they go again.
TEST_F(RoundTrip, A64BitProductLandsInThe64BitPlaces) {
    const std::string product = "Round Trip Wide";
    RemoveIfInstalled(product, HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY);
    const auto package = BuildPackage(WriteProject("wide", kWideProject, {{"Wide.exe", "wide"}}), "wide");
    std::string programFiles64;
    ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                           programFiles64, KEY_WOW64_64KEY));
    ASSERT_NE(Upper(programFiles64), Upper(Folder("ProgramFilesDir"))) << "a 64-bit prefix has two";
    EnsureSharedList();
    ForgetIndexWithoutProducts();
    const auto before = ReadMachineState();
    ASSERT_NO_FATAL_FAILURE(Install(package));

    const std::string app = programFiles64 + "\\Round Trip Wide";
    EXPECT_TRUE(Exists(app + "\\Wide.exe")) << app;
    const auto installed = ReadMachineState();
    EXPECT_TRUE(installed.count("value HKLM\\Software\\Ulverin Round Trip Wide\tFolder"));
    EXPECT_FALSE(installed.count("key HKLM\\Software\\Wow6432Node\\Ulverin Round Trip Wide"));
    EXPECT_TRUE(installed.count("value HKLM\\" + kUninstallList + product + "\tUninstallString"));
    EXPECT_TRUE(UninstallString(product).empty()) << "listed in the 32-bit view";
    std::string folder;
    EXPECT_TRUE(
        ReadString(HKEY_LOCAL_MACHINE, "Software\\Ulverin Round Trip Wide", "Folder", folder, KEY_WOW64_64KEY) &&
        folder == app)
        << folder;

    ASSERT_NO_FATAL_FAILURE(Uninstall(product, HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY));
    EXPECT_FALSE(Exists(app));
    ExpectRestored(before, ReadMachineState());
}

}  // namespace
}  // namespace harbex::e2e
