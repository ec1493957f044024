#include "package/ScheduledDeletions.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "common/AnsiCase.h"
#include "common/ZeroSeparated.h"
#include "package/ScheduleAtRestart.h"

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
struct Spellings {
    const std::string& path;
    std::string shortPath;
    bool operator()(std::string_view entry) const { return AnsiSameText(entry, path) || AnsiSameText(entry, shortPath); }
};

}  // namespace

ScheduledDeletions::ScheduledDeletions(ExtractionContext& context) : context_(context) {
    delayed_ = context.Restart.PendingDeletions();
    if (context.WininitPath.empty()) return;
    for (const auto& line : SplitAtZeros(ReadRenameSection(context)))
        if (auto deleted = DeletedBy(line)) wininit_.emplace_back(*deleted);
}

void ScheduledDeletions::Keep(const std::string& path) {
    if (delayed_.empty() && wininit_.empty()) return;
    const Spellings names{path, context_.Files.ShortPath(path)};

    std::vector<std::string> cancelled;
    std::copy_if(delayed_.begin(), delayed_.end(), std::back_inserter(cancelled), names);
    if (!cancelled.empty() && context_.Restart.CancelDeletions(cancelled))
        delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), names), delayed_.end());

    if (std::none_of(wininit_.begin(), wininit_.end(), names)) return;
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
}

}  // namespace harbex::package
