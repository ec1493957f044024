#include "package/extraction/ExtractionFolders.h"

#include <cctype>
#include <vector>

#include "common/Errors.h"
#include "package/extraction/ExtractionMessages.h"
#include "common/Paths.h"

namespace harbex::package {

namespace {

// "C:\..." or "\\server\share\...". Anything else would be made relative to
// whatever folder the program happens to run in: a placeholder that nothing
// resolved ("%TOOLS%\Bin") is such a path.
bool IsAbsolutePath(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return path.size() == 2 || path[2] == '\\';
    return path.size() > 2 && path[0] == '\\' && path[1] == '\\';
}

}  // namespace

bool ForceFolder(platform::FileSystem& files, const std::string& path, std::vector<std::string>* created) {
    if (!IsAbsolutePath(path)) return false;
    // Walk up to the first folder that exists (or cannot be taken apart),
    // then create the missing ones top down. A loop rather than recursion,
    // so that a path of thousands of backslashes cannot exhaust the stack.
    std::vector<std::string> missing;
    std::string current = StripTrailingBackslash(path);
    while (current.size() >= 3 && !files.DirectoryExists(current)) {
        std::string parent = FolderPart(current);
        if (parent == current) break;
        missing.push_back(current);
        current = StripTrailingBackslash(parent);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!files.CreateDirectory(*it)) return false;
        if (created) created->push_back(*it);
    }
    return true;
}

void MakeFolder(ExtractionContext& context, const std::string& path) {
    const std::string folder = StripTrailingBackslash(path);
    if (context.FoldersMade.count(folder)) return;
    bool made = false;
    std::vector<std::string> created;
    try {
        made = ForceFolder(context.Files, path, &created);
    } catch (const EAbort&) {
        throw;
    } catch (const EHarbex& e) {
        throw EHarbex(FolderErrorMessage(context, path, &e.Message()));
    }
    if (!made) throw EHarbex(FolderErrorMessage(context, path, nullptr));
    context.FoldersMade.insert(folder);
    context.FoldersCreated.insert(created.begin(), created.end());
}

void RemoveEmptyFolders(platform::FileSystem& files, const std::string& folder) {
    std::string current = folder;
    while (!current.empty() && current.back() == '\\') {
        std::string stripped = StripTrailingBackslash(current);
        // A drive's root ("C:\", or "\" alone) is never removed.
        if (stripped.empty() || stripped.back() == ':') return;
        if (!files.RemoveDirectory(stripped)) return;
        current = FolderPart(stripped);
    }
}

}  // namespace harbex::package
