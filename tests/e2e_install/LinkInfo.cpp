// linkinfo.exe LINK...: loads each shell shortcut through the shell's link
// object, as Explorer does, and prints what it points at:
//
//   link C:\...\Name.lnk
//     target=C:\...\Program.exe
//     arguments=/open
//     description=...
//     working=C:\...
//     icon=C:\...\Program.exe,1
//
// A shortcut that does not load prints "link PATH" and "  unreadable", and
// the exit code is 1.
#include <cstdio>
#include <string>

#include "platform/win32/probe/Win32Probe.h"

int main(int argc, char** argv) {
    namespace probe = harbex::platform::win32::probe;
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::printf("link %s\n", argv[i]);
        auto link = probe::ReadShellLink(argv[i]);
        if (!link) {
            std::printf("  unreadable\n");
            status = 1;
            continue;
        }
        std::printf("  target=%s\n", link->target.c_str());
        std::printf("  arguments=%s\n", link->arguments.c_str());
        std::printf("  description=%s\n", link->description.c_str());
        std::printf("  working=%s\n", link->workingFolder.c_str());
        std::printf("  icon=%s,%d\n", link->iconFile.c_str(), link->iconIndex);
    }
    return status;
}
