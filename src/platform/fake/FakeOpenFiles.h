// The open-file objects the fake file system hands out.
#pragma once

#include "platform/Platform.h"
#include "platform/fake/FileStore.h"

#include <memory>
#include <optional>

namespace harbex::platform::fake {

// failAt: a read that reaches this offset raises an I/O error, as a damaged medium does.
std::unique_ptr<InputFile> MakeFakeInputFile(std::string content, std::optional<std::uint64_t> failAt);
// Registers itself as a writer of node until it is closed or destroyed.
std::unique_ptr<OutputFile> MakeFakeOutputFile(std::shared_ptr<FileStore> store, std::shared_ptr<FileNode> node);

// The system's message for a write that does not fit on the drive.
inline constexpr const char* kDiskFull = "There is not enough space on the disk.";
inline constexpr const char* kDeviceError = "The request could not be performed because of an I/O device error.";

}  // namespace harbex::platform::fake
