// Index checks on what the section readers produced: no index read from the
// package reaches a table it lies outside of.
//
// Per index:
//   component dependencies         outside the component list: dropped (depends on nothing)
//   folder content file index      outside the file table: the package is refused
//   shortcut target, icon file     outside the file table: the package is refused
//   internet shortcut icon file    outside the file table: the package is refused
//   file type icon, action program outside the file table: treated as none (0xFFFF)
//   RunProgramFile                 outside the file table: no program is run
//   MainProgramFile                outside the file table: treated as none (0)
// 0xFFFF always means "none" and is never checked against the table.
#pragma once

#include <cstddef>
#include <vector>

#include "package/PackageData.h"

namespace harbex::package {

void CheckDependencies(std::vector<Component>& components);
// Throws EHarbex naming the component whose folders refer to a missing file.
void CheckFolderContents(const std::vector<Component>& components, std::size_t fileCount);
void CheckFileTypes(std::vector<TFileType>& types, std::size_t fileCount);
void CheckFinishOptions(FinishOptions& options, std::size_t fileCount);
void CheckUninstallOptions(UninstallOptions& options, std::size_t fileCount);

}  // namespace harbex::package
