/*
 * Cuts Windows paths into folder, name, extension and root by their text alone, without asking the
 * file system. The folder and name parts are cut at the same index, so joined they give the path
 * back. ParentFolder builds on the root length and the folder cut to climb one level per call.
 * Only backslash and colon separate parts; a forward slash is an ordinary character.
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
    // Searching for the dot and the separators together keeps a dot in a folder name from
    // counting: in "C:\v1.2\app" the last hit is a backslash, so there is no extension.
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

// The new extension is appended as given, so it must bring its own dot: "a.txt" with "log" becomes
// "alog".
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

namespace {

// The end of "server\share" from start, or of the text.
std::size_t ShareEnd(std::string_view path, std::size_t start) {
    // In "\\srv\share\dir" with start 2, the backslashes found are at 5 and 11, and 11 is the
    // result. Without a share the whole text counts as root.
    const auto server = path.find('\\', start);
    if (server == std::string_view::npos) return path.size();
    const auto share = path.find('\\', server + 1);
    return share == std::string_view::npos ? path.size() : share;
}

}  // namespace

bool IsDeviceName(std::string_view name) {
    // Cutting at the first dot makes "nul.tar.gz" a device too. The name must be a single path
    // part, since a folder before it would prevent the match.
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

std::size_t RootLength(std::string_view path) {
    const auto drive = [&](std::size_t at) {
        return path.size() >= at + 2 && path[at + 1] == ':' ? at + 2 : std::string_view::npos;
    };
    // These prefixes must be tested before the plain network form, which would end the root of
    // "\\?\UNC\srv\share" after "UNC".
    if (path.substr(0, 4) == "\\\\?\\" || path.substr(0, 4) == "\\\\.\\") {
        if (path.size() >= 8 && (path.substr(4, 4) == "UNC\\" || path.substr(4, 4) == "unc\\"))
            return ShareEnd(path, 8);
        const auto end = drive(4);
        if (end != std::string_view::npos) return end;
        // A volume or a device: "\\?\Volume{...}", "\\.\COM1".
        const auto name = path.find('\\', 4);
        return name == std::string_view::npos ? path.size() : name;
    }
    if (path.substr(0, 2) == "\\\\") return ShareEnd(path, 2);
    const auto end = drive(0);
    return end != std::string_view::npos ? end : 0;
}

std::string ParentFolder(std::string_view path) {
    const std::string folder = StripTrailingBackslash(path);
    const std::size_t root = RootLength(folder);
    if (folder.size() <= root) return std::string();
    std::string parent = StripTrailingBackslash(FolderPart(folder));
    // A folder such as "x\y:" comes back whole from FolderPart because it ends in a colon.
    // Returning it would keep a caller's walk upwards on the same path forever.
    if (parent.size() >= folder.size() || parent.size() < root) return std::string();
    return parent;
}

std::string CollapseSeparators(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const bool unc = i == 1 && path[0] == '\\';
        if (path[i] == '\\' && !out.empty() && out.back() == '\\' && !unc) continue;
        out += path[i];
    }
    return out;
}

}  // namespace harbex
