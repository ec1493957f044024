// Removing the product's files: shared counts, files in use, and the
// folders that removing them leaves empty.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/AnsiCase.h"
#include "common/SortedTextList.h"
#include "platform/Platform.h"

namespace harbex::uninstall {

inline constexpr const char* kSharedDllsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

enum class FileOutcome {
    Removed,    // gone (or it was not there)
    Scheduled,  // deleted at the next restart
    Kept,       // another product still counts it
    Failed,     // still there and not scheduled either
    // A folder on its way is a link (or junction): left alone, as what it
    // reaches is not the product's folder.
    BehindLink,
};

class FileRemover {
public:
    // Folders that are never removed, even when empty: the computer's
    // well-known folders and the log's shared ones; drive roots never are.
    // Below the kept folders and the log's own folders, no folder on a
    // file's way may be a link.
    FileRemover(platform::Platform& platform, const std::vector<std::string>& keepFolders,
                const std::vector<std::string>& logFolders);

    // The first link between the nearest kept or logged folder and path;
    // empty when there is none.
    std::string LinkOnTheWay(const std::string& path);

    // A file with a count in the shared list is counted down and removed
    // only when its count reaches zero; a file without one is removed.
    FileOutcome RemoveCounted(const std::string& path);
    // Reads the shared counts at once, when the list holds fewer values than
    // files (one call per value instead of a key opened, read and closed per
    // file); RemoveCounted then asks the registry only to change a count.
    void ReadCounts(std::size_t files);
    // Deletes the file and the folders that became empty; a file in use is
    // deleted at restart, on the 9x family through WININIT.INI.
    FileOutcome Remove(const std::string& path);
    // Removes the folders the last files left empty (see FolderEmptied),
    // then asks for the folders of files deleted at restart to go after
    // them (the delayed move removes a folder only when it is empty by then).
    void ScheduleFolders();
    // The folders the files removed so far left empty go now.
    void RemoveFoldersLeft();

private:
    FileOutcome RemoveChecked(const std::string& path);  // no link on its way
    void FolderEmptied(const std::string& folder);
    void RemoveEmptyFolders(const std::string& folder);
    bool IsKept(const std::string& folder) const;
    std::optional<std::uint32_t> ReadCount(const std::string& path);
    bool WriteCount(const std::string& path, std::uint32_t count);

    platform::Platform& platform_;
    SortedTextList keep_;
    SortedTextList trusted_;
    std::string wininitPath_;
    // The shared counts as this run left them, when they were read at once.
    std::optional<std::map<std::string, platform::RegValue, AnsiLessText>> counts_;
    std::vector<std::string> scheduledFolders_;
    std::string emptiedFolder_;  // where the last file removed was
};

}  // namespace harbex::uninstall
