// The libFuzzer entry of every target: HARBEX_FUZZ_HARNESS names the harness
// (see harness/Harnesses.h). EHarbex is how a decoder refuses bad input;
// everything else is left to escape so that libFuzzer reports it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/Errors.h"
#include "harness/Harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        HARBEX_FUZZ_HARNESS(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const harbex::EHarbex&) {}
    return 0;
}
