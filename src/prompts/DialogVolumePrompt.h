// The missing-volume prompt as a message box: OK looks again, Cancel gives
// up the read.
#pragma once

#include <functional>
#include <string>

#include "package/reader/PackageReader.h"
#include "platform/Dialogs.h"
#include "platform/WindowHandle.h"

namespace harbex::prompts {

class DialogVolumePrompt : public package::VolumePrompt {
public:
    explicit DialogVolumePrompt(platform::Dialogs& dialogs) : dialogs_(dialogs) {}
    // The setup window and its caption, once it has them. The window is
    // asked for only when a box is shown: a silent session may never need it.
    void SetOwner(std::function<platform::WindowHandle()> owner, std::string caption) {
        owner_ = std::move(owner);
        caption_ = std::move(caption);
    }
    bool AskForVolume(const std::string& message) override;

private:
    platform::Dialogs& dialogs_;
    std::function<platform::WindowHandle()> owner_;
    std::string caption_;
};

}  // namespace harbex::prompts
