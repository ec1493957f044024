// Installing one file of the work list: deciding whether the target is
// replaced, placing the package's copy, counting shared files and logging.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/AnsiCase.h"
#include "engine/EntryPathMarks.h"
#include "engine/ErrorPrompt.h"
#include "engine/InstallationState.h"
#include "engine/LogSink.h"
#include "engine/RunUi.h"
#include "engine/WorkLists.h"
#include "package/extraction/ScheduledDeletions.h"
#include "platform/Platform.h"

namespace harbex::engine {

inline constexpr const char* kSharedDllsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
inline constexpr std::size_t kCompareBlock = 32768;

// True when the existing file, last written at existingDos, is older than
// the package's copy: by version when both have one, else by date. Signed
// comparisons throughout, as the file table's values have always been read.
bool IsOlderThanPackage(platform::FileSystem& files, const package::FileTable& table, const std::string& path,
                        std::size_t index, std::uint32_t existingDos);
// The same, asking the file system for the existing file's date.
bool IsOlderThanPackage(platform::FileSystem& files, const package::FileTable& table, const std::string& path,
                        std::size_t index);

// True when path is a file of exactly size bytes whose CRC-32 is crc; reads
// the file only when the size matches. Never fails: any error gives false.
bool IsSameFile(platform::FileSystem& files, const std::string& path, std::uint64_t size, std::uint32_t crc);

// The files phase's per-file step. One per run: it remembers whether the
// count key could be opened.
class FileInstaller {
public:
    FileInstaller(InstallationState& state, platform::Platform& platform, RunUi& ui, LogSink& log, ErrorPrompt& prompt,
                  WorkLists& lists)
        : state_(state),
          platform_(platform),
          ui_(ui),
          log_(log),
          prompt_(prompt),
          lists_(lists),
          marks_(lists.FileEntries) {}

    // Opens (creating when missing) the shared-library count key; without
    // it, no count is written.
    void OpenCountKey();
    void CloseCountKey() { countKeyOpen_ = false; }
    bool CountKeyOpen() const { return countKeyOpen_; }

    // The row whose caption shows the file; may be null.
    void SetProgressRow(ProgressRow* row) { row_ = row; }
    // Deletions at restart that an earlier removal left; the files this run
    // installs or keeps are taken off them. May be null.
    void SetScheduledDeletions(package::ScheduledDeletions* deletions) { deletions_ = deletions; }

    // Installs or skips the file, counts and logs it. An error goes to the
    // error prompt; after Yes the file is logged and its count left alone,
    // after No the prompt's EAbortInstallation leaves this call.
    void InstallFile(const TFileEntry& entry);

    // Whether a work-list entry at path (in any spelling that compares
    // equal) was logged. Such entries are marked rather than copied into
    // lists.LoggedPaths, which takes the paths of entries made by the caller.
    bool LoggedInWorkList(std::string_view path) const { return marks_.Has(path, EntryPathMarks::kLogged); }

private:
    std::optional<platform::FileInfo> TargetBefore(const std::string& path);
    void PlaceAndCount(TFileEntry& entry);
    void Count(TFileEntry& entry, bool existedBefore);
    // position: the entry's place in the work list, none for one made by
    // the caller.
    void Log(const TFileEntry& entry, std::optional<std::size_t> position);
    std::optional<std::size_t> WorkListPosition(const TFileEntry& entry) const;

    InstallationState& state_;
    platform::Platform& platform_;
    RunUi& ui_;
    LogSink& log_;
    ErrorPrompt& prompt_;
    WorkLists& lists_;
    // The paths this run placed a file at, counted and logged.
    EntryPathMarks marks_;
    ProgressRow* row_ = nullptr;
    package::ScheduledDeletions* deletions_ = nullptr;
    bool countKeyOpen_ = false;
    // The count key's values, read through one opening for the whole phase.
    std::unique_ptr<platform::RegKeyReader> counts_;
    // When the key holds fewer values than there are files, all of them,
    // read at the start and kept up to date with what the phase writes: a
    // call per value instead of one per file.
    std::optional<std::map<std::string, platform::RegValue, AnsiLessText>> countValues_;
    std::optional<std::uint32_t> ReadCount(const std::string& path);
    void WriteCount(const std::string& path, std::uint32_t count);
};

}  // namespace harbex::engine
