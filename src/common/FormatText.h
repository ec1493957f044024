// Filling the package's format texts, checked.
//
// A format text comes from the package, so it cannot be trusted to match
// the arguments the engine passes. Only "%s" (a text), "%d" (an integer)
// and "%%" (a percent sign) are understood; the placeholders must match
// the arguments one for one, in number and kind. Anything else raises
// EHarbex(Format) instead of reading what is not there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace harbex {

using FormatArg = std::variant<std::string, std::int64_t>;

// Whether arguments left over after the last placeholder are an error.
// Some texts may leave an argument out (two texts sharing one title between
// them); their callers pass Ignore. Missing or mismatched arguments are
// always an error.
enum class UnusedArgs { Reject, Ignore };

std::string FormatText(std::string_view format, const std::vector<FormatArg>& args,
                       UnusedArgs unused = UnusedArgs::Reject);

// The number of %s and %d placeholders (%% not counted); -1 when the text
// holds anything FormatText would reject on its own (a stray or final %).
int CountPlaceholders(std::string_view format);

inline FormatArg ToFormatArg(const std::string& s) { return s; }
inline FormatArg ToFormatArg(std::string_view s) { return std::string(s); }
inline FormatArg ToFormatArg(const char* s) { return std::string(s); }
inline FormatArg ToFormatArg(long long n) { return static_cast<std::int64_t>(n); }
inline FormatArg ToFormatArg(long n) { return static_cast<std::int64_t>(n); }
inline FormatArg ToFormatArg(int n) { return static_cast<std::int64_t>(n); }
inline FormatArg ToFormatArg(unsigned n) { return static_cast<std::int64_t>(n); }
inline FormatArg ToFormatArg(unsigned long n) { return static_cast<std::int64_t>(n); }
inline FormatArg ToFormatArg(unsigned long long n) { return static_cast<std::int64_t>(n); }

// Convenience: FormatTextWith("%s of %d", name, 3).
template <typename... Args>
std::string FormatTextWith(std::string_view format, const Args&... args) {
    return FormatText(format, std::vector<FormatArg>{ToFormatArg(args)...});
}

}  // namespace harbex
