/*
 * Looks up a package text by number and fills in one argument, checking the range first and
 * falling back to the raw text.
 */
#include "engine/RunTexts.h"

#include "common/Errors.h"
#include "common/FormatText.h"

namespace harbex::engine {

std::string RunText(const InstallationState& state, int n, const std::string& argument) {
    if (n < 0 || n >= state.Texts.Count()) return std::string();
    const std::string& format = state.Texts.GetText(n);
    try {
        return FormatText(format, {argument}, UnusedArgs::Ignore);
    } catch (const EHarbex&) {
        return format;
    }
}

}  // namespace harbex::engine
