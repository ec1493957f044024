// Work left for the next restart of the computer: replacing a file that is
// in use now, and deleting one that cannot be deleted now. The NT family
// takes both through the system's delayed move; where that call fails (the
// 9x family) they go into the "Rename" section of WININIT.INI.
#pragma once

#include <cstddef>
#include <string>

#include "package/extraction/ExtractionContext.h"

namespace harbex::package {

// The size of the buffer the "Rename" section is read into; a section that
// would not fit it with a new line is left as it is.
inline constexpr std::size_t kRenameSectionBuffer = 28672;

// Creates a new empty file "hbxXXXX.tmp" in target's folder and returns its
// path; raises the write error (text 73) for target when it cannot.
std::string CreateReplacementFile(ExtractionContext& context, const std::string& target);

// Schedules replacement, an already written file beside target, to replace
// target at the next restart (short forms of both paths) and sets the
// restart-needed bit. When neither the delayed move nor WININIT.INI takes
// the entry, replacement is deleted and the write error for target raised:
// a file that would never reach its target must not pass for installed.
void ScheduleReplacement(ExtractionContext& context, const std::string& replacement, const std::string& target);

// Both of the above: an empty temporary file that replaces target at restart.
// Callers that have data to put in it should write it first and then call
// ScheduleReplacement, so that a failed write never empties the target.
std::string ScheduleReplace(ExtractionContext& context, const std::string& target);

// The "Rename" section of WININIT.INI as "key=value" lines joined by single
// zero bytes, and writing it back whole.
std::string ReadRenameSection(ExtractionContext& context);
bool WriteRenameSection(ExtractionContext& context, const std::string& lines);

// Deletes the file path, then its folder and each parent while they are
// empty; a file that cannot be deleted is scheduled for deletion at restart.
// No file of that name: nothing to do. Returns false only when the file
// stays and its deletion could not be scheduled either (on the 9x family,
// when the "Rename" section is full: its entries are never cut short).
bool DeleteOrSchedule(ExtractionContext& context, const std::string& path);

}  // namespace harbex::package
