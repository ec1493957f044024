// The C++ library's default terminate handler, in the Windows programs
// that setup.exe carries. The library's own names the type of the
// exception that ended the program, through its demangler and the C
// library's printf: some 70 KB of each program, for a line on a standard
// error stream that these GUI programs seldom have. This one writes the
// exception's message, when it has one, and ends the program with abort()
// as the library's does.
//
// The library keeps its handler in an object file of its own; defined in
// the program itself, the function is taken from here and that object, with
// the demangler, never comes in.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

// Straight to the handle: nothing here may allocate, or throw.
void Say(const char* text) {
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(handle, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

}  // namespace

void __gnu_cxx::__verbose_terminate_handler() {
    if (std::exception_ptr current = std::current_exception()) {
        Say("terminate called after throwing an exception\r\n");
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            Say("  what():  ");
            Say(error.what());
            Say("\r\n");
        } catch (...) {}
    } else {
        Say("terminate called without an active exception\r\n");
    }
    std::abort();
}
