#include "package/extraction/ScheduleAtRestart.h"

#include "common/Errors.h"
#include "package/extraction/ExtractionMessages.h"
#include "common/Paths.h"
#include "package/extraction/ExtractionFolders.h"

namespace harbex::package {

namespace {

constexpr const char* kRenameSection = "Rename";
constexpr const char* kReplacementPrefix = "hbx";

}  // namespace

std::string ReadRenameSection(ExtractionContext& context) {
    std::string section = context.Restart.ReadSection(context.WininitPath, kRenameSection, kRenameSectionBuffer);
    while (!section.empty() && section.back() == '\0') section.pop_back();
    return section;
}

bool WriteRenameSection(ExtractionContext& context, const std::string& lines) {
    return context.Restart.WriteSection(context.WininitPath, kRenameSection, lines);
}

std::string CreateReplacementFile(ExtractionContext& context, const std::string& target) {
    auto created = context.Files.CreateTempFile(FolderPart(target), kReplacementPrefix);
    if (!created) throw EHarbex(WriteErrorMessage(context, target), ErrorKind::InOut);
    return *created;
}

void ScheduleReplacement(ExtractionContext& context, const std::string& replacement, const std::string& target) {
    std::string shortReplacement = context.Files.ShortPath(replacement);
    std::string shortTarget = context.Files.ShortPath(target);
    bool scheduled = context.Restart.MoveAtRestart(shortReplacement, shortTarget) ||
                     (!context.WininitPath.empty() &&
                      context.Restart.WriteString(context.WininitPath, kRenameSection, shortTarget, shortReplacement));
    if (!scheduled) {
        context.Files.DeleteFile(replacement);
        throw EHarbex(WriteErrorMessage(context, target), ErrorKind::InOut);
    }
    context.SetRestartNeeded();
}

std::string ScheduleReplace(ExtractionContext& context, const std::string& target) {
    std::string replacement = CreateReplacementFile(context, target);
    ScheduleReplacement(context, replacement, target);
    return replacement;
}

bool DeleteOrSchedule(ExtractionContext& context, const std::string& path) {
    auto info = context.Files.Query(path);
    if (!info || info->directory) return true;
    if (context.Files.DeleteFile(path)) {
        RemoveEmptyFolders(context.Files, FolderPart(path));
        return true;
    }
    std::string shortPath = context.Files.ShortPath(path);
    if (context.Restart.MoveAtRestart(shortPath, "")) return true;
    if (context.WininitPath.empty()) return false;

    std::string section = ReadRenameSection(context);
    if (section.empty()) return context.Restart.WriteString(context.WininitPath, kRenameSection, "NUL", shortPath);
    // The profile API's key writer would replace an earlier "NUL" entry, so
    // the line goes after the last entry and the whole section is written
    // back: but only when it still fits the buffer with its two closing
    // zero bytes. A section cut short by the buffer never fits, so no entry
    // of it is ever lost.
    std::string extended = section + '\0' + "NUL=" + shortPath;
    if (extended.size() + 2 > kRenameSectionBuffer) return false;
    return WriteRenameSection(context, extended);
}

}  // namespace harbex::package
