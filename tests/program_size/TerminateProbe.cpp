// Ends in std::terminate, with an exception in flight (a throw out of a
// noexcept function) or, given "bare", without one: the terminate handler
// of the programs that setup.exe carries says which, on the error stream.
#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

[[noreturn]] void Throw() { throw std::runtime_error("the probe's own message"); }

void Fail() noexcept { Throw(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0) std::terminate();
    Fail();
}
