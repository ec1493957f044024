// The launcher is built without exceptions, but the C++ library's own
// code still reports a failed allocation or a length past a string's limit
// by throwing, and linking that in brings the whole exception machinery
// (the unwinder, the type information, the demangler of the terminate
// handler): a megabyte. Here those reports end the program instead, as an
// exception nobody catches would.
#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void Fatal() {
    // 1603, as any failure of the launcher.
    ExitProcess(1603);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    Fatal();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace std {
void __throw_bad_alloc() { Fatal(); }
void __throw_bad_array_new_length() { Fatal(); }
void __throw_length_error(const char*) { Fatal(); }
void __throw_logic_error(const char*) { Fatal(); }
void __throw_out_of_range(const char*) { Fatal(); }
void __throw_out_of_range_fmt(const char*, ...) { Fatal(); }
void __throw_invalid_argument(const char*) { Fatal(); }
void __throw_bad_optional_access() { Fatal(); }
void __glibcxx_assert_fail(const char*, int, const char*, const char*) noexcept { Fatal(); }
}  // namespace std
