/*
 * Fills a format text in one pass from left to right, taking the next argument for each
 * placeholder, and reports every mismatch through the same exception. CountPlaceholders accepts
 * the same placeholders without needing arguments, so a change to that set has to be made in both
 * functions.
 */
#include "common/FormatText.h"

#include "common/Errors.h"

namespace harbex {
namespace {

[[noreturn]] void Invalid(std::string_view format) {
    throw EHarbex("Format '" + std::string(format) + "' invalid or incompatible with argument", ErrorKind::Format);
}

}  // namespace

std::string FormatText(std::string_view format, const std::vector<FormatArg>& args, UnusedArgs unused) {
    std::string result;
    result.reserve(format.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            result += c;
            continue;
        }
        // Moves on to the character after the percent sign; a text that ends there is rejected
        // before anything is read past its end.
        if (++i == format.size()) Invalid(format);
        const char kind = format[i];
        if (kind == '%') {
            result += '%';
            continue;
        }
        if ((kind != 's' && kind != 'S' && kind != 'd' && kind != 'D') || next == args.size()) Invalid(format);
        const FormatArg& arg = args[next++];
        if (kind == 's' || kind == 'S') {
            // The result is null when the argument holds the other type, so a number given for %s
            // is rejected, not converted.
            const auto* text = std::get_if<std::string>(&arg);
            if (!text) Invalid(format);
            result += *text;
        } else {
            const auto* number = std::get_if<std::int64_t>(&arg);
            if (!number) Invalid(format);
            result += std::to_string(*number);
        }
    }
    if (next != args.size() && unused == UnusedArgs::Reject) Invalid(format);
    return result;
}

int CountPlaceholders(std::string_view format) {
    int count = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (++i == format.size()) return -1;
        const char kind = format[i];
        if (kind == '%') continue;
        if (kind != 's' && kind != 'S' && kind != 'd' && kind != 'D') return -1;
        ++count;
    }
    return count;
}

}  // namespace harbex
