/*
 * Tries the lock first and asks only when it is taken; each Retry makes a fresh attempt, without
 * limit. With mayAsk false there is one attempt and no box.
 */
#include "prompts/SessionLockPrompt.h"

namespace harbex::prompts {

std::unique_ptr<platform::SessionLock> TakeSessionLock(platform::Platform& platform, platform::SessionScope scope,
                                                       bool mayAsk, const std::string& caption) {
    for (;;) {
        platform::SessionLockAttempt attempt = platform.Sys().TryTakeSessionLock(scope);
        // The lock is a member of a local, so it needs an explicit move to pass to the caller.
        if (attempt.lock) return std::move(attempt.lock);
        if (!mayAsk) return nullptr;
        platform::MessageBoxSpec box;
        box.text = kAnotherSessionText;
        box.caption = caption;
        box.buttons = platform::MsgButtons::RetryCancel;
        box.icon = platform::MsgIcon::Warning;
        if (platform.Dialog().MessageBox(box) != platform::MsgAnswer::Retry) return nullptr;
    }
}

}  // namespace harbex::prompts
