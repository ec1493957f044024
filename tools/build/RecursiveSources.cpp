/*
 * Replaces each source with a "**" part by the files found on disk below it, and grows package
 * folders that mirror the tree. ExpandRecursiveSources sends every component's folders to
 * Expander::Folder, which rebuilds the file list and leaves the tree sources to Tree. Tree checks
 * the form of the source, scans, sorts, and files each find under the matching subfolder. A
 * mistake is reported at the source's place and the remaining sources are still expanded.
 */
#include "tools/build/RecursiveSources.h"

#include <algorithm>
#include <filesystem>

#include "common/AnsiCase.h"
#include "tools/build/InputFiles.h"

namespace harbex::build {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Parts(const std::string& source) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : source) {
        if (c == '/') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Finds the subfolder by name in any case or adds it, so "Docs" and "docs" share one folder under
// the first spelling. The reference holds only until the same parent gains another folder, as the
// vector may then move its elements.
ProjectFolder& Subfolder(ProjectFolder& folder, const std::string& name, const Where& where) {
    const std::string key = AnsiUpperCase(name);
    for (ProjectFolder& child : folder.folders)
        if (AnsiUpperCase(child.name) == key) return child;
    ProjectFolder child;
    child.name = name;
    child.where = where;
    folder.folders.push_back(std::move(child));
    return folder.folders.back();
}

class Expander {
public:
    Expander(const Project& project, Diagnostics& d) : p_(project), d_(d) {}

    void Folder(ProjectFolder& folder) {
        // Tree appends here and not to folder.files, which the loop is still walking. Finds thus
        // take the place of their source among the plain files. The subfolders are visited only
        // afterwards, when Tree can no longer add to them.
        std::vector<ProjectFile> files;
        files.reserve(folder.files.size());
        for (ProjectFile& file : folder.files) {
            if (file.literal || !IsRecursiveSource(file.source.text)) files.push_back(std::move(file));
            else Tree(file, folder, files);
        }
        folder.files = std::move(files);
        // The subfolders added above hold plain sources only.
        for (ProjectFolder& child : folder.folders) Folder(child);
    }

private:
    // "top/**" or "top/**/pattern": no wildcard above the tree, one name
    // pattern at most below it.
    void Tree(const ProjectFile& file, ProjectFolder& folder, std::vector<ProjectFile>& here) {
        const std::string& source = file.source.text;
        const auto parts = Parts(source);
        const auto star = std::find(parts.begin(), parts.end(), "**");
        std::string top, pattern = "*";
        for (auto it = parts.begin(); it != star; ++it) top += (top.empty() ? "" : "/") + *it;
        const std::size_t below = static_cast<std::size_t>(parts.end() - star) - 1;
        if (top.find_first_of("*?") != std::string::npos || below > 1 ||
            (below == 1 && (star[1].empty() || star[1].find("**") != std::string::npos))) {
            d_.Error(file.source.where, "\"" + source + "\": a tree is written \"folder/**\" or \"folder/**/pattern\"");
            return;
        }
        if (below == 1) pattern = star[1];
        // One installed name cannot serve the many files that a tree may yield.
        if (!file.name.empty()) {
            d_.Error(file.source.where, "a file with its own name needs a source that names one file");
            return;
        }
        // A source that begins with "**" has no top and covers the project's own folder.
        const fs::path root = top.empty() ? p_.baseDir : p_.baseDir / fs::u8path(top);
        std::error_code ec;
        if (!fs::is_directory(root, ec)) {
            d_.Error(file.source.where, "\"" + source + "\": folder not found: \"" + (top.empty() ? "." : top) + "\"");
            return;
        }
        std::vector<fs::path> found;  // relative to root
        // Links to folders are not followed: a loop would never end.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && MatchesPattern(it->path().filename().u8string(), pattern))
                found.push_back(it->path().lexically_relative(root));
        if (ec) {
            d_.Error(file.source.where, "\"" + source + "\": cannot read the folder tree: " + ec.message());
            return;
        }
        if (found.empty()) {
            d_.Error(file.source.where, "\"" + source + "\" matches no file");
            return;
        }
        // Directory iteration has no specified order; sorting makes the result the same on every
        // run.
        std::sort(found.begin(), found.end());
        for (const fs::path& relative : found) {
            ProjectFolder* target = &folder;
            bool named = true;
            for (const fs::path& part : relative.parent_path()) {
                auto name =
                    PackageText(part.u8string(), file.source.where, d_, "the folder name \"" + part.u8string() + "\"");
                if (!name) {
                    named = false;
                    break;
                }
                target = &Subfolder(*target, *name, file.source.where);
            }
            // A folder name that cannot be turned into package text drops this file alone, and the
            // loop goes on with the next.
            if (!named) continue;
            // The copy carries the mode and the other options of the tree source over to each
            // file.
            ProjectFile one = file;
            one.source.text = ((top.empty() ? fs::path() : fs::u8path(top)) / relative).generic_u8string();
            // A found name may itself hold pattern characters where the file system allows them;
            // the flag makes later steps take it as one path.
            one.literal = true;
            (target == &folder ? here : target->files).push_back(std::move(one));
        }
    }

    const Project& p_;
    Diagnostics& d_;
};

}  // namespace

bool IsRecursiveSource(const std::string& source) {
    const auto parts = Parts(source);
    return std::find(parts.begin(), parts.end(), "**") != parts.end();
}

void ExpandRecursiveSources(Project& project, Diagnostics& diagnostics) {
    Expander expander(project, diagnostics);
    for (ProjectComponent& component : project.components)
        for (ProjectFolder& folder : component.folders) expander.Folder(folder);
}

}  // namespace harbex::build
