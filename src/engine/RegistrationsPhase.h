// The registrations phase: self-registering libraries and type libraries
// among the files this run installed, and the log's registrations section.
#pragma once

#include <string>
#include <vector>

#include "engine/LogSink.h"
#include "platform/Platform.h"

namespace harbex::engine {

// Calls the library's DllRegisterServer. True only when the library loads,
// has the export and it returned S_OK (S_FALSE counts as failed). Never throws.
bool RegisterServer(platform::Shell& shell, const std::string& path);

// Loads the type library at path and registers it, with the file's folder
// as its help folder. Throws EHarbex "An error occurred while trying to
// register the type library <path>:\r\r<the system's message>" on failure.
void RegisterTypeLibrary(platform::Shell& shell, const std::string& path);

// Registers each path of registerList in order: a ".tlb" file (any case) as
// a type library, anything else as a self-registering library. Each path
// that registers is written to log; a path that fails in any way, its log
// line included, is passed over silently. The caller closes the section
// with "%%%".
void RegisterFiles(const std::vector<std::string>& registerList, platform::Shell& shell, LogSink& log);

}  // namespace harbex::engine
