/*
 * Cuts and rebuilds paths purely as text, with NameStart and ExtensionStart finding the cut
 * points. FolderPart and FileNamePart cut at the same index, so their results joined together give
 * the path back.
 */
#include "common/Paths.h"

namespace harbex {
namespace {

// Index just past the last separator (0 when there is none).
std::size_t NameStart(std::string_view path) {
    auto pos = path.find_last_of("\\:");
    return pos == std::string_view::npos ? 0 : pos + 1;
}

// Index of the extension's dot, or npos.
std::size_t ExtensionStart(std::string_view path) {
    // Looking for the dot and the separators together keeps a dot in a folder name from counting:
    // in "C:\a.b\c" the search stops at the last backslash, so there is no extension.
    auto dot = path.find_last_of(".\\:");
    if (dot == std::string_view::npos || path[dot] != '.') return std::string_view::npos;
    return dot;
}

}  // namespace

std::string FolderPart(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string FileNamePart(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string ExtensionPart(std::string_view path) {
    auto dot = ExtensionStart(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ChangeExtension(std::string_view path, std::string_view extension) {
    auto dot = ExtensionStart(path);
    std::string result(path.substr(0, dot == std::string_view::npos ? path.size() : dot));
    result += extension;
    return result;
}

std::string StripTrailingBackslash(std::string_view path) {
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    return std::string(path);
}

std::string IncludeTrailingBackslash(std::string_view path) {
    std::string result(path);
    if (result.empty() || result.back() != '\\') result.push_back('\\');
    return result;
}

std::string CollapseSeparators(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Only the second character of a path that starts with a backslash is exempt, so three
        // leading backslashes still come down to two.
        const bool unc = i == 1 && path[0] == '\\';
        if (path[i] == '\\' && !out.empty() && out.back() == '\\' && !unc) continue;
        out += path[i];
    }
    return out;
}

}  // namespace harbex
