#include "package/extraction/ScheduledDeletions.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "common/ZeroSeparated.h"
#include "package/extraction/ScheduleAtRestart.h"

namespace harbex::package {

namespace {

// A "Rename" line that deletes its value's file at restart: "NUL=path".
constexpr std::string_view kDeleteKey = "NUL=";

std::optional<std::string_view> DeletedBy(std::string_view line) {
    if (line.size() <= kDeleteKey.size() || !AnsiSameText(line.substr(0, kDeleteKey.size()), kDeleteKey))
        return std::nullopt;
    return line.substr(kDeleteKey.size());
}

// Whether an entry names the file: in its own spelling or its short form.
// The short form costs a lookup of the whole path, so it is asked for only
// when an entry lies in the file's folder under a name that is not the
// file's own but could be a short one.
class Spellings {
public:
    Spellings(platform::FileSystem& files, const std::string& path, const std::string& shortFolder)
        : files_(files), path_(path), folder_(FolderPart(path)), name_(FileNamePart(path)), shortFolder_(shortFolder) {}

    bool operator()(std::string_view entry) const {
        const std::string folder = FolderPart(entry);
        if (!AnsiSameText(folder, folder_) && !AnsiSameText(folder, shortFolder_)) return false;
        const std::string name = FileNamePart(entry);
        if (AnsiSameText(name, name_)) return true;
        if (name.find('~') == std::string::npos) return false;
        if (!shortPath_) shortPath_ = files_.ShortPath(path_);
        return AnsiSameText(entry, *shortPath_);
    }

private:
    platform::FileSystem& files_;
    const std::string& path_;
    std::string folder_, name_;
    const std::string& shortFolder_;
    mutable std::optional<std::string> shortPath_;
};

}  // namespace

ScheduledDeletions::ScheduledDeletions(ExtractionContext& context) : context_(context) {
    delayed_ = context.Restart.PendingDeletions();
    if (context.WininitPath.empty()) return;
    for (const auto& line : SplitAtZeros(ReadRenameSection(context)))
        if (auto deleted = DeletedBy(line)) wininit_.emplace_back(*deleted);
}

bool ScheduledDeletions::Keep(const std::string& path) {
    if (delayed_.empty() && wininit_.empty()) return false;
    const std::string folder = FolderPart(path);
    auto known = shortFolders_.find(folder);
    if (known == shortFolders_.end()) known = shortFolders_.emplace(folder, context_.Files.ShortPath(folder)).first;
    const Spellings names(context_.Files, path, known->second);

    std::vector<std::string> cancelled;
    std::copy_if(delayed_.begin(), delayed_.end(), std::back_inserter(cancelled), names);
    const bool pending = !cancelled.empty() || std::any_of(wininit_.begin(), wininit_.end(), names);
    if (!cancelled.empty() && context_.Restart.CancelDeletions(cancelled))
        delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), names), delayed_.end());

    if (std::none_of(wininit_.begin(), wininit_.end(), names)) return pending;
    // The section is read again and written back without the file's lines:
    // whatever else it holds stays as it is.
    std::string kept;
    for (const auto& line : SplitAtZeros(ReadRenameSection(context_))) {
        auto deleted = DeletedBy(line);
        if (deleted && names(*deleted)) continue;
        if (!kept.empty()) kept += '\0';
        kept += line;
    }
    if (WriteRenameSection(context_, kept))
        wininit_.erase(std::remove_if(wininit_.begin(), wininit_.end(), names), wininit_.end());
    return pending;
}

}  // namespace harbex::package
