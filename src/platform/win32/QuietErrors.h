// The system's critical-error and open-file boxes off for one scope: a call
// that would wait for a person (an empty drive's "insert a disk", a library
// that cannot find its dependency) fails instead. The process's previous
// error mode comes back when the scope ends.
#pragma once

#include "platform/win32/Win32Api.h"

namespace harbex::platform::win32 {

class QuietErrors {
public:
    QuietErrors() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~QuietErrors() { SetErrorMode(previous_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    UINT previous_;
};

}  // namespace harbex::platform::win32
