// The engine's whole view of the computer it runs on.
//
// The session is handed one Platform and reaches files, the registry, the
// shell, message boxes and libraries only through it. win32/ implements it
// with the real API; fake/ is an in-memory Windows for tests. Keep every
// call high-level: what an installer needs, not what the API offers.
//
// Paths are Windows paths ("C:\Folder\File.txt") in single-byte ANSI text
// everywhere, also in the fake. Calls that the rules treat as "may fail"
// return bool or std::optional; calls whose failure is an error throw
// EHarbex with the platform's message for it.
#pragma once

#include "platform/Dialogs.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Printers.h"
#include "platform/Registry.h"
#include "platform/RestartQueue.h"
#include "platform/Shell.h"
#include "platform/SupportLibrary.h"
#include "platform/System.h"
#include "platform/WindowHandle.h"

namespace harbex::platform {

// Everything together, handed to the session.
class Platform {
public:
    virtual ~Platform() = default;
    virtual FileSystem& Files() = 0;
    virtual RestartQueue& Restart() = 0;
    virtual Registry& Reg() = 0;
    virtual Shell& ShellApi() = 0;
    virtual Dialogs& Dialog() = 0;
    virtual System& Sys() = 0;
    virtual Drives& Disks() = 0;
    virtual Printers& Printing() = 0;
};

}  // namespace harbex::platform
