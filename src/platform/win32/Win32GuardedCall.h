// Calls into foreign code (a support library's hooks) so that a Windows
// exception raised there comes back as EHarbex instead of ending the
// program.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace harbex::platform::win32 {

// Calls entry(args...) with the standard calling convention of library
// exports (arguments pushed right to left, callee removes them) and returns
// what it left in EAX. The stack pointer is restored from the caller's
// frame afterwards, so a hook declared with the wrong number of arguments
// cannot unbalance it. A structured exception that nothing inside the hook
// handles (access violation, division by zero, RaiseException, an MSVC C++
// throw) unwinds the hook's frames and throws EHarbex with the message of
// that exception.
std::uint32_t GuardedStdcall(const void* entry, std::initializer_list<std::uint32_t> args);

}  // namespace harbex::platform::win32
