#include "platform/fake/FileStore.h"

#include "common/AnsiCase.h"

#include <vector>

namespace harbex::platform::fake {

std::optional<std::string> FileStore::Normalise(const std::string& path, std::string* spelled) {
    std::string p = path;
    for (char& c : p)
        if (c == '/') c = '\\';
    // "\\?\" hands the path to the file system as it stands: no "." or
    // ".." and no trailing dots taken away.
    const bool literal = p.compare(0, 4, "\\\\?\\") == 0;
    if (literal) p.erase(0, 4);
    if (p.size() < 2 || p[1] != ':') return std::nullopt;
    const char letter = AnsiUpperChar(p[0]);
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    if (p.size() > 2 && p[2] != '\\') return std::nullopt;  // "C:dir" is relative to a drive's current folder

    std::vector<std::string> parts;
    std::size_t start = 3;
    while (start < p.size()) {
        std::size_t end = p.find('\\', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        // The system drops the dots and blanks a name ends with.
        if (!literal && part != "." && part != "..")
            while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
        if (literal && (part == "." || part == "..")) return std::nullopt;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result(1, letter);
    result += ':';
    for (const auto& part : parts) result += "\\" + part;
    if (spelled) *spelled = result;
    return AnsiUpperCase(result);
}

std::string FileStore::ParentKey(const std::string& key) {
    auto pos = key.rfind('\\');
    return pos == std::string::npos ? std::string() : key.substr(0, pos);
}

FileNode* FileStore::Find(const std::string& key) {
    auto it = nodes.find(key);
    return it == nodes.end() ? nullptr : it->second.get();
}

std::string FileStore::SpellNew(const std::string& key, const std::string& spelled) {
    const std::string parent = ParentKey(key);
    if (parent.empty()) return key;
    FileNode* p = Find(parent);
    // With a parent stored as "C:\Dir", a new "c:\dir\New.txt" is spelled "C:\Dir\New.txt". The
    // last part keeps its leading backslash.
    return (p ? p->path : parent) + spelled.substr(spelled.rfind('\\'));
}

bool FileStore::DriveExists(const std::string& key) const { return !key.empty() && drives.count(key[0]) != 0; }

std::uint64_t FileStore::UsedBytes(char drive) const {
    std::uint64_t used = 0;
    for (const auto& [key, node] : nodes)
        if (key[0] == drive && !node->directory) used += node->content.size();
    return used;
}

bool FileStore::IsHeld(const std::string& key) const {
    return heldOpen.count(key) != 0 || libraryHolds.count(key) != 0 || pins.count(key) != 0;
}

bool FileStore::IsHeldAgainstReading(const std::string& key) const {
    auto it = heldOpen.find(key);
    // A loaded library does not block reading, and neither does a holder whose value is true.
    return it != heldOpen.end() && !it->second;
}

bool FileStore::IsDenied(const std::string& key) const {
    // The match must end at a separator: "C:\DIR" covers itself and "C:\DIR\A", but not
    // "C:\DIRECTORY".
    for (const auto& d : denied)
        if (key.compare(0, d.size(), d) == 0 && (key.size() == d.size() || key[d.size()] == '\\')) return true;
    return false;
}

bool FileStore::IsBusy(const std::string& key) {
    if (IsHeld(key) || IsDenied(key)) return true;
    FileNode* node = Find(key);
    // A path without an entry is busy only when it is held or denied.
    return node && node->writers > 0;
}

}  // namespace harbex::platform::fake
