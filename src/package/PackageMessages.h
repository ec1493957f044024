// The reader's own messages for packages it refuses. Each says what is
// wrong in words a user can pass on to the publisher.
#pragma once

namespace harbex::package::messages {

// One number goes in, that of the part to ask for. Where such a text is passed to FormatText, an
// argument list that does not match its placeholders throws, so both have to change together.
inline constexpr const char* kDefaultMissingVolume =
    "Please insert the disk that holds part %d of the setup package, then click OK.";
inline constexpr const char* kVolumeCancelled = "Setup was cancelled: a part of the setup package is missing (%s).";
inline constexpr const char* kVolumeMissing = "A part of the setup package is missing: %s";
inline constexpr const char* kBadPosition = "The setup package is damaged: it refers to data outside the package.";
inline constexpr const char* kNotOpen = "The setup package is not open.";
inline constexpr const char* kOutOfOrder = "The setup package was read out of order (%s).";
inline constexpr const char* kShortBackground = "The setup package is damaged: its background settings are incomplete.";
inline constexpr const char* kShortComponent =
    "The setup package is damaged: the record of component %d is incomplete.";
inline constexpr const char* kShortFileType = "The setup package is damaged: the file types are incomplete.";
inline constexpr const char* kNoFiles = "The setup package is damaged: its file table is empty.";
// The placeholders stand for what holds the reference, the index it gives and the number of files,
// in that order. Indexes start at 0, so with 5 files index 5 is the first one out of range.
inline constexpr const char* kBadFileIndex =
    "The setup package is damaged: %s refers to file %d, but the package holds %d files.";
inline constexpr const char* kBadStoredOffset = "The setup package is damaged: the position of file %d is not valid.";
inline constexpr const char* kFolderTooDeep = "The setup package is damaged: its folder trees are nested too deeply.";
// The name comes first, inside the quotes, and the reason second, in brackets. Both are %s, so
// their order alone tells them apart.
inline constexpr const char* kBadName =
    "The setup package is damaged: \"%s\" cannot be the name of what it installs (%s).";
inline constexpr const char* kTooLarge =
    "The setup package is damaged: a part of it is larger than a package can hold.";

}  // namespace harbex::package::messages
