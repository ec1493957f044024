// The session's own folder for the start-up files.
//
// The files extracted before the user has agreed to anything (among them a
// library that is loaded and run) must not land where another program can
// put or swap a file of the same name, so each session makes a new,
// empty folder inside the system's temporary folder and removes it at the end.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace harbex::session {

// The folder the system gives for temporary files, or the program's own
// folder when it gives none; always ending with "\".
std::string SystemTempBase(platform::Platform& platform);

// Creates a private folder (see FileSystem::CreatePrivateFolder) of a name
// not used before inside base (ending with "\") and returns it with a
// trailing "\". Throws EHarbex, with the system's reason, when none can be
// made.
std::string CreateSessionFolder(platform::FileSystem& files, const std::string& base);

}  // namespace harbex::session
