#include <gtest/gtest.h>

#include "platform/win32/QuietErrors.h"

namespace harbex::platform::win32 {
namespace {

constexpr UINT kQuiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

// The mode as it is now, left as it was.
UINT CurrentMode() {
    const UINT mode = SetErrorMode(0);
    SetErrorMode(mode);
    return mode;
}

// A guard that left the boxes off would make every later "insert a disk"
// question of the process fail silently; one that restored a fixed mode
// would undo what the program set for itself.
TEST(QuietErrorsTest, BoxesAreOffInsideAndThePreviousModeComesBack) {
    const UINT before = SetErrorMode(SEM_NOGPFAULTERRORBOX);
    {
        QuietErrors outer;
        EXPECT_EQ(CurrentMode() & kQuiet, kQuiet);
        {
            QuietErrors inner;
            EXPECT_EQ(CurrentMode() & kQuiet, kQuiet);
        }
        EXPECT_EQ(CurrentMode() & kQuiet, kQuiet);
    }
    EXPECT_EQ(CurrentMode(), UINT(SEM_NOGPFAULTERRORBOX));
    SetErrorMode(0);
    { QuietErrors quiet; }
    EXPECT_EQ(CurrentMode(), 0u);
    SetErrorMode(before);
}

}  // namespace
}  // namespace harbex::platform::win32
