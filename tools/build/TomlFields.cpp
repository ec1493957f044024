#include "tools/build/TomlFields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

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

namespace {

// Edits (insertions, deletions, replacements, swaps of neighbours) from a
// to b, ignoring case and the difference of "-" and "_".
std::size_t Distance(const std::string& a, const std::string& b) {
    const auto norm = [](char c) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return c == '-' ? '_' : c;
    };
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = norm(a[i - 1]) == norm(b[j - 1]);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && norm(a[i - 1]) == norm(b[j - 2]) && norm(a[i - 2]) == norm(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::string ClosestKey(const std::string& key, const std::set<std::string>& known) {
    // Keys are short: a third of the key's letters, at least one, may be wrong.
    if (key.size() > 64) return {};
    std::string best;
    std::size_t bestDistance = std::max<std::size_t>(1, key.size() / 3) + 1;
    for (const std::string& candidate : known) {
        const std::size_t distance = Distance(key, candidate);
        if (distance < bestDistance) best = candidate, bestDistance = distance;
    }
    return best;
}

void Fields::Finish() {
    for (const auto& [key, node] : table_) {
        const std::string name(key.str());
        if (used_.count(name)) continue;
        std::string message = "unknown key " + context_ + "." + name;
        if (std::string closest = ClosestKey(name, used_); !closest.empty())
            message += "; did you mean " + closest + "?";
        diagnostics_.Error(WhereOf(node), message);
    }
}

}  // namespace harbex::build
