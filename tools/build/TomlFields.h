// Typed reading of one TOML table of a project: every wrong type, value out
// of range or unknown key becomes a diagnostic at its line.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include <toml++/toml.h>

#include "tools/build/Diagnostics.h"

namespace harbex::build {

Where WhereOf(const toml::node& node);

// Days since 30 December 1899 of a calendar date.
int DayNumber(int year, int month, int day);

// The known key a misspelt key most likely meant; empty when none is close.
std::string ClosestKey(const std::string& key, const std::set<std::string>& known);

class Fields {
public:
    Fields(const toml::table& table, Diagnostics& diagnostics, std::string context);

    bool Has(const std::string& key) const { return table_.contains(key); }
    Where At(const std::string& key) const;
    Where Self() const { return WhereOf(table_); }

    // Text for the package: converted to Windows-1252.
    std::optional<std::string> Text(const std::string& key);
    // Text as written (paths of the build machine).
    std::optional<std::string> Utf8(const std::string& key);
    std::optional<bool> Bool(const std::string& key);
    std::optional<std::int64_t> Int(const std::string& key, std::int64_t min, std::int64_t max);
    std::optional<std::uint32_t> Colour(const std::string& key);  // "#RRGGBB"
    std::optional<int> Date(const std::string& key);              // day number
    const toml::table* Table(const std::string& key);
    const toml::array* Array(const std::string& key);
    // The table's keys nobody asked for are reported.
    void Finish();

    Diagnostics& Diag() { return diagnostics_; }
    const std::string& Context() const { return context_; }

private:
    const toml::node* Take(const std::string& key);
    void Wrong(const std::string& key, const char* what);

    const toml::table& table_;
    Diagnostics& diagnostics_;
    std::string context_;
    std::set<std::string> used_;
};

}  // namespace harbex::build
