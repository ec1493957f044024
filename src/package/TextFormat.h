// Formats a package text that serves as a format ("%s", "%d", "%%").
// Package texts are data, never handed to printf.
#pragma once

#include <string>
#include <vector>

namespace harbex::package {

// Arguments replace the placeholders in order (numbers passed as their
// decimal text). A placeholder without an argument, an argument left over
// or an unknown placeholder throws EHarbex(Format) naming the text.
std::string FormatText(const std::string& format, const std::vector<std::string>& args);

}  // namespace harbex::package
