// One setup or removal session at a time on the computer, or for one user's
// own installations: the lock every session takes before it reads or
// changes what the products of its scope share.
#pragma once

#include <memory>
#include <string>

#include "common/ExitCodes.h"
#include "platform/Platform.h"

namespace harbex::prompts {

inline constexpr const char* kAnotherSessionText =
    "Another installation or removal is in progress on this computer.\r"
    "Choose Retry when it has finished, or Cancel to end this one.";

// The scope's lock, when it is free or once the user's Retry finds it free;
// null when the session must end (the user chose Cancel, or mayAsk is false
// and another session holds the lock). A lock whose last holder ended
// without releasing it is taken as free.
std::unique_ptr<platform::SessionLock> TakeSessionLock(platform::Platform& platform, platform::SessionScope scope,
                                                       bool mayAsk, const std::string& caption);

}  // namespace harbex::prompts
