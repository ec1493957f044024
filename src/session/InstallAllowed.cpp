/*
 * Tests write access by doing a real write and comparing what comes back, which leaves the value
 * behind.
 */
#include "session/InstallAllowed.h"

#include <string>

namespace harbex::session {

bool CheckInstallAllowed(platform::Platform& platform) {
    auto& reg = platform.Reg();
    const auto root = platform::RegRoot::LocalMachine;
    const std::string path = platform.Sys().ModuleFileName();
    // Each step that fails ends the test at once with false.
    if (!reg.CreateKey(root, kProductKey)) return false;
    if (!reg.WriteString(root, kProductKey, kSetupValue, path)) return false;
    auto back = reg.ReadString(root, kProductKey, kSetupValue, 261);
    return back && *back == path;
}

}  // namespace harbex::session
