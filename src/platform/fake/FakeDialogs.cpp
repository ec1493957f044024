/*
 * Settles a box's answer by falling through onShow, the script's oldest entry, a default set by
 * the test and a built-in one. An answer from onShow leaves the script untouched.
 */
#include "platform/fake/FakeDialogs.h"

#include <stdexcept>

namespace harbex::platform::fake {

MsgAnswer FakeDialogs::MessageBox(const MessageBoxSpec& box) {
    shown.push_back(box);
    // The box is recorded before this check: with limit 2, the third box throws and shown holds
    // three.
    if (shown.size() > limit) throw std::logic_error("fake dialogs: too many message boxes: " + box.text);
    if (onShow)
        if (auto answer = onShow(box)) return *answer;
    if (!script_.empty()) {
        const MsgAnswer answer = script_.front();
        script_.pop_front();
        return answer;
    }
    auto it = defaults_.find(box.buttons);
    if (it != defaults_.end()) return it->second;
    switch (box.buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel: return MsgAnswer::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
        case MsgButtons::RetryCancel: return MsgAnswer::Cancel;
    }
    return MsgAnswer::Ok;
}

}  // namespace harbex::platform::fake
