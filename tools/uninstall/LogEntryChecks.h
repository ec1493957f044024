// What a log line may name before the uninstaller acts on it.
//
// The log is a text file in the application folder that anyone with access
// to that folder can edit, so nothing it says is followed blindly: a file
// must be an absolute drive path that does not climb out of its folders,
// and a registry line must name a key below HKEY_CURRENT_USER or
// HKEY_LOCAL_MACHINE (in either registry view) that is not one of the
// system's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace harbex::uninstall {

// "C:\Folder\File.ext": a drive letter, ":\", then names that are not
// empty, "." or "..", without wildcards or other characters that no file
// name holds. "/" counts as a separator, as the system takes it.
bool IsAbsoluteFilePath(std::string_view path);

struct RegistryLine {
    platform::RegRoot Root = platform::RegRoot::CurrentUser;
    std::string Key;        // below the root, without a leading "\"
    std::string ValueName;  // "" = the default value; unused for a whole key
    bool WholeKey = false;  // the line's value part was "*"
    bool View64 = false;    // the root was named with the 64-bit view's mark ("HKEY_LOCAL_MACHINE64")
    std::string Text;       // the line as logged
};

// nullopt when the line is not a well-formed registry line (see above).
std::optional<RegistryLine> ParseRegistryLine(const std::string& line);

// Keys that hold what every program relies on: the first level below a
// root ("Software", "System", ...) and the system's shared lists. None of
// them is ever deleted, neither as a whole key nor once it is empty.
bool IsProtectedKey(std::string_view key);
// A key that holds a protected one below it, or is one.
bool ContainsProtectedKey(std::string_view key);

// A single name of a registry key (no "\" and not empty), as file type
// extensions, class names and verbs must be.
bool IsSingleKeyName(std::string_view name);

// The key's parent ("A\B" for "A\B\C"); empty for a first-level key.
std::string ParentKey(std::string_view key);

}  // namespace harbex::uninstall
