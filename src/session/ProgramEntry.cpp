#include "session/ProgramEntry.h"

namespace harbex::session {
namespace {

void ShowEngineError(platform::Platform& platform, const std::string& text) {
    platform::MessageBoxSpec box;
    box.owner = 0;  // no window exists yet
    box.text = text;
    box.caption = kEngineCaption;
    box.buttons = platform::MsgButtons::Ok;
    box.icon = platform::MsgIcon::Error;
    platform.Dialog().MessageBox(box);
}

}  // namespace

int ProgramEntry(platform::Platform& platform, const std::vector<std::string>& args) {
    if (args.empty()) {
        ShowEngineError(platform,
                        "This executable is part of an installation program and serves no purpose on its own.\r"
                        "It will be automatically deleted the next time you start your computer.");
        return kExitNoPackageArgument;
    }
    if (!platform.Files().FileExists(args[0])) {
        ShowEngineError(platform, "Unable to open file " + args[0]);
        return kExitPackageNotFound;
    }

    // Still to come here: creating the setup window (which opens the
    // package and reads its leading sections), then either the silent
    // session for "/silent" as the second argument or the interactive one
    // with its message loop, and the clean-up when the window is destroyed.
    return kExitSuccess;
}

}  // namespace harbex::session
