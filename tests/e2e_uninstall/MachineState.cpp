#include "MachineState.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

namespace harbex::e2e {
namespace {

#ifndef REG_OPTION_OPEN_LINK
#define REG_OPTION_OPEN_LINK 0x00000008L
#endif

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for negative char values.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// ---------------------------------------------------------------- files

struct FileWalk {
    std::set<std::string> skipped;  // upper-cased folder paths
    MachineState* out;

    void Folder(const std::string& folder) {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return;
        std::vector<std::string> folders;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                (*out)["link " + path] = "";
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // A folder's own date changes with every entry made and
                // removed in it; only its presence counts.
                if (skipped.count(Upper(path))) continue;
                (*out)["folder " + path] = "";
                folders.push_back(path);
            } else {
                const unsigned long long size =
                    (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
                const unsigned long long time =
                    (static_cast<unsigned long long>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                    found.ftLastWriteTime.dwLowDateTime;
                char attributes[16];
                std::snprintf(attributes, sizeof attributes, "%lx", static_cast<unsigned long>(found.dwFileAttributes));
                (*out)["file " + path] =
                    "size " + std::to_string(size) + " time " + std::to_string(time) + " attributes " + attributes;
            }
        } while (FindNextFileA(find, &found));
        FindClose(find);
        for (const auto& sub : folders) Folder(sub);
    }
};

// GetTempPathA ends its result with a backslash, but the paths of the walk have none, so the
// comparison would fail.
std::string Without(std::string path) {
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

void ReadFiles(MachineState& out) {
    FileWalk walk;
    walk.out = &out;
    char temp[MAX_PATH + 1] = {}, windows[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, temp);
    GetWindowsDirectoryA(windows, MAX_PATH);
    char longTemp[MAX_PATH + 1] = {};
    // The temporary path may contain short 8.3 names, while the walk meets the long ones. If it
    // cannot be converted, it is used as given.
    if (GetLongPathNameA(temp, longTemp, MAX_PATH) == 0) lstrcpynA(longTemp, temp, MAX_PATH);
    // Every program's scratch files, the tests' ones included.
    walk.skipped.insert(Upper(Without(longTemp)));
    walk.skipped.insert(Upper(std::string(windows) + "\\Temp"));
    // The system folders as they are, not as a 32-bit program is redirected.
    PVOID redirection = nullptr;
    // The switch applies to the calling thread, so the whole walk must run on it before
    // redirection is restored.
    Wow64DisableWow64FsRedirection(&redirection);
    // The walk records only what it finds inside a folder, so its starting point is entered here.
    out["folder C:"] = "";
    walk.Folder("C:");
    Wow64RevertWow64FsRedirection(redirection);
}

// ------------------------------------------------------------- registry

// Keys Wine rewrites on its own. The hardware description is made anew at
// every start of the prefix; the display devices (adapters, monitors,
// their modes and device interfaces) and the user's session copy of the
// display settings are recorded again, as volatile keys, whenever the
// first program with windows starts after the server did.
const char* const kSkippedKeys[] = {
    "HKLM\\HARDWARE",
    "HKLM\\System\\CurrentControlSet\\Control\\Video",
    "HKLM\\System\\CurrentControlSet\\Control\\DeviceClasses",
    "HKLM\\System\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}",
    "HKLM\\System\\CurrentControlSet\\Control\\Class\\{4D36E96E-E325-11CE-BFC1-08002BE10318}",
    "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\System",
};
// The same below every user's hive.
const char* const kSkippedUserKeys[] = {
    "Software\\Wine\\Temporary System Parameters",
};
// Single values: the number of services started so far.
const char* const kSkippedValues[] = {
    "HKLM\\System\\CurrentControlSet\\Control\\ServiceCurrent\t",
};

// The length is tested first, or the subtraction would wrap around for a short string.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A backslash is escaped too, as \x5c, so a stored "\x0a" and a real line feed print differently.
// Line breaks in the data cannot split a line of the report.
std::string Printable(const BYTE* data, DWORD size, bool stopAtZero) {
    std::string text;
    for (DWORD i = 0; i < size; ++i) {
        const unsigned char c = data[i];
        if (c == 0 && stopAtZero) break;
        if (c >= 32 && c < 127 && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        }
    }
    return text;
}

std::string ShowValue(DWORD type, const BYTE* data, DWORD size) {
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ: {
            // The length counts the terminating zero (or not): the text is what matters.
            DWORD length = size;
            while (length > 0 && data[length - 1] == 0) --length;
            return std::string(type == REG_SZ ? "REG_SZ" : "REG_EXPAND_SZ") + " \"" + Printable(data, length, false) +
                   "\"";
        }
        case REG_DWORD:
            if (size == 4) {
                DWORD v;
                std::memcpy(&v, data, 4);
                return "REG_DWORD " + std::to_string(v);
            }
            break;
        case REG_MULTI_SZ: return "REG_MULTI_SZ \"" + Printable(data, size, false) + "\"";
        default: break;
    }
    std::string hex = "type " + std::to_string(type) + " hex";
    for (DWORD i = 0; i < size; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02x", data[i]);
        hex += (i % 4 == 0 ? " " : "") + std::string(b);
    }
    return hex;
}

struct RegistryWalk {
    MachineState* out;

    // Matching the key itself is enough to leave out its subtree, because Key returns before it
    // opens it.
    static bool Skipped(const std::string& path) {
        const std::string upper = Upper(path);
        for (const char* skipped : kSkippedKeys)
            if (upper == Upper(skipped)) return true;
        if (upper.rfind("HKU\\", 0) == 0)
            for (const char* skipped : kSkippedUserKeys)
                if (EndsWith(upper, "\\" + Upper(skipped))) return true;
        return false;
    }
    // A line is the key's path, a tab and the value's name, so an entry ending in the tab means
    // the unnamed value.
    static bool SkippedValue(const std::string& line) {
        for (const char* skipped : kSkippedValues)
            if (Upper(line) == Upper(skipped)) return true;
        return false;
    }

    void Key(HKEY parent, const std::string& name, const std::string& path) {
        if (Skipped(path)) return;
        HKEY key;
        // Links (CurrentControlSet, the 32-bit view's Classes) are read as
        // the link value itself, not followed: each key is seen once.
        if (RegOpenKeyExA(parent, name.empty() ? nullptr : name.c_str(), REG_OPTION_OPEN_LINK,
                          KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
            (*out)["key " + path] = "(unreadable)";
            return;
        }
        (*out)["key " + path] = "";
        DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxName, &maxData,
                         nullptr, nullptr);
        std::vector<char> nameBuffer(maxName + 2);
        std::vector<BYTE> data(maxData + 2);
        for (DWORD i = 0;; ++i) {
            DWORD nameSize = static_cast<DWORD>(nameBuffer.size()), dataSize = static_cast<DWORD>(data.size()),
                  type = 0;
            LONG status = RegEnumValueA(key, i, nameBuffer.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
            if (status == ERROR_MORE_DATA) {
                nameBuffer.resize(nameBuffer.size() * 2 + 256);
                data.resize(std::max<std::size_t>(data.size() * 2, dataSize + 2));
                --i;
                continue;
            }
            if (status != ERROR_SUCCESS) break;
            const std::string line = path + "\t" + std::string(nameBuffer.data(), nameSize);
            if (!SkippedValue(line)) (*out)["value " + line] = ShowValue(type, data.data(), dataSize);
        }
        std::vector<std::string> children;
        std::vector<char> child(maxSubKey + 2);
        for (DWORD i = 0;; ++i) {
            DWORD size = static_cast<DWORD>(child.size());
            LONG status = RegEnumKeyExA(key, i, child.data(), &size, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_MORE_DATA) {
                child.resize(child.size() * 2 + 256);
                --i;
                continue;
            }
            if (status != ERROR_SUCCESS) break;
            children.emplace_back(child.data(), size);
        }
        for (const auto& c : children) Key(key, c, path + "\\" + c);
        RegCloseKey(key);
    }
};

void ReadRegistry(MachineState& out) {
    RegistryWalk walk{&out};
    // The machine hive and every user's hive (the current user's among
    // them); HKEY_CLASSES_ROOT and HKEY_CURRENT_USER are views of these.
    walk.Key(HKEY_LOCAL_MACHINE, "", "HKLM");
    walk.Key(HKEY_USERS, "", "HKU");
}

}  // namespace

MachineState ReadMachineState() {
    MachineState state;
    ReadFiles(state);
    ReadRegistry(state);
    return state;
}

// Walks both maps side by side, which needs them sorted by entry. With A and B before, B and C
// after, A is removed, B is compared and C is added.
std::vector<StateChange> Compare(const MachineState& before, const MachineState& after) {
    std::vector<StateChange> changes;
    auto b = before.begin();
    auto a = after.begin();
    while (b != before.end() || a != after.end()) {
        // The smaller entry is the one the other map lacks; an exhausted map counts as having only
        // larger ones.
        if (a == after.end() || (b != before.end() && b->first < a->first)) {
            changes.push_back({b->first, b->second, "", false, true});
            ++b;
        } else if (b == before.end() || a->first < b->first) {
            changes.push_back({a->first, "", a->second, true, false});
            ++a;
        } else {
            if (a->second != b->second) changes.push_back({a->first, b->second, a->second, false, false});
            ++a;
            ++b;
        }
    }
    return changes;
}

std::string Describe(const std::vector<StateChange>& changes) {
    std::string text;
    std::size_t shown = 0;
    for (const auto& c : changes) {
        // At most 400 changes are written out: 450 give 400 lines and "... and 50 more".
        if (++shown > 400) {
            text += "... and " + std::to_string(changes.size() - 400) + " more\n";
            break;
        }
        // Folders, links and readable keys have an empty description and print as the entry alone.
        if (c.added) text += "+ " + c.entry + (c.after.empty() ? "" : ": " + c.after) + "\n";
        else if (c.removed) text += "- " + c.entry + (c.before.empty() ? "" : ": " + c.before) + "\n";
        else text += "~ " + c.entry + ": " + c.before + " -> " + c.after + "\n";
    }
    return text;
}

}  // namespace harbex::e2e
