/*
 * Reads the values of one TOML table by key and type, reporting what does not fit with the table's
 * context and the place in the file. The typed readers go through Take, which remembers the key in
 * used_, and Finish compares the table with that set to find unknown keys. It therefore has to
 * come after all the reads. A Fields object refers to its table and diagnostics without owning
 * them, so both must outlive it.
 */
#include "tools/build/TomlFields.h"

#include <cstdio>


namespace harbex::build {

Where WhereOf(const toml::node& node) {
    const auto& source = node.source();
    return {source.begin.line, source.begin.column};
}

int DayNumber(int year, int month, int day) {
    // Days from the civil calendar (proleptic Gregorian), then shifted so
    // that 30 December 1899 is day 0.
    year -= month <= 2;
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end. Rounding down for negative years keeps yoe within 0 to 399.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    // For 30 December 1899, era is 4, yoe 299, doy 304 and doe 109511. That makes unixDays -25569,
    // and the shift brings it to 0.
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int unixDays = era * 146097 + doe - 719468;
    return unixDays + 25569;
}

Fields::Fields(const toml::table& table, Diagnostics& diagnostics, std::string context)
    : table_(table), diagnostics_(diagnostics), context_(std::move(context)) {}

// For a key that is absent, the table's own place is given, so a message about a missing key still
// points somewhere useful.
Where Fields::At(const std::string& key) const {
    const toml::node* node = table_.get(key);
    return node ? WhereOf(*node) : Self();
}

// The key is marked even when it is absent or turns out to have the wrong type, so Finish does not
// report it a second time. Has and At do not mark it.
const toml::node* Fields::Take(const std::string& key) {
    used_.insert(key);
    return table_.get(key);
}

void Fields::Wrong(const std::string& key, const char* what) {
    diagnostics_.Error(At(key), context_ + "." + key + " must be " + what);
}

// An absent key and a wrong type both give nullopt, but only the wrong type adds an error. A
// caller that requires the key has to report its absence itself. The other typed readers work the
// same way.
std::optional<std::string> Fields::Utf8(const std::string& key) {
    const toml::node* node = Take(key);
    if (!node) return std::nullopt;
    if (auto value = node->value<std::string>()) return *value;
    Wrong(key, "a text");
    return std::nullopt;
}

std::optional<std::string> Fields::Text(const std::string& key) {
    auto utf8 = Utf8(key);
    if (!utf8) return std::nullopt;
    return PackageText(*utf8, At(key), diagnostics_, context_ + "." + key);
}

std::optional<bool> Fields::Bool(const std::string& key) {
    const toml::node* node = Take(key);
    if (!node) return std::nullopt;
    // The exact form takes only a real boolean, so 1 does not pass for true.
    if (auto value = node->value_exact<bool>()) return *value;
    Wrong(key, "true or false");
    return std::nullopt;
}

std::optional<std::int64_t> Fields::Int(const std::string& key, std::int64_t min, std::int64_t max) {
    const toml::node* node = Take(key);
    if (!node) return std::nullopt;
    auto value = node->value_exact<std::int64_t>();
    // Both bounds are allowed values.
    if (!value || *value < min || *value > max) {
        diagnostics_.Error(At(key), context_ + "." + key + " must be a whole number from " + std::to_string(min) +
                                        " to " + std::to_string(max));
        return std::nullopt;
    }
    return *value;
}

std::optional<std::uint32_t> Fields::Colour(const std::string& key) {
    const toml::node* node = Take(key);
    if (!node) return std::nullopt;
    auto value = node->value<std::string>();
    unsigned rgb = 0;
    int consumed = 0;
    // The length is checked first, and consumed catches a scan that stops early: "#12G456" ends
    // after two digits. "#123456" is read as 0x123456 and returned as 0x563412.
    if (!value || value->size() != 7 || (*value)[0] != '#' ||
        std::sscanf(value->c_str() + 1, "%6x%n", &rgb, &consumed) != 1 || consumed != 6) {
        Wrong(key, "a colour written #RRGGBB");
        return std::nullopt;
    }
    // The platform keeps red in the lowest byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

std::optional<int> Fields::Date(const std::string& key) {
    const toml::node* node = Take(key);
    if (!node) return std::nullopt;
    auto value = node->value<toml::date>();
    if (!value) {
        Wrong(key, "a calendar date such as 2024-05-01");
        return std::nullopt;
    }
    return DayNumber(value->year, value->month, value->day);
}

const toml::table* Fields::Table(const std::string& key) {
    const toml::node* node = Take(key);
    if (!node) return nullptr;
    if (auto* table = node->as_table()) return table;
    Wrong(key, "a table");
    return nullptr;
}

const toml::array* Fields::Array(const std::string& key) {
    const toml::node* node = Take(key);
    if (!node) return nullptr;
    if (auto* array = node->as_array()) return array;
    Wrong(key, "an array");
    return nullptr;
}

// Covers this table's own keys only. A nested table obtained through Table needs a Fields of its
// own, with its own Finish.
void Fields::Finish() {
    for (const auto& [key, node] : table_)
        if (!used_.count(std::string(key.str())))
            diagnostics_.Error(WhereOf(node), "unknown key " + context_ + "." + std::string(key.str()));
}

}  // namespace harbex::build
