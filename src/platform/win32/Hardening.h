// Process hardening of the Windows programs.
//
// The engine is started from a temporary folder that other programs may be
// able to write to, and it runs with administrator rights. A library that
// the process loads by name from that folder would run with those rights,
// so library loading is limited to the system folder before anything else
// happens. Free of Windows headers, like Win32Platform.h.
#pragma once

namespace harbex::platform::win32 {

// Limits library loading to the system folder, takes the current folder out
// of the library and program search paths and turns on DEP where the system
// leaves it to the program. Call first thing in main, before any code that
// could load a library by name. Safe on systems that lack some or all of the
// functions involved: each one is looked up, not imported.
void HardenProcess();

// A library of the system folder loaded by its full path (an HMODULE), with
// the system's error boxes off; null when it is not there.
void* LoadSystemLibrary(const char* name);

// True when HardenProcess restricted the default library search to the
// system folder (SetDefaultDllDirectories was there and succeeded).
bool LibrarySearchRestricted();

// The LoadLibraryEx flags for a library named by its full path whose own
// dependencies may sit beside it (an installed COM server and its helper
// libraries): its own folder and the system folder once the search is
// restricted, the altered search path of older systems otherwise.
unsigned long OwnFolderLoadFlags();

}  // namespace harbex::platform::win32
