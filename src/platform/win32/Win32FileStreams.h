// Files open for reading and writing on a system handle.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace harbex::platform::win32 {

std::unique_ptr<InputFile> OpenInputFile(const std::string& path);  // throws EHarbex(InOut)
// CreateFileA for writing that refuses read-only files also where the
// system would not; INVALID_HANDLE_VALUE (as void*) with the last error set.
void* OpenForWriting(const std::string& path, unsigned long disposition);

std::unique_ptr<OutputFile> CreateOutputFile(const std::string& path);     // throws EHarbex(InOut)
std::unique_ptr<OutputFile> CreateNewOutputFile(const std::string& path);  // fails when the file exists
std::unique_ptr<OutputFile> OpenAppendFile(const std::string& path);       // FileSystem::OpenToAppend

}  // namespace harbex::platform::win32
