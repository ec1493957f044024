/*
 * Shows an OK/Cancel warning and returns true for OK alone; the owner is asked for at that moment,
 * and is 0 while none is set.
 */
#include "prompts/DialogVolumePrompt.h"

namespace harbex::prompts {

bool DialogVolumePrompt::AskForVolume(const std::string& message) {
    platform::MessageBoxSpec box;
    box.owner = owner_ ? owner_() : 0;
    box.text = message;
    box.caption = caption_;
    box.buttons = platform::MsgButtons::OkCancel;
    box.icon = platform::MsgIcon::Warning;
    return dialogs_.MessageBox(box) == platform::MsgAnswer::Ok;
}

}  // namespace harbex::prompts
