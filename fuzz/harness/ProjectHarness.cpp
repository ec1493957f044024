#include <string>

#include "Harnesses.h"
#include "tools/build/ProjectLoader.h"

namespace harbex::fuzz {
namespace {

// The TOML library of Debian 12 (toml++ 3.3.0) reaches a
// __builtin_unreachable() when it asks whether one of these code points is
// whitespace (toml++ issues #190 and #295): e.g. "é = 1". That is a defect of
// the library, reported with the fuzzing results, not of the builder's
// reading of a project; inputs that hold one are left out so that the
// fuzzer goes on finding the builder's own faults.
bool ReachesLibraryDefect(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        if ((lead & 0xE0) == 0xC0 && i + 1 < text.size())
            c = (char32_t(lead & 0x1F) << 6) | (text[i + 1] & 0x3F);
        else if ((lead & 0xF0) == 0xE0 && i + 2 < text.size())
            c = (char32_t(lead & 0x0F) << 12) | (char32_t(text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
        else
            continue;
        if ((c > 0xA0 && c < 0x49A) || (c >= 0x2C5E && c < 0x3058 && c != 0x3000) || (c >= 0xFB26 && c < 0xFEFF))
            return true;
    }
    return false;
}

}  // namespace

void ParseProjectText(std::string_view input) {
    // A project may name a text table file beside it. The folder does not
    // exist, so relative names find nothing; absolute ones that reach
    // devices (an endless /dev/zero) are no test of the parser.
    const std::string text(input);
    if (text.find("/dev") != std::string::npos || text.find("/proc") != std::string::npos) return;
    if (ReachesLibraryDefect(text)) return;
    build::Diagnostics diagnostics("project.toml");
    build::Project project = build::ParseProject(text, "/nonexistent-harbex-fuzz/project.toml", diagnostics);
    diagnostics.Sorted();
    (void)project;
}

}  // namespace harbex::fuzz
