#include "tools/uninstall/Uninstaller.h"

#include <algorithm>

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "common/ProductKey.h"
#include "common/SortedTextList.h"
#include "engine/InstallPlaces.h"
#include "engine/LogDigest.h"
#include "engine/UninstallRegistration.h"
#include "folders/KnownFolders.h"
#include "tools/uninstall/FileTypesUndo.h"
#include "tools/uninstall/FilesUndo.h"
#include "tools/uninstall/RegistryUndo.h"
#include "tools/uninstall/RemainingLog.h"

namespace harbex::uninstall {

using platform::RegRoot;

namespace {

constexpr const char* kIndexKey = kProductKey;
// Ends in a backslash because the product name is appended directly; the index key above is used
// as it stands.
constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// Written by every setup run into the index to see whether it may write there.
constexpr const char* kSetupProbeValue = "Setup";

std::vector<std::string> FoldersToKeep(platform::Platform& platform, const UninstallLog& log) {
    const folders::KnownFolders k = folders::DiscoverKnownFolders(platform);
    std::vector<std::string> keep = {k.WindowsFolder,      k.SystemFolder,      k.ProgramFilesFolder,
                                     k.CommonFilesFolder,  k.StartMenuFolder,   k.ProgramsMenuFolder,
                                     k.StartupFolder,      k.DesktopFolder,     k.SendToFolder,
                                     k.MyDocumentsFolder,  k.AppDataFolder,     platform.Files().TempPath(),
                                     k.LocalAppDataFolder, k.UserProfileFolder, k.ProgramFiles64Folder};
    keep.insert(keep.end(), log.SharedFolders.begin(), log.SharedFolders.end());
    return keep;
}

std::vector<std::string> LogFolders(const UninstallLog& log) {
    std::vector<std::string> folders;
    for (const auto& folder : log.Model.Folders)
        if (folder.HasPath()) folders.push_back(folder.Path());
    return folders;
}

// The caller's "what" brings its own separator or is empty: with "registration; " the line reads
// "C:\App\a.dll (registration; reached through the link C:\App, left alone)".
std::string BehindLink(const std::string& path, const char* what, const std::string& link) {
    return path + " (" + what + "reached through the link " + link + ", left alone)";
}

}  // namespace

// What is left to do after a run, for the rewritten log.
struct Uninstaller::Left {
    // Raw log entries, not the texts shown to the person; Run decides from these whether the log
    // must stay.
    RemainingEntries entries;
    // Files whose registration stays: they stay with it, so that a later
    // run can still unregister them.
    SortedTextList stillRegistered;
};

Uninstaller::Uninstaller(platform::Platform& platform, const UninstallLog& log)
    : platform_(platform), log_(log), ownFile_(platform.Sys().ModuleFileName()) {
    const std::string& product = log_.Model.Header.ProductName;
    for (const auto& line : log_.Registry)
        if (!line.WholeKey && !line.View64 && AnsiSameText(line.Key, kIndexKey) &&
            AnsiSameText(line.ValueName, product))
            listingRoot_ = line.Root;
    for (const auto& line : log_.Registry)
        if (!line.WholeKey && line.Root == listingRoot_ && AnsiSameText(line.Key, kUninstallKey + product) &&
            AnsiSameText(line.ValueName, "UninstallString"))
            entryView64_ = line.View64;
}

platform::Registry& Uninstaller::EntryRegistry() { return entryView64_ ? platform_.Reg().View64() : platform_.Reg(); }

// Must skip exactly what the Undo methods skip before they call Step, or the progress would not
// end at the total. The extra 1 is the step for the log itself. For example 2 registrations, 1
// file type, 5 registry lines of which 3 are listing lines, and 4 files including the program's
// own give 2 + 1 + 1 + 2 + 3 = 9.
int Uninstaller::StepCount() const {
    int steps = static_cast<int>(log_.Registrations.size() + log_.FileTypes.size()) + 1;
    for (const auto& line : log_.Registry) steps += IsListingLine(line) ? 0 : 1;
    for (const auto& path : log_.Files) steps += IsOwnFile(path) ? 0 : 1;
    return steps;
}

// Calling an empty std::function throws, so a run without a listener needs this test.
void Uninstaller::Step(const std::string& item) {
    if (OnStep) OnStep(item);
}

bool Uninstaller::IsOwnFile(const std::string& path) const { return !ownFile_.empty() && AnsiSameText(path, ownFile_); }

bool Uninstaller::IsListingLine(const RegistryLine& line) const {
    if (line.Root != listingRoot_ || line.WholeKey) return false;
    const std::string& product = log_.Model.Header.ProductName;
    if (AnsiSameText(line.Key, kIndexKey)) return !line.View64 && AnsiSameText(line.ValueName, product);
    return line.View64 == entryView64_ && AnsiSameText(line.Key, kUninstallKey + product) &&
           (AnsiSameText(line.ValueName, "DisplayName") || AnsiSameText(line.ValueName, "UninstallString"));
}

void Uninstaller::UndoRegistrations(UninstallResult& result, Left& left, FileRemover& remover) {
    auto& shell = platform_.ShellApi();
    // Goes backwards through the log, while failures are inserted at the front, which restores the
    // log's order: if A, B and C all fail, they are visited as C, B, A and kept as A, B, C, so the
    // next run again starts with C.
    for (auto it = log_.Registrations.rbegin(); it != log_.Registrations.rend(); ++it) {
        const std::string& path = *it;
        Step(path);
        // Unregistering runs the library's code: never one from wherever a
        // link leads.
        if (const std::string link = remover.LinkOnTheWay(path); !link.empty()) {
            result.NotRemoved.push_back(BehindLink(path, "registration; ", link));
            left.entries.Registrations.insert(left.entries.Registrations.begin(), path);
            left.stillRegistered.Add(path);
            continue;
        }
        if (!platform_.Files().FileExists(path)) {
            // Nothing can unregister a file that is gone; say so, once.
            result.NotRemoved.push_back(path + " (registration; the file is missing)");
            // Reported but not put into Left, since trying again could not help; it does not keep
            // the log or the listing alive.
            continue;
        }
        // The extension decides, in any letter case: "X.TLB" is unregistered as a type library,
        // anything else as a server.
        const bool typeLibrary = AnsiSameText(ExtensionPart(path), ".tlb");
        const bool done = typeLibrary ? shell.UnregisterTypeLibrary(path) : shell.UnregisterServer(path);
        if (!done) {
            result.NotRemoved.push_back(path + " (registration)");
            left.entries.Registrations.insert(left.entries.Registrations.begin(), path);
            left.stillRegistered.Add(path);
        }
    }
}

void Uninstaller::UndoFileTypes(UninstallResult& result, Left& left) {
    for (const auto& type : log_.FileTypes) {
        Step(type.Extension);
        const bool perUser = listingRoot_ == RegRoot::CurrentUser;
        if (!RestoreFileType(platform_.Reg(), type, perUser)) {
            result.NotRemoved.push_back((perUser ? "HKEY_CURRENT_USER\\Software\\Classes\\" : "HKEY_CLASSES_ROOT\\") +
                                        type.Extension + " (file type)");
            left.entries.FileTypes.push_back(type);
        }
    }
}

void Uninstaller::UndoRegistry(UninstallResult& result, Left& left) {
    for (const auto& line : log_.Registry) {
        if (IsListingLine(line)) continue;
        Step(line.Text);
        auto& registry = line.View64 ? platform_.Reg().View64() : platform_.Reg();
        const bool removed = line.WholeKey ? RemoveKey(registry, line.Root, line.Key)
                                           : RemoveValue(registry, line.Root, line.Key, line.ValueName);
        if (!removed) {
            std::string shown = line.Text;
            std::replace(shown.begin(), shown.end(), '\t', '\\');
            result.NotRemoved.push_back(shown);
            left.entries.RegistryLines.push_back(line.Text);
            continue;
        }
        RemoveEmptyKeys(registry, line.Root, line.WholeKey ? ParentKey(line.Key) : line.Key);
    }
}

void Uninstaller::UndoFiles(UninstallResult& result, Left& left, FileRemover& remover) {
    // After the registry lines, which may name a count of their own.
    remover.ReadCounts(log_.Files.size());
    for (const auto& path : log_.Files) {
        if (IsOwnFile(path)) continue;
        Step(path);
        if (left.stillRegistered.Contains(path)) {
            left.entries.Files.push_back(path);
            continue;
        }
        switch (remover.RemoveCounted(path)) {
            case FileOutcome::Scheduled: result.RestartNeeded = true; break;
            case FileOutcome::Failed:
                result.NotRemoved.push_back(path);
                left.entries.Files.push_back(path);
                break;
            case FileOutcome::BehindLink:
                result.NotRemoved.push_back(BehindLink(path, "", remover.LinkOnTheWay(path)));
                left.entries.Files.push_back(path);
                break;
            default: break;
        }
    }
}

void Uninstaller::UndoListing(UninstallResult& result) {
    auto& registry = platform_.Reg();
    const std::string& product = log_.Model.Header.ProductName;
    // A later installation of the product elsewhere owns these once they
    // name another log.
    const RegRoot root = listingRoot_;
    auto indexed = ReadText(registry, root, kIndexKey, product);
    if (indexed && indexedProduct_ && AnsiSameText(indexedProduct_->Product, product)) {
        if (!RemoveValue(registry, root, kIndexKey, product))
            result.NotRemoved.push_back(engine::LogRootName(root, false) + "\\" + kIndexKey + "\\" + product);
    }

    const std::string uninstallKey = kUninstallKey + product;
    auto& entry = EntryRegistry();
    auto command = ReadText(entry, root, uninstallKey, "UninstallString");
    if (!command || NamesThisLog(*command)) {
        for (const char* name : engine::kUninstallEntryValues)
            if (!RemoveValue(entry, root, uninstallKey, name))
                result.NotRemoved.push_back(engine::LogRootName(root, entryView64_) + "\\" + uninstallKey + "\\" +
                                            name);
        RemoveEmptyKeys(entry, root, uninstallKey);
    }
}

// The uninstall command names the log in quotes, in the spelling the
// installation gave it.
bool Uninstaller::NamesThisLog(const std::string& command) const {
    const auto close = command.rfind('"');
    const auto open = close == std::string::npos || close == 0 ? std::string::npos : command.rfind('"', close - 1);
    if (open == std::string::npos) return false;
    auto& files = platform_.Files();
    return engine::CanonicalLogPath(files, command.substr(open + 1, close - open - 1)) ==
           engine::CanonicalLogPath(files, log_.Path);
}

void Uninstaller::TidyIndex() {
    auto& registry = platform_.Reg();
    // With the last product gone, the setup program's probe of whether it
    // may write here is all the index holds: it goes, and the index with it.
    const auto names = registry.ValueNames(listingRoot_, kIndexKey);
    if (names.size() == 1 && AnsiSameText(names.front(), kSetupProbeValue) &&
        registry.SubKeys(listingRoot_, kIndexKey).empty())
        registry.DeleteValue(listingRoot_, kIndexKey, names.front());
    RemoveEmptyKeys(registry, listingRoot_, kIndexKey);
}

void Uninstaller::RewriteLog(const Left& left, UninstallResult& result) {
    RemainingEntries entries = left.entries;
    // The listing stays with the log, so that the product can still be
    // found and removed.
    for (const auto& line : log_.Registry)
        if (IsListingLine(line)) entries.RegistryLines.push_back(line.Text);
    for (const auto& path : log_.Files)
        if (IsOwnFile(path)) entries.Files.insert(entries.Files.begin(), path);
    if (!ReplaceLog(platform_, listingRoot_, log_.Path, FormatRemainingLog(log_.Model, entries)))
        result.NotRemoved.push_back(log_.Path + " (could not be updated to list what is left)");
}

UninstallResult Uninstaller::Run() {
    UninstallResult result;
    Left left;
    // Asked before anything goes: the index value goes with the listing.
    // Only the index of the log's own scope counts: the same product
    // installed the other way is another installation.
    indexedProduct_ = engine::ProductOfLog(platform_, log_.Path, listingRoot_);
    FileRemover remover(platform_, FoldersToKeep(platform_, log_), LogFolders(log_));
    UndoRegistrations(result, left, remover);
    UndoFileTypes(result, left);
    UndoRegistry(result, left);
    UndoFiles(result, left, remover);
    Step(log_.Path);
    const bool retryable = !left.entries.Files.empty() || !left.entries.RegistryLines.empty() ||
                           !left.entries.FileTypes.empty() || !left.entries.Registrations.empty();
    if (retryable) {
        RewriteLog(left, result);
        remover.ScheduleFolders();
        return result;
    }
    // A log reached through a link is not deleted there; it stays listed,
    // with its record, so that it can still be found and read.
    if (const std::string link = remover.LinkOnTheWay(log_.Path); !link.empty()) {
        result.NotRemoved.push_back(BehindLink(log_.Path, "", link));
        remover.ScheduleFolders();
        return result;
    }
    UndoListing(result);
    const FileOutcome logRemoved = remover.Remove(log_.Path);
    switch (logRemoved) {
        case FileOutcome::Scheduled: result.RestartNeeded = true; break;
        case FileOutcome::Failed: result.NotRemoved.push_back(log_.Path); break;
        default: break;
    }
    // A log that stays keeps its record: it may still be read.
    if (logRemoved != FileOutcome::Failed)
        engine::ForgetLogDigest(platform_, listingRoot_, indexedProduct_ ? indexedProduct_->Product : "", log_.Path);
    TidyIndex();
    for (const auto& path : log_.Files) {
        if (!IsOwnFile(path)) continue;
        // The running program's file goes at the next restart; that alone
        // is no reason to ask for one.
        if (remover.RemoveCounted(path) == FileOutcome::Failed) result.NotRemoved.push_back(path);
    }
    remover.ScheduleFolders();
    return result;
}

}  // namespace harbex::uninstall
