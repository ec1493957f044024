/*
 * Decides from the text alone whether a logged file path or registry line may be acted on; the
 * registry is not read here. ParseRegistryLine splits a line at its tab, takes the root and view
 * off the key, checks each part of the key and refuses a whole-key line that would take a
 * protected key with it. That last test builds on IsProtectedKey, which holds a key against a list
 * of exact keys and a set of trees guarded down to a depth.
 */
#include "tools/uninstall/LogEntryChecks.h"

#include <array>

#include "common/AnsiCase.h"

namespace harbex::uninstall {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsNameCharacter(char c) {
    // Without the cast, bytes above 127 would be negative where char is signed, and would be
    // refused as control characters.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32) return false;
    switch (c) {
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
        case ':': return false;
        default: return true;
    }
}

// Key paths below their root, compared ignoring case.
constexpr std::array<const char*, 19> kProtectedKeys = {
    "Software\\Microsoft",
    "Software\\Microsoft\\Windows",
    "Software\\Microsoft\\Windows\\CurrentVersion",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies",
    "Software\\Classes",
    "Software\\Classes\\CLSID",
    "Software\\Classes\\Interface",
    "Software\\Classes\\TypeLib",
    "Software\\Classes\\AppID",
    "Software\\Classes\\*",
    "Software\\Classes\\Directory",
    "Software\\Classes\\Folder",
    "Software\\Wow6432Node",
};

// Keys whose every key down to a depth is the system's: the control sets
// with their Services, Control and Enum keys; the keys of Windows NT's
// CurrentVersion (Winlogon, Fonts, ...) and the lists they hold (Winlogon's
// Notify, ...); the policies of each vendor. A product's own key may start below that depth.
struct ProtectedTree {
    const char* key;
    // Counted from the tree's own key: with 1, "Software\Policies\Vendor" is protected and a key
    // below it is not.
    int levelsBelow;
};
constexpr std::array<ProtectedTree, 3> kProtectedTrees = {{
    {"System", 2},
    {"Software\\Microsoft\\Windows NT\\CurrentVersion", 2},
    {"Software\\Policies", 1},
}};

// Counts the parts of a key, so "System" is 1 and "System\Select" is 2.
int Depth(std::string_view key) {
    int depth = 1;
    for (char c : key) depth += c == '\\' ? 1 : 0;
    return depth;
}

// The match must end at a whole part: "Software\Microsoft" is a prefix of
// "Software\Microsoft\Windows" but not of "Software\MicrosoftTools".
bool StartsWithKey(std::string_view key, std::string_view prefix) {
    if (key.size() < prefix.size()) return false;
    if (!AnsiSameText(key.substr(0, prefix.size()), prefix)) return false;
    return key.size() == prefix.size() || key[prefix.size()] == '\\';
}

}  // namespace

bool IsAbsoluteFilePath(std::string_view path) {
    // The shortest path that can pass has four characters, such as "C:\a".
    if (path.size() < 4) return false;
    const char drive = AnsiUpperChar(path[0]);
    if (drive < 'A' || drive > 'Z' || path[1] != ':' || !IsSeparator(path[2])) return false;
    std::size_t start = 3;
    while (true) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) {
            if (!IsNameCharacter(path[end])) return false;
            ++end;
        }
        std::string_view name = path.substr(start, end - start);
        // An empty name comes from a doubled separator or one at the end: for "C:\a\" the last
        // round starts at the path's size and finds nothing.
        if (name.empty() || name == "." || name == "..") return false;
        // Trailing dots and blanks are dropped by the system, so "..." or
        // ".. " would still climb.
        if (name.find_first_not_of(". ") == std::string_view::npos) return false;
        if (end == path.size()) return true;
        start = end + 1;
    }
}

std::optional<RegistryLine> ParseRegistryLine(const std::string& line) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) return std::nullopt;
    std::string_view path(line.data(), tab);
    std::string_view value(line.data() + tab + 1, line.size() - tab - 1);
    RegistryLine parsed;
    parsed.Text = line;
    std::string_view rest;
    // The 64-bit view's mark follows the root's name (engine/InstallPlaces.h).
    if (StartsWithKey(path, "HKEY_CURRENT_USER64") && path.size() > 20) {
        parsed.Root = platform::RegRoot::CurrentUser;
        parsed.View64 = true;
        // The mark makes the root's name 19 characters long, so 20 also skips the "\" that
        // StartsWithKey found after it. The size test above leaves at least one character of key.
        // The other branches cut in the same way.
        rest = path.substr(20);
    } else if (StartsWithKey(path, "HKEY_LOCAL_MACHINE64") && path.size() > 21) {
        parsed.Root = platform::RegRoot::LocalMachine;
        parsed.View64 = true;
        rest = path.substr(21);
    } else if (StartsWithKey(path, "HKEY_CURRENT_USER") && path.size() > 18) {
        parsed.Root = platform::RegRoot::CurrentUser;
        rest = path.substr(18);
    } else if (StartsWithKey(path, "HKEY_LOCAL_MACHINE") && path.size() > 19) {
        parsed.Root = platform::RegRoot::LocalMachine;
        rest = path.substr(19);
    } else {
        return std::nullopt;
    }
    // Every part of the key must be a name: no empty parts, no trailing "\".
    std::size_t start = 0;
    while (true) {
        const auto end = rest.find('\\', start);
        // The last part has no "\" after it, so npos is passed on as the length and takes the rest
        // of the key.
        if (!IsSingleKeyName(rest.substr(start, end == std::string_view::npos ? end : end - start)))
            return std::nullopt;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    parsed.Key = std::string(rest);
    // A line has exactly one tab; a second one would otherwise end up in the value's name.
    if (value.empty() || value.find('\t') != std::string_view::npos) return std::nullopt;
    if (value == "*") {
        // Only whole keys are held against the protected ones. A line that names a single value
        // below a key such as "Run" passes, as just that value is at stake.
        if (ContainsProtectedKey(parsed.Key)) return std::nullopt;
        parsed.WholeKey = true;
    } else {
        parsed.ValueName = value == "(Default)" ? std::string() : std::string(value);
    }
    return parsed;
}

bool IsProtectedKey(std::string_view key) {
    // First-level keys are protected whatever their name, and so is an empty key.
    if (key.find('\\') == std::string_view::npos) return true;
    for (const char* protectedKey : kProtectedKeys)
        if (AnsiSameText(key, protectedKey)) return true;
    for (const auto& tree : kProtectedTrees) {
        // The tree's own key and the keys above it are protected too.
        if (StartsWithKey(tree.key, key)) return true;
        // For "System" the limit is 1 + 2 = 3 parts: "System\CurrentControlSet\Services" is
        // protected, while a service's own key below it has 4 parts and is not.
        if (StartsWithKey(key, tree.key) && Depth(key) <= Depth(tree.key) + tree.levelsBelow) return true;
    }
    return false;
}

bool ContainsProtectedKey(std::string_view key) {
    if (IsProtectedKey(key)) return true;
    // Only the list needs this second look, as IsProtectedKey already covers the keys above a
    // tree.
    for (const char* protectedKey : kProtectedKeys)
        if (StartsWithKey(protectedKey, key)) return true;
    return false;
}

bool IsSingleKeyName(std::string_view name) {
    if (name.empty()) return false;
    // Control characters are refused along with "\"; blanks, dots and bytes above 127 are allowed.
    for (char c : name)
        if (c == '\\' || static_cast<unsigned char>(c) < 32) return false;
    return true;
}

std::string ParentKey(std::string_view key) {
    const auto slash = key.rfind('\\');
    return slash == std::string_view::npos ? std::string() : std::string(key.substr(0, slash));
}

}  // namespace harbex::uninstall
