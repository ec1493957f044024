/*
 * Copies a text while filling its placeholders from a list, in one pass from left to right;
 * percent signs inside an argument are not looked at again.
 */
#include "package/TextFormat.h"

#include "common/Errors.h"

namespace harbex::package {
namespace {

[[noreturn]] void Invalid(const std::string& format) {
    throw EHarbex("Format '" + format + "' invalid or incompatible with argument", ErrorKind::Format);
}

}  // namespace

std::string FormatText(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') { out += c; continue; }
        if (i + 1 >= format.size()) Invalid(format);
        char kind = format[++i];
        if (kind == '%') { out += '%'; continue; }
        if (kind != 's' && kind != 'd') Invalid(format);
        if (next >= args.size()) Invalid(format);
        // The argument is text already, so only its characters are checked: "-12" passes, an empty
        // one or "1a" does not.
        if (kind == 'd') {
            const std::string& a = args[next];
            bool numeric = !a.empty() && a.find_first_not_of("-0123456789") == std::string::npos;
            if (!numeric) Invalid(format);
        }
        out += args[next++];
    }
    // Two arguments for a single placeholder end here, with next at 1.
    if (next != args.size()) Invalid(format);
    return out;
}

}  // namespace harbex::package
