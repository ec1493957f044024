#include "engine/InstallFile.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/Paths.h"
#include "engine/RunTexts.h"
#include "package/Crc32.h"
#include "package/extraction/ExtractStoredFile.h"

namespace harbex::engine {

namespace {

bool SignedLess(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b);
}

// True when no other spelling of path names the same file as far as the
// system goes: no "/" or short-name "~", no "." or ".." part, no part that
// ends in a dot or a blank (which Windows drops).
bool IsPlainPath(std::string_view path) {
    if (path.find_first_of("/~") != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('\\', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (part == "." || part == "..") return false;
        if (!part.empty() && (part.back() == '.' || part.back() == ' ')) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

}  // namespace

bool IsOlderThanPackage(platform::FileSystem& files, const package::FileTable& table, const std::string& path,
                        std::size_t index, std::uint32_t existingDos) {
    if (index >= table.DosDateTime.size() || index >= table.VersionLs.size() || index >= table.VersionMs.size())
        return false;
    bool older = SignedLess(existingDos, table.DosDateTime[index]);
    if (table.VersionLs[index] == package::kNoVersion) return older;
    auto version = files.FileVersion(path);
    if (!version) return older;
    if (table.VersionMs[index] == version->ms) return SignedLess(version->ls, table.VersionLs[index]);
    return SignedLess(version->ms, table.VersionMs[index]);
}

bool IsOlderThanPackage(platform::FileSystem& files, const package::FileTable& table, const std::string& path,
                        std::size_t index) {
    auto info = files.Query(path);
    return IsOlderThanPackage(files, table, path, index, info ? info->lastWriteDos : 0);
}

bool IsSameFile(platform::FileSystem& files, const std::string& path, std::uint64_t size, std::uint32_t crc) {
    try {
        auto info = files.Query(path);
        if (!info || info->directory || info->size != size) return false;
        auto input = files.OpenRead(path);
        if (input->Size() != size) return false;
        std::vector<unsigned char> block(kCompareBlock);
        package::Crc32 sum;
        std::uint64_t total = 0;
        for (;;) {
            std::size_t got = input->Read(block.data(), block.size());
            if (got == 0) break;
            sum.Update(block.data(), got);
            total += got;
            if (got < block.size()) break;
        }
        return total == size && sum.Value() == crc;
    } catch (const std::exception&) {
        return false;
    }
}

void FileInstaller::OpenCountKey() {
    // The counts are the machine's: files of one user's products are never
    // shared with other users' products, so they are neither counted nor read.
    if (state_.Target.PerUser()) return;
    countKeyOpen_ = platform_.Reg().CreateKey(platform::RegRoot::LocalMachine, kSharedDllsKey);
    counts_ = platform_.Reg().OpenKeyReader(platform::RegRoot::LocalMachine, kSharedDllsKey);
    countValues_.reset();
    if (auto all = counts_->ReadAll(lists_.FileEntries.size())) {
        countValues_.emplace();
        for (auto& [name, value] : *all) countValues_->insert_or_assign(name, std::move(value));
    }
}

std::optional<std::uint32_t> FileInstaller::ReadCount(const std::string& path) {
    if (!countValues_) return counts_->ReadDword(path);
    auto it = countValues_->find(path);
    if (it == countValues_->end()) return std::nullopt;
    return platform::AsDword(it->second);
}

void FileInstaller::WriteCount(const std::string& path, std::uint32_t count) {
    if (!platform_.Reg().WriteDword(platform::RegRoot::LocalMachine, kSharedDllsKey, path, count)) return;
    if (countValues_) countValues_->insert_or_assign(path, platform::DwordValue(count));
}

void FileInstaller::InstallFile(const TFileEntry& original) {
    TFileEntry entry = original;
    if (row_) row_->SetCaption(RunText(state_, 40, entry.Path));
    try {
        PlaceAndCount(entry);
    } catch (const EAbort&) {
        throw;
    } catch (const EHarbex& e) {
        prompt_.AskContinueAfterError(e.Message());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        prompt_.AskContinueAfterError(e.what());
    }
    Log(entry, WorkListPosition(original));
}

std::optional<std::size_t> FileInstaller::WorkListPosition(const TFileEntry& entry) const {
    const auto& entries = lists_.FileEntries;
    const std::less<const TFileEntry*> before;
    if (entries.empty() || before(&entry, entries.data()) || !before(&entry, entries.data() + entries.size()))
        return std::nullopt;
    return static_cast<std::size_t>(&entry - entries.data());
}

// What is at path before this run writes it. A folder this run created holds
// only what the run put there, so a path in it that the run has not met yet
// (nor the log, which is opened there before the files) is known to be free
// without asking the file system: most targets of a first installation. A
// path that could be another spelling of one met before is always asked for.
std::optional<platform::FileInfo> FileInstaller::TargetBefore(const std::string& path) {
    const bool met = !marks_.Set(path, EntryPathMarks::kPlaced);
    if (!met && IsPlainPath(path) && !AnsiSameText(path, state_.LogFileName) &&
        state_.Extraction.FoldersCreated.count(StripTrailingBackslash(FolderPart(path))) != 0)
        return std::nullopt;
    return state_.Extraction.Files.Query(path);
}

void FileInstaller::PlaceAndCount(TFileEntry& entry) {
    const auto& table = state_.Files;
    const std::size_t index = entry.FileIndex;
    if (!table.Valid(index) || index >= table.Size.size() || index >= table.Crc32.size())
        throw EHarbex("List index out of bounds (" + std::to_string(index) + ")", ErrorKind::ListIndex);
    auto& files = state_.Extraction.Files;

    // One attribute query (at most) serves the decision and the count:
    // existence, size and date of the target as it was before this run
    // touched it.
    const auto before = TargetBefore(entry.Path);
    const bool existed = before.has_value();
    enum class Kept { No, ByMode, NotOlder, Same } kept = Kept::No;
    if (entry.Mode != 0 && existed &&
        (entry.Mode != 1 || !IsOlderThanPackage(files, table, entry.Path, index, before->lastWriteDos)))
        kept = entry.Mode == 1 ? Kept::NotOlder : Kept::ByMode;
    else if (existed && !before->directory && before->size == table.Size[index] &&
             IsSameFile(files, entry.Path, table.Size[index], table.Crc32[index]))
        kept = Kept::Same;

    OperationLog* decisions = state_.Decisions;
    if (kept != Kept::No) {
        if (state_.Extraction.AdvanceFilesGauge) state_.Extraction.AdvanceFilesGauge(table.Size[index]);
        if (decisions) {
            // The reason as IsOlderThanPackage decided it: by version when
            // both files have one, else by date.
            const bool byVersion = table.VersionLs[index] != package::kNoVersion && files.FileVersion(entry.Path);
            const std::string why = kept == Kept::Same     ? "the same file"
                                    : kept == Kept::ByMode ? "its mode never replaces an existing file"
                                    : byVersion            ? "the existing file is not older by version"
                                                           : "the existing file is not older by date";
            decisions->Line("file kept: " + entry.Path + " (" + why + ")");
        }
    } else {
        const std::string written = package::ExtractFileEntry(state_.Extraction, entry.Path, index, entry.Register);
        if (decisions && written == entry.Path) {
            decisions->Line("file installed: " + entry.Path + (existed ? " (replaced the older file)" : ""));
        } else if (decisions) {
            decisions->Line("file scheduled at restart: " + entry.Path + " (" +
                            (before && before->readOnly ? "read-only" : "in use") + "; the new copy waits as " +
                            written + ")");
        }
    }
    // A file that waited for its deletion is taken back, not shared: the
    // product that held it is gone, and so is its count.
    const bool reclaimed = deletions_ && deletions_->Keep(entry.Path);
    ui_.Repaint();
    Count(entry, existed && !reclaimed);
}

void FileInstaller::Count(TFileEntry& entry, bool existedBefore) {
    if (state_.Target.PerUser()) return;
    auto& registry = platform_.Reg();
    std::uint32_t count;
    // The product holds one reference, however often it is installed: a
    // file its previous installation logged (and so counted), or one this
    // run already counted under another entry, keeps the count it has.
    // Counting it again would leave it behind when the product is removed.
    const bool alreadyOurs = (state_.ObsoleteFiles && state_.ObsoleteFiles->Contains(entry.Path)) ||
                             !marks_.Set(entry.Path, EntryPathMarks::kCounted);
    const auto value = counts_ ? ReadCount(entry.Path)
                               : registry.ReadDword(platform::RegRoot::LocalMachine, kSharedDllsKey, entry.Path);
    if (value) {
        entry.Shared = true;
        if (alreadyOurs) count = std::max<std::uint32_t>(*value, 1);
        else count = *value == 0xFFFFFFFFu ? *value : std::max<std::uint32_t>(*value + 1, 2);
    } else {
        // Without a count, a file that was there before has an owner we do
        // not know of besides us; one that this run created has only us.
        count = existedBefore ? 2 : 1;
    }
    if (entry.Shared && countKeyOpen_) WriteCount(entry.Path, count);
}

void FileInstaller::Log(const TFileEntry& entry, std::optional<std::size_t> position) {
    if (entry.Permanent) {
        if (state_.ObsoleteFiles) state_.ObsoleteFiles->Remove(entry.Path);
        return;
    }
    if (position) {
        marks_.Set(entry.Path, EntryPathMarks::kLogged);
    } else {
        lists_.LoggedPaths.Add(entry.Path);
    }
    log_.WriteLine(entry.Path);
    // The help system's index file beside a help file goes with it.
    if (AnsiSameText(ExtensionPart(entry.Path), ".hlp")) log_.WriteLine(ChangeExtension(entry.Path, ".gid"));
}

}  // namespace harbex::engine
