// The plain text of a rich-text document, as a rich edit control shows it
// without formatting: paragraphs end with "\r\n", tabs stay tabs, and the
// document's tables (fonts, colours, styles, pictures, ...) show nothing.
// Enough for tests of what a view shows and what a printout prints; not a
// full reader of the format.
#pragma once

#include <string>

namespace harbex::ui::headless {

// Whether the bytes begin as a rich-text document does.
bool LooksLikeRichText(const std::string& bytes);

std::string RtfPlainText(const std::string& rtf);

}  // namespace harbex::ui::headless
