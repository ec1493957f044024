// The engine's whole view of the computer it runs on.
//
// The session is handed one Platform and reaches files, the registry, the
// shell, message boxes and libraries only through it. win32/ implements it
// with the real API; fake/ is an in-memory Windows for tests. Keep every
// call high-level: what an installer needs, not what the API offers.
//
// Paths are Windows paths ("C:\Folder\File.txt") in single-byte ANSI text
// everywhere, also in the fake. Calls that the rules treat as "may fail"
// return bool or std::optional; calls whose failure is an error throw
// EHarbex with the platform's message for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/DayNumbers.h"

namespace harbex::platform {

// An opaque window handle (HWND on Windows); 0 = no owner.
using WindowHandle = std::uintptr_t;

// ---------------------------------------------------------------- files

struct FileInfo {
    bool directory = false;
    bool readOnly = false;
    std::uint64_t size = 0;
    std::uint32_t lastWriteDos = 0;  // DOS date (high 16 bits) and time (low), local time
    // A symbolic link, junction or mount point: what lies below it is
    // somewhere else.
    bool reparsePoint = false;
};

// An attribute query that tells "nothing there" from "cannot tell".
struct FileProbe {
    std::optional<FileInfo> info;
    // Nothing of that name: the file or a folder on its way is not found.
    // False with no info when the query failed otherwise (a path over the
    // system's limit, access denied, a device error).
    bool missing = false;
};

// A file open for reading. Read returns fewer bytes than asked only at the end.
class InputFile {
public:
    virtual ~InputFile() = default;
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;  // throws EHarbex(InOut) on an I/O error
    virtual void Seek(std::uint64_t position) = 0;
    virtual std::uint64_t Size() = 0;
};

// A file open for writing, created or truncated when opened.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual void Write(const void* data, std::size_t count) = 0;  // throws EHarbex(InOut), e.g. disk full
    // Sets the last-write time through the open handle (no second open).
    virtual bool SetLastWriteDos(std::uint32_t dosDateTime) = 0;
    virtual void Close() = 0;  // throws when buffered data cannot be written
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // One attribute query: nullopt when nothing of that name exists, or
    // when the query fails for any other reason.
    virtual std::optional<FileInfo> Query(const std::string& path) = 0;
    // One attribute query that says why there is no answer; by default
    // every failure counts as missing.
    virtual FileProbe Probe(const std::string& path);
    // The first folder above path that is a reparse point, from its parent
    // up to, not including, the first folder that trusted accepts (or the
    // drive's root); empty when there is none. What a path reaches through
    // such a folder is not where its name says.
    std::string LinkAbove(const std::string& path, const std::function<bool(const std::string&)>& trusted);
    bool FileExists(const std::string& path) {
        auto info = Query(path);
        return info && !info->directory;
    }
    bool DirectoryExists(const std::string& path) {
        auto info = Query(path);
        return info && info->directory;
    }

    virtual std::unique_ptr<InputFile> OpenRead(const std::string& path) = 0;     // throws EHarbex(InOut)
    virtual std::unique_ptr<OutputFile> CreateFile(const std::string& path) = 0;  // throws EHarbex(InOut)
    // Creates a file where nothing of that name exists; throws EHarbex(InOut)
    // when something does or the file cannot be made. For targets that are
    // expected to be new: no attribute query first, and nothing to truncate.
    virtual std::unique_ptr<OutputFile> CreateNewFile(const std::string& path);
    // Opens a regular file to add to its end, or creates it where nothing
    // of that name exists; throws EHarbex(InOut) for anything else: a link
    // (the name itself a reparse point), a file with more than one name, a
    // device, a read-only file. Refuses by default.
    virtual std::unique_ptr<OutputFile> OpenToAppend(const std::string& path);
    // Opens an existing file for writing and sets its date; false on any failure.
    virtual bool SetLastWriteDos(const std::string& path, std::uint32_t dosDateTime) = 0;

    virtual bool CreateDirectory(const std::string& path) = 0;
    // A new folder that only the current user can open (no inherited
    // rights); false when it exists already or cannot be made. The default
    // makes a plain folder.
    virtual bool CreatePrivateFolder(const std::string& path);
    virtual bool RemoveDirectory(const std::string& path) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    virtual bool CopyFile(const std::string& from, const std::string& to) = 0;  // overwrites
    virtual bool MoveFile(const std::string& from, const std::string& to) = 0;  // replaces an existing target
    virtual bool SetReadOnly(const std::string& path, bool readOnly) = 0;

    // Names (without folder) of the entries of a folder.
    virtual std::vector<std::string> List(const std::string& folder) = 0;

    // The system's temporary folder as the system gives it; empty when none.
    virtual std::string TempPath() = 0;
    // Creates a new empty file "<prefix>XXXX.tmp" in folder; nullopt on failure.
    virtual std::optional<std::string> CreateTempFile(const std::string& folder, const std::string& prefix) = 0;
    // The 8.3 form of an existing path; the path itself when there is none.
    virtual std::string ShortPath(const std::string& path) = 0;
    // The one spelling of a path that names the same file as every other:
    // full, each existing part in its long form, without "\\?\" and
    // without the dots and blanks the system drops from a name's end. The
    // path itself when the system cannot say.
    virtual std::string FullLongPath(const std::string& path) { return path; }

    // Free bytes on the drive of root ("C:\"); nullopt when the query fails.
    virtual std::optional<std::uint64_t> FreeSpace(const std::string& root) = 0;

    // The fixed file version (most, least significant words) of a file's
    // version resource; nullopt when it has none or cannot be read.
    struct Version { std::uint32_t ms = 0, ls = 0; };
    virtual std::optional<Version> FileVersion(const std::string& path) = 0;
};

// ------------------------------------------------------- restart-time work

class RestartQueue {
public:
    virtual ~RestartQueue() = default;
    // The delayed move (empty target = delete at restart). Fails on the 9x family.
    virtual bool MoveAtRestart(const std::string& from, const std::string& to) = 0;
    // The files whose deletion the delayed-move list holds, spelled as they
    // were given to it; empty where there is no such list (the 9x family).
    virtual std::vector<std::string> PendingDeletions() = 0;
    // Takes the deletions of these files (spelled as PendingDeletions gives
    // them) off the list; the list's other entries stay. False when the list
    // could not be written.
    virtual bool CancelDeletions(const std::vector<std::string>& paths) = 0;
    // WININIT.INI-style profile sections. A section is its "key=value" lines
    // joined by zero bytes, as the profile API delivers them.
    virtual std::string ReadSection(const std::string& iniPath, const std::string& section, std::size_t bufferSize) = 0;
    virtual bool WriteSection(const std::string& iniPath, const std::string& section, const std::string& lines) = 0;
    virtual bool WriteString(const std::string& iniPath, const std::string& section,
                             const std::string& key, const std::string& value) = 0;
};

// --------------------------------------------------------------- registry

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

enum class RegType : std::uint32_t { None = 0, String = 1, ExpandString = 2, Binary = 3, Dword = 4 };

struct RegValue {
    RegType type = RegType::None;
    std::string data;  // raw bytes; a string's bytes include its terminating zero as stored
};

// Keys are named by root and path below it ("Software\Ulverin\Harbex").
// Value name "" is the key's default value. Writes create missing keys.
// Reads values of one key, many in a row, without naming the key again for
// each: the system's implementation keeps the key open while it lives.
// Reads see what is in the key at the time of each read, as ReadValue does.
class RegKeyReader {
public:
    virtual ~RegKeyReader() = default;
    virtual std::optional<RegValue> ReadValue(const std::string& name) = 0;
    std::optional<std::uint32_t> ReadDword(const std::string& name);
    // Every value of the key as it is now, with its name: nullopt when the
    // key holds more than limit values or cannot be listed whole. Costs a
    // call per value, where reading by name costs one per name asked for.
    virtual std::optional<std::vector<std::pair<std::string, RegValue>>> ReadAll(std::size_t limit) = 0;
};

// The number a 4-byte value holds (of whatever type, as the rules read it),
// and the REG_DWORD value of a number.
std::optional<std::uint32_t> AsDword(const std::optional<RegValue>& value);
RegValue DwordValue(std::uint32_t number);

class Registry {
public:
    virtual ~Registry() = default;
    virtual bool KeyExists(RegRoot root, const std::string& key) = 0;
    virtual bool CreateKey(RegRoot root, const std::string& key) = 0;
    // Whether an existing key opens with read and write access; creates nothing.
    virtual bool KeyWritable(RegRoot root, const std::string& key) = 0;
    virtual std::optional<RegValue> ReadValue(RegRoot root, const std::string& key, const std::string& name) = 0;
    virtual bool WriteValue(RegRoot root, const std::string& key, const std::string& name, const RegValue& value) = 0;
    virtual bool DeleteValue(RegRoot root, const std::string& key, const std::string& name) = 0;
    virtual bool DeleteKey(RegRoot root, const std::string& key) = 0;  // with its subkeys
    virtual std::vector<std::string> SubKeys(RegRoot root, const std::string& key) = 0;
    virtual std::vector<std::string> ValueNames(RegRoot root, const std::string& key) = 0;

    // Convenience on top of the above.
    // A string value that is present, not empty and at most maxBytes long
    // including its terminating zero (the 261-byte buffers of the rules).
    std::optional<std::string> ReadString(RegRoot root, const std::string& key, const std::string& name,
                                          std::size_t maxBytes = 261);
    bool WriteString(RegRoot root, const std::string& key, const std::string& name, const std::string& value);
    std::optional<std::uint32_t> ReadDword(RegRoot root, const std::string& key, const std::string& name);
    bool WriteDword(RegRoot root, const std::string& key, const std::string& name, std::uint32_t value);

    // A reader of the values of key; never null, also when the key is
    // missing (its reads then find nothing until the key is made). The
    // default goes through ReadValue for every read.
    virtual std::unique_ptr<RegKeyReader> OpenKeyReader(RegRoot root, const std::string& key);
};

// ------------------------------------------------------------------ shell

enum class ShowCommand { Normal, Maximised };

struct ShellLinkSpec {
    std::string path;         // the .lnk file to write
    std::string target;
    std::string arguments;
    std::string description;
    std::string workingFolder;
    std::string iconFile;     // empty = none
    int iconIndex = 0;
    std::uint16_t hotKey = 0; // the shell's hot-key encoding; 0 = none
    int showCmd = 1;          // SW_ value; the shell treats unknown ones as normal
};

class Shell {
public:
    virtual ~Shell() = default;
    // ShellExecute; verb empty = the default action. Not checked by callers.
    virtual void Execute(WindowHandle owner, const std::string& verb, const std::string& file,
                         const std::string& parameters, const std::string& folder, ShowCommand show) = 0;
    // Writes a shell link; throws EHarbex with the message of the step that failed.
    virtual void CreateShellLink(const ShellLinkSpec& link) = 0;
    // DllRegisterServer of a library: true only when it returned S_OK.
    virtual bool RegisterServer(const std::string& path) = 0;
    virtual bool UnregisterServer(const std::string& path) = 0;
    virtual bool RegisterTypeLibrary(const std::string& path) = 0;
    // RegisterTypeLibrary that says why it failed: throws EHarbex with the
    // system's message for the step that failed. The default knows only
    // the outcome and gives the system's text for a library that fails to load.
    virtual void RegisterTypeLibraryChecked(const std::string& path);
    virtual bool UnregisterTypeLibrary(const std::string& path) = 0;

    // What the shell shows for a file, folder or drive root: the index of
    // its small icon in the shell's small system image list (-1 when the
    // shell gives none) and its display name. Never touches a drive's
    // medium. open: the icon of an opened folder.
    struct ItemLook {
        int iconIndex = -1;
        std::string displayName;
    };
    virtual ItemLook SmallIcon(const std::string& path, bool open);
    // The shell's small system image list (HIMAGELIST), shared and never
    // to be destroyed; 0 when there is none.
    virtual std::uintptr_t SmallSystemImageList();
    // The folder is shared on the network (the shell's share flag).
    virtual bool FolderShared(const std::string& path);
};

// --------------------------------------------------------- message boxes

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

struct MessageBoxSpec {
    WindowHandle owner = 0;
    std::string text;
    std::string caption;  // empty = the system's default title
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer MessageBox(const MessageBoxSpec& box) = 0;
};

// ------------------------------------------------------------- libraries

// A loaded support library. Hook calls follow the standard calling
// convention; an error raised inside a hook comes back as EHarbex.
class SupportLibrary {
public:
    virtual ~SupportLibrary() = default;
    virtual bool HasHook(const std::string& name) = 0;
    // AllowInstallation(window) -> int
    virtual int CallAllowInstallation(WindowHandle window) = 0;
    // GetSystemFolders/GetInstallFolders(buffer, size): fills a zero-filled buffer
    virtual std::string CallFolderHook(const std::string& name, std::size_t bufferSize) = 0;
    // GetComponentSelection(name, &selectable, &selected, previouslyInstalled)
    virtual void CallGetComponentSelection(const std::string& component, bool& selectable, bool& selected,
                                           bool previouslyInstalled) = 0;
    // FinishDeployment(logPath)
    virtual void CallFinishDeployment(const std::string& logPath) = 0;

    // The identity hooks. A null pointer stands for a null argument: an
    // empty text for InitIdentity, a value not asked for in the others.
    // InitIdentity(publisher, product, version)
    virtual void CallInitIdentity(const std::string* publisher, const std::string* product,
                                  const std::string* version) = 0;
    // LoadIdentity(nameBuffer, companyBuffer): each a buffer of
    // kIdentityBufferSize bytes holding the current text, which the hook
    // may overwrite; read back up to its first zero.
    virtual void CallLoadIdentity(std::string* name, std::string* company) = 0;
    // SaveIdentity(nameBuffer, companyBuffer)
    virtual void CallSaveIdentity(const std::string* name, const std::string* company) = 0;
};

// The identity values' buffers: 255 characters and a terminating zero.
inline constexpr std::size_t kIdentityBufferSize = 256;

// ---------------------------------------------------------------- drives

// The system's attribute bits, as a folder search reports them.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;

// The system's drive type codes.
enum DriveTypeCode : int {
    kDriveUnknown = 0,
    kDriveNoRoot = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

struct VolumeInfo {
    std::string label;
    std::uint32_t serial = 0;
};

struct FoundEntry {
    std::string name;
    std::uint32_t attributes = 0;
};

// One search of a folder's entries ("." and ".." included, as the system
// delivers them); closed when the object goes.
class FolderSearch {
public:
    virtual ~FolderSearch() = default;
    // The next entry; false when there is none.
    virtual bool Next(FoundEntry& entry) = 0;
};

// The computer's drives and the search of folders. Every call runs with the
// system's critical-error boxes suppressed: an empty floppy or CD drive
// fails the call instead of asking for a disk.
class Drives {
public:
    virtual ~Drives() = default;
    // Bit 0 for A: to bit 25 for Z:.
    virtual std::uint32_t LogicalDrives() = 0;
    // A DriveTypeCode, or another number the system gives; root is "C:\".
    virtual int DriveType(const std::string& root) = 0;
    virtual std::optional<VolumeInfo> Volume(const std::string& root) = 0;
    // Searches pattern ("C:\Dir\*.*"); nullptr when the search cannot start.
    virtual std::unique_ptr<FolderSearch> Search(const std::string& pattern) = 0;
    // Whether anything of that name exists (its attributes can be read).
    virtual bool Exists(const std::string& path) = 0;
    // The process's current folder, as the system gives it.
    virtual std::string CurrentDirectory() = 0;
};

// ---------------------------------------------------------------- system

enum class OsFamily { Win9x, WinNT };

// The one lock that every setup and removal session on the computer takes
// before it reads or changes anything the products share (the installation
// index, logs, shared-library counts, the uninstaller), for every user and
// every logon session. Released when the object goes.
class SessionLock {
public:
    virtual ~SessionLock() = default;
};

struct SessionLockAttempt {
    std::unique_ptr<SessionLock> lock;  // null: another session holds it
    // The session that held it last ended without letting it go (it
    // crashed or was ended); the lock is ours all the same.
    bool abandoned = false;
};

// A SHA-256 digest over data given in parts.
class Sha256 {
public:
    virtual ~Sha256() = default;
    virtual void Add(const void* data, std::size_t size) = 0;
    // 64 lower-case hexadecimal digits, or empty when the system failed to
    // make it; nothing may be added afterwards.
    virtual std::string Finish() = 0;
};

// ---------------------------------------------------------------- printer

// A font as a printer draws it: its size in points is what carries over
// from the screen, so a 10-point font prints at 10 points at any resolution.
struct PrintFont {
    std::string name = "Arial";
    int points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// The page in device pixels: the whole sheet and where its printable area
// begins.
struct PrintPage {
    int dpiX = 0;
    int dpiY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
};

struct PrintTextMetrics {
    int height = 0;
    int externalLeading = 0;
};

// Where a text's reference point lies: its left end, centre or right end,
// always at its top.
enum class PrintAlignment { Left, Center, Right };

// The default printer, opened for one document. Every call that can fail
// says so with false; the device goes when the object does (a document
// still open is aborted then).
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    virtual PrintPage Page() = 0;
    // Starts the document and its first page.
    virtual bool BeginDocument(const std::string& title) = 0;
    // Ends the page and starts the next.
    virtual bool NewPage() = 0;
    // Ends the last page and the document: the job goes to the spooler.
    virtual bool EndDocument() = 0;
    // Drops the document; nothing is printed.
    virtual void AbortDocument() = 0;
    virtual bool SetFont(const PrintFont& font) = 0;
    virtual PrintTextMetrics Metrics() = 0;
    // The width of the text in the selected font; -1 when it cannot be told.
    virtual int TextWidth(const std::string& text) = 0;
    virtual void SetAlignment(PrintAlignment alignment) = 0;
    virtual bool PrintText(int x, int y, const std::string& text) = 0;
};

class Printers {
public:
    virtual ~Printers() = default;
    // nullptr when the system has no default printer, or it cannot be opened.
    virtual std::unique_ptr<PrinterDevice> OpenDefault() = 0;
};

class System {
public:
    virtual ~System() = default;
    virtual OsFamily Family() = 0;
    virtual std::string WindowsDirectory() = 0;  // empty when the call fails
    virtual std::string SystemDirectory() = 0;   // empty when the call fails
    virtual std::string ModuleFileName() = 0;    // the running program's own file
    virtual std::unique_ptr<SupportLibrary> LoadSupportLibrary(const std::string& fullPath) = 0;  // nullptr when it does not load
    virtual int ColourDepth() = 0;               // bits per pixel of the display
    // Day number (0 = 30 December 1899) in the user's long date format.
    virtual std::string FormatLongDate(int dayNumber) = 0;
    // The local date and time now, and a moment in the user's short date
    // and short time formats.
    virtual CalendarDateTime LocalNow() = 0;
    virtual std::string FormatShortDate(const CalendarDateTime& moment) = 0;
    virtual std::string FormatShortTime(const CalendarDateTime& moment) = 0;
    virtual char DecimalSeparator() = 0;
    // The user's locale writes a Far-East language (Chinese, Japanese,
    // Korean), where accelerators are marked "(&X)" after a caption.
    virtual bool FarEastLocale() = 0;
    // The byte begins a double-byte character of the system's code page.
    virtual bool IsLeadByte(char c) = 0;
    // Restarts the computer (with the shutdown privilege on the NT family).
    virtual bool RestartComputer() = 0;
    // Takes the session lock if it is free, without waiting.
    virtual SessionLockAttempt TryTakeSessionLock() = 0;
    // nullptr where the system offers no SHA-256 (the 9x family, Windows XP
    // before its third service pack).
    virtual std::unique_ptr<Sha256> NewSha256() = 0;
    // Bytes from the system's cryptographic random source; empty when it
    // gives none.
    virtual std::string RandomBytes(std::size_t count) = 0;
    // Starts a program with a whole command line (its first word the
    // program, quoted) and waits for its end; nullopt when it cannot start.
    virtual std::optional<std::uint32_t> RunAndWait(const std::string& program, const std::string& commandLine) = 0;
};

// Everything together, handed to the session.
class Platform {
public:
    virtual ~Platform() = default;
    virtual FileSystem& Files() = 0;
    virtual RestartQueue& Restart() = 0;
    virtual Registry& Reg() = 0;
    virtual Shell& ShellApi() = 0;
    virtual Dialogs& Dialog() = 0;
    virtual System& Sys() = 0;
    virtual Drives& Disks() = 0;
    virtual Printers& Printing() = 0;
};

}  // namespace harbex::platform
