#include "tools/uninstall/FilesUndo.h"

#include <algorithm>

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "package/extraction/ExtractionContext.h"
#include "package/extraction/ScheduleAtRestart.h"
#include "tools/uninstall/RegistryUndo.h"

namespace harbex::uninstall {

using platform::RegRoot;

FileRemover::FileRemover(platform::Platform& platform, const std::vector<std::string>& keepFolders,
                         const std::vector<std::string>& logFolders)
    : platform_(platform) {
    for (const auto& folder : keepFolders)
        if (!folder.empty()) keep_.Add(StripTrailingBackslash(folder));
    trusted_ = keep_;
    for (const auto& folder : logFolders)
        if (!folder.empty()) trusted_.Add(StripTrailingBackslash(CollapseSeparators(folder)));
    const std::string windows = platform.Sys().WindowsDirectory();
    if (!windows.empty()) wininitPath_ = StripTrailingBackslash(windows) + "\\WININIT.INI";
}

bool FileRemover::IsKept(const std::string& folder) const {
    // A root, of whatever form: "C:", "\\?\C:", "\\server\share".
    return folder.size() <= RootLength(folder) || keep_.Contains(folder);
}

std::string FileRemover::LinkOnTheWay(const std::string& path) {
    return platform_.Files().LinkAbove(path, [this](const std::string& folder) { return trusted_.Contains(folder); });
}

void FileRemover::RemoveEmptyFolders(const std::string& folder) {
    auto& files = platform_.Files();
    std::string current = StripTrailingBackslash(folder);
    // A link is never removed in place of a folder: the system might take
    // it for its target.
    for (; !IsKept(current); current = ParentFolder(current)) {
        const auto info = files.Query(current);
        if (!info || info->reparsePoint || !files.RemoveDirectory(current)) return;
    }
}

FileOutcome FileRemover::Remove(const std::string& path) {
    if (!LinkOnTheWay(path).empty()) return FileOutcome::BehindLink;
    return RemoveChecked(path);
}

// A folder is tried once the files of it that come one after another are
// gone, not after each: removing a folder that is not empty yet costs a
// look at everything it holds. Every folder is still tried after the last
// of its files, as the next file elsewhere, or the end, comes after it.
void FileRemover::FolderEmptied(const std::string& folder) {
    if (!emptiedFolder_.empty() && !AnsiSameText(emptiedFolder_, folder)) RemoveEmptyFolders(emptiedFolder_);
    emptiedFolder_ = folder;
}

void FileRemover::RemoveFoldersLeft() {
    if (!emptiedFolder_.empty()) RemoveEmptyFolders(emptiedFolder_);
    emptiedFolder_.clear();
}

FileOutcome FileRemover::RemoveChecked(const std::string& path) {
    auto& files = platform_.Files();
    // Only "not found" means gone: a query that fails otherwise (a path
    // over the system's limit) leaves a file that is still there.
    const auto probe = files.Probe(path);
    if (!probe.info) return probe.missing ? FileOutcome::Removed : FileOutcome::Failed;
    const auto& info = probe.info;
    if (info->directory) return FileOutcome::Failed;
    // The log lists the file as the product's, so a read-only attribute,
    // the package's or the user's, does not keep it.
    if (info->readOnly) files.SetReadOnly(path, false);
    if (files.DeleteFile(path)) {
        FolderEmptied(FolderPart(path));
        return FileOutcome::Removed;
    }
    package::ExtractionContext context(files, platform_.Restart());
    context.WininitPath = wininitPath_;
    if (!package::DeleteOrSchedule(context, path)) {
        if (info->readOnly) files.SetReadOnly(path, true);
        return FileOutcome::Failed;
    }
    if (!files.Query(path)) return FileOutcome::Removed;
    std::string folder = StripTrailingBackslash(FolderPart(path));
    for (; !IsKept(folder); folder = ParentFolder(folder)) {
        bool known = false;
        for (const auto& f : scheduledFolders_) known = known || AnsiSameText(f, folder);
        if (!known) scheduledFolders_.push_back(folder);
    }
    return FileOutcome::Scheduled;
}

void FileRemover::ScheduleFolders() {
    RemoveFoldersLeft();
    // Deepest first, so that a parent comes after the folders inside it.
    std::vector<std::string> folders = scheduledFolders_;
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const auto& folder : folders) platform_.Restart().MoveAtRestart(platform_.Files().ShortPath(folder), "");
    scheduledFolders_.clear();
}

void FileRemover::ReadCounts(std::size_t files) {
    counts_.reset();
    auto reader = platform_.Reg().OpenKeyReader(RegRoot::LocalMachine, kSharedDllsKey);
    if (!reader) return;
    if (auto all = reader->ReadAll(files)) {
        counts_.emplace();
        for (auto& [name, value] : *all) counts_->insert_or_assign(name, std::move(value));
    }
}

std::optional<std::uint32_t> FileRemover::ReadCount(const std::string& path) {
    if (!counts_) return platform_.Reg().ReadDword(RegRoot::LocalMachine, kSharedDllsKey, path);
    const auto it = counts_->find(path);
    if (it == counts_->end()) return std::nullopt;
    return platform::AsDword(it->second);
}

bool FileRemover::WriteCount(const std::string& path, std::uint32_t count) {
    if (!platform_.Reg().WriteDword(RegRoot::LocalMachine, kSharedDllsKey, path, count)) return false;
    if (counts_) counts_->insert_or_assign(path, platform::DwordValue(count));
    return true;
}

FileOutcome FileRemover::RemoveCounted(const std::string& path) {
    // Before the count: a file left alone keeps its count.
    if (!LinkOnTheWay(path).empty()) return FileOutcome::BehindLink;
    auto count = ReadCount(path);
    if (!count) return RemoveChecked(path);
    if (*count > 1) return WriteCount(path, *count - 1) ? FileOutcome::Kept : FileOutcome::Failed;
    // The last user: the count goes first, so that a count that cannot be
    // removed keeps its file, and comes back when the file stays.
    if (!RemoveValue(platform_.Reg(), RegRoot::LocalMachine, kSharedDllsKey, path)) return FileOutcome::Failed;
    if (counts_) counts_->erase(path);
    const FileOutcome outcome = RemoveChecked(path);
    if (outcome == FileOutcome::Failed || outcome == FileOutcome::BehindLink) WriteCount(path, *count);
    return outcome;
}

}  // namespace harbex::uninstall
