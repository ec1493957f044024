/*
 * Copies a caption character by character, leaving out the marks and, in Far-East locales, whole
 * bracketed accelerators.
 */
#include "wizard/StripAccelerators.h"

namespace harbex::wizard {

std::string StripAccelerators(const std::string& text, platform::System& system) {
    const bool farEast = system.FarEastLocale();
    std::string out;
    std::size_t i = 0;
    auto passOver = [&] {
        // One character, of one or two bytes.
        const bool lead = system.IsLeadByte(text[i]) && i + 1 < text.size();
        out += text.substr(i, lead ? 2 : 1);
        i += lead ? 2 : 1;
    };
    while (i < text.size()) {
        if (text[i] != '&') {
            passOver();
            continue;
        }
        // In "Next(&N)" the "(" is already in the output, so it is taken back and "&N)" is
        // skipped, leaving "Next".
        if (farEast && i > 0 && text[i - 1] == '(' && i + 2 < text.size() && text[i + 2] == ')') {
            out.pop_back();  // the "("
            i += 3;
            continue;
        }
        // Copying the next character unexamined is what keeps the second "&" of "&&". A mark at
        // the end just disappears.
        ++i;
        if (i < text.size()) passOver();
    }
    return out;
}

}  // namespace harbex::wizard
