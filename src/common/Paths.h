// Path pieces of Windows paths, where "\" and ":" separate a path's parts.
//
// These keep the exact behaviour the rest of the engine was written
// against: the folder part keeps its final separator, the extension keeps
// its dot, and nothing is checked for existence.
#pragma once

#include <string>
#include <string_view>

namespace harbex {

// Up to and including the last "\" or ":"; empty when there is none.
std::string FolderPart(std::string_view path);
// What follows the last "\" or ":".
std::string FileNamePart(std::string_view path);
// From the last "." after the last separator, with the dot; empty when none.
std::string ExtensionPart(std::string_view path);
// The path with its extension replaced by (or, without one, extended by) extension.
std::string ChangeExtension(std::string_view path, std::string_view extension);

// The longest file path the ANSI file functions take (MAX_PATH less its
// terminating zero). A longer one may still be created through a rename,
// and then no attribute query, deletion or removal reaches it.
inline constexpr std::size_t kMaxPathLength = 259;

// Runs of backslashes become one, but for the two that begin a network
// path ("\\\\server\\share"): "C:\\\\App\\\\Bin" is "C:\\App\\Bin", as Windows reads it.
std::string CollapseSeparators(std::string_view path);
// Drops exactly one final backslash; an empty text stays empty.
std::string StripTrailingBackslash(std::string_view path);
// Adds a backslash unless the text already ends with one. An empty text
// becomes "\", as the engine's callers have always relied on.
std::string IncludeTrailingBackslash(std::string_view path);

// A name the system takes for a device wherever it stands in a folder:
// CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any case, also with an
// extension or trailing blanks ("nul.txt", "COM1 ").
bool IsDeviceName(std::string_view name);

// The length of the root that path begins with: "C:" (2), "\\\\server\\share",
// and the same behind "\\\\?\\" or "\\\\.\\" ("\\\\?\\C:", "\\\\?\\UNC\\server\\share"); 0
// for a path with no root.
std::size_t RootLength(std::string_view path);
// The folder that holds path, without its final backslash; empty once path
// is a root of any form, or has no folder above it. Every walk up a path
// ends, however the path is written.
std::string ParentFolder(std::string_view path);

}  // namespace harbex
