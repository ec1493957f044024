// What a test looks at of a machine: the files below some folders and the
// keys and values below some registry keys, as sorted lines, so that two
// states compare with == and differ readably.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace harbex::uninstall::testing {

struct SnapshotScope {
    std::vector<std::string> folders;                               // every file and folder below them
    std::vector<std::string> files;                                 // single files, present or not
    std::vector<std::pair<platform::RegRoot, std::string>> keys;    // every key and value below them
    std::vector<std::pair<platform::RegRoot, std::string>> values;  // "Key\tName" single values
};

std::vector<std::string> Snapshot(platform::Platform& platform, const SnapshotScope& scope);

// The lines of one that the other lacks, "-" and "+" first, for messages.
std::string Difference(const std::vector<std::string>& before, const std::vector<std::string>& after);

}  // namespace harbex::uninstall::testing
