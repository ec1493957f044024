// The file-types phase: the package's file associations under
// HKEY_CLASSES_ROOT and their blocks in the log's file-types section.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/LogSink.h"
#include "engine/TargetPaths.h"
#include "package/PackageData.h"
#include "platform/Platform.h"

namespace harbex::engine {

// Registers every file type that is to be registered and has at least one
// action whose program this run installed (fileTargets: installed path by
// file index, empty = not installed), and writes one block per registered
// type to log: extension, previous and new description, previous and new
// icon, three lines per action, "%". A type known to the previous log but
// not registered now (LogOnly, or unticked) gets its previous block
// unchanged. The values found before the product first registered a type
// are carried over from the previous log when it recorded the type.
//
// perUser: the classes go to the user's own, HKEY_CURRENT_USER\Software\Classes,
// which that user's programs see through HKEY_CLASSES_ROOT.
// progress(i) follows the i-th type (counting from 1), skipped or not.
// The caller closes the section with "%%%", also when this throws.
void WriteFileTypes(const std::vector<package::TFileType>& fileTypes, const TargetPaths& fileTargets,
                    platform::Registry& registry, LogSink& log, const std::function<void(std::size_t)>& progress,
                    bool perUser = false);

}  // namespace harbex::engine
