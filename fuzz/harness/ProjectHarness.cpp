#include <string>

#include "Harnesses.h"
#include "tools/build/ProjectLoader.h"

namespace harbex::fuzz {

void ParseProjectText(std::string_view input) {
    // A project may name a text table file beside it. The folder does not
    // exist, so relative names find nothing; absolute ones that reach
    // devices (an endless /dev/zero) are no test of the parser.
    const std::string text(input);
    if (text.find("/dev") != std::string::npos || text.find("/proc") != std::string::npos) return;
    build::Diagnostics diagnostics("project.toml");
    build::Project project = build::ParseProject(text, "/nonexistent-harbex-fuzz/project.toml", diagnostics);
    diagnostics.Sorted();
    (void)project;
}

}  // namespace harbex::fuzz
