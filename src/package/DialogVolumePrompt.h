// The missing-volume prompt as a message box: OK looks again, Cancel gives
// up the read.
#pragma once

#include <string>

#include "package/PackageReader.h"
#include "platform/Platform.h"

namespace harbex::package {

class DialogVolumePrompt : public VolumePrompt {
public:
    explicit DialogVolumePrompt(platform::Dialogs& dialogs) : dialogs_(dialogs) {}
    // The setup window and its caption, once it has them.
    void SetOwner(platform::WindowHandle owner, std::string caption) {
        owner_ = owner;
        caption_ = std::move(caption);
    }
    bool AskForVolume(const std::string& message) override;

private:
    platform::Dialogs& dialogs_;
    platform::WindowHandle owner_ = 0;
    std::string caption_;
};

}  // namespace harbex::package
