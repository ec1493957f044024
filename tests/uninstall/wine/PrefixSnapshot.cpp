/*
 * Turns the chosen parts of a machine into text lines and compares two such lists. Snapshot
 * gathers one line for each file, folder, key and value it finds, using the recursive helpers for
 * whole trees, and sorts the result. Whatever is absent gives no line, so a removal shows up as a
 * missing line and not as an error. Difference then takes two of these lists. Of a file only path
 * and size are recorded, so a change of content that keeps the size goes unnoticed.
 */
#include "PrefixSnapshot.h"

#include <algorithm>
#include <set>

namespace harbex::uninstall::testing {

using platform::RegRoot;

namespace {

std::string RootName(RegRoot root) {
    switch (root) {
        case RegRoot::ClassesRoot: return "HKCR";
        case RegRoot::CurrentUser: return "HKCU";
        case RegRoot::LocalMachine: return "HKLM";
        default: return "HKU";
    }
}

// Gives the type's number, a colon and the bytes, so values with equal data but different types
// differ. Bytes 65 and 0 appear as "A\x0".
std::string Shown(const platform::RegValue& value) {
    std::string text = std::to_string(static_cast<unsigned>(value.type)) + ":";
    // Unsigned, so that bytes above 127 do not turn negative.
    for (unsigned char c : value.data) {
        if (c >= 32 && c < 127) text += static_cast<char>(c);
        else text += "\\x" + std::to_string(c);
    }
    return text;
}

void Folder(platform::FileSystem& files, const std::string& folder, std::vector<std::string>& out) {
    for (const auto& name : files.List(folder)) {
        const std::string path = folder + "\\" + name;
        auto info = files.Query(path);
        // A name that can no longer be queried is skipped.
        if (!info) continue;
        // A folder is marked by a trailing backslash and has no size.
        out.push_back("file " + path + (info->directory ? "\\" : " size " + std::to_string(info->size)));
        if (info->directory) Folder(files, path, out);
    }
}

void Key(platform::Registry& reg, RegRoot root, const std::string& key, std::vector<std::string>& out) {
    if (!reg.KeyExists(root, key)) return;
    out.push_back("key " + RootName(root) + "\\" + key);
    for (const auto& name : reg.ValueNames(root, key))
        if (auto value = reg.ReadValue(root, key, name))
            out.push_back("value " + RootName(root) + "\\" + key + "\t" + name + "=" + Shown(*value));
    for (const auto& sub : reg.SubKeys(root, key)) Key(reg, root, key + "\\" + sub, out);
}

}  // namespace

std::vector<std::string> Snapshot(platform::Platform& platform, const SnapshotScope& scope) {
    std::vector<std::string> out;
    for (const auto& folder : scope.folders) {
        if (platform.Files().DirectoryExists(folder)) out.push_back("file " + folder + "\\");
        Folder(platform.Files(), folder, out);
    }
    for (const auto& file : scope.files)
        if (auto info = platform.Files().Query(file))
            out.push_back("file " + file + " size " + std::to_string(info->size));
    for (const auto& [root, key] : scope.keys) Key(platform.Reg(), root, key, out);
    for (const auto& [root, line] : scope.values) {
        // Each line must contain the tab that parts key from name.
        const auto tab = line.find('\t');
        if (auto value = platform.Reg().ReadValue(root, line.substr(0, tab), line.substr(tab + 1)))
            out.push_back("value " + RootName(root) + "\\" + line + "=" + Shown(*value));
    }
    // Makes the result independent of the order in which the system lists names.
    std::sort(out.begin(), out.end());
    return out;
}

// Empty when both hold the same lines; order and repeats do not count. A file growing from 10 to
// 12 bytes gives a "-" line with the old size and a "+" line with the new one.
std::string Difference(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::set<std::string> a(before.begin(), before.end()), b(after.begin(), after.end());
    std::string text;
    for (const auto& line : a)
        if (!b.count(line)) text += "- " + line + "\n";
    for (const auto& line : b)
        if (!a.count(line)) text += "+ " + line + "\n";
    return text;
}

}  // namespace harbex::uninstall::testing
