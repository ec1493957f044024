// A machine with one installed product and the log that describes it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TextSink.h"
#include "platform/fake/FakePlatform.h"
#include "tools/uninstall/FilesUndo.h"

namespace harbex::uninstall::testing {

// The log's sections; the header is fixed: "Pub Tool 1.0", product "Tool".
struct LogSpec {
    // One full path per line, written to the log as given; LoadUninstallLog refuses a relative
    // path or one with "..".
    std::vector<std::string> files;
    // Each entry is a key with its root, a tab and a value name; the name "*" stands for the whole
    // key.
    std::vector<std::string> registry;
    std::vector<std::string> fileTypes;  // the section's lines, blocks with their "%"
    std::vector<std::string> registrations;
    bool closeAll = true;  // false: the log ends after the files section
};

// File types and registrations stay empty and closeAll stays true, so the log still carries the
// closing mark of all four sections.
inline LogSpec Sections(std::vector<std::string> files, std::vector<std::string> registry = {}) {
    LogSpec spec;
    spec.files = std::move(files);
    spec.registry = std::move(registry);
    return spec;
}

inline constexpr const char* kLogPath = "C:\\Program Files\\Tool\\Harbex.log";
inline constexpr const char* kAppFolder = "C:\\Program Files\\Tool";
inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool";

// Builds the header, one folder block and then the sections, each closed by "%%%".
// DamagedLogRemovesNothing cuts and patches this text by searching for fixed pieces of it, so
// changing the header or folder lines can break those searches.
inline std::string LogText(const LogSpec& spec) {
    std::string t;
    auto line = [&t](const std::string& s) { t += s + "\r\n"; };
    // The first "1" is the format number, directly before the title. The last, empty string
    // becomes a blank line that ends the header.
    for (const char* s : {"; Harbex Installation Log",
                          "; Please do not delete or alter this file.",
                          "; It is needed whenever you want to update or uninstall Pub Tool 1.0",
                          "; a",
                          "; b",
                          "1",
                          "Pub Tool 1.0",
                          "2024",
                          "3",
                          "15",
                          "Pub",
                          "Tool",
                          "1.0",
                          "Remove %s from this computer",
                          "Remove it?",
                          "Removing...",
                          "Removed.",
                          "Restart to finish.",
                          "Left over:",
                          ""})
        line(s);
    // The leading "1" is the folder count, and the line after it is the folder's placeholder.
    for (const char* s : {"1", "%APPFOLDER%", "Application folder", kAppFolder, "1", "Main", "SR"}) line(s);
    for (const auto& f : spec.files) line(f);
    line("%%%");
    // Leaving here, after the mark, gives a log that is short but not cut inside a section.
    if (!spec.closeAll) return t;
    for (const auto& r : spec.registry) line(r);
    line("%%%");
    for (const auto& f : spec.fileTypes) line(f);
    line("%%%");
    for (const auto& r : spec.registrations) line(r);
    line("%%%");
    return t;
}

class UninstallTest : public ::testing::Test {
protected:
    using RegRoot = platform::RegRoot;

    // Installs the log and the listing that the setup run leaves.
    void Install(const LogSpec& spec) {
        fake.Files().MakeFolders(kAppFolder);
        fake.Files().PutFile(kLogPath, LogText(spec));
        // This index value leads from the product to its log; with it a title can be found even
        // when the log is unreadable.
        fake.Reg().WriteString(RegRoot::LocalMachine, "Software\\Ulverin\\Harbex", "Tool", kLogPath);
        fake.Reg().WriteString(RegRoot::LocalMachine, kUninstallKey, "DisplayName", "Pub Tool 1.0");
        // The log path contains a space, so it is quoted inside the command.
        fake.Reg().WriteString(RegRoot::LocalMachine, kUninstallKey, "UninstallString",
                               std::string("C:\\WINDOWS\\UnHarbex.exe \"") + kLogPath + "\"");
    }
    // The three values Install writes, in the log's registry form. Install does not add them to
    // the log itself: a test that expects Listed() to turn false must pass them in its LogSpec.
    static std::vector<std::string> ListingLines() {
        return {"HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex\tTool",
                std::string("HKEY_LOCAL_MACHINE\\") + kUninstallKey + "\tDisplayName",
                std::string("HKEY_LOCAL_MACHINE\\") + kUninstallKey + "\tUninstallString"};
    }
    // The content includes the path, so two files never hold the same data.
    void Put(const std::string& path) { fake.Files().PutFile(path, "data of " + path); }
    void Count(const std::string& path, std::uint32_t count) {
        fake.Reg().WriteDword(RegRoot::LocalMachine, kSharedDllsKey, path, count);
    }
    // An empty result is distinct from a stored count of zero.
    std::optional<std::uint32_t> CountOf(const std::string& path) {
        return fake.Reg().ReadDword(RegRoot::LocalMachine, kSharedDllsKey, path);
    }
    bool Exists(const std::string& path) { return fake.Files().Query(path).has_value(); }
    std::optional<std::string> Text(RegRoot root, const std::string& key, const std::string& name) {
        return fake.Reg().ReadString(root, key, name, 100000);
    }
    // Looks at the key alone, so it stays true until the key itself is gone, whatever happened to
    // its values.
    bool Listed() { return fake.Reg().KeyExists(RegRoot::LocalMachine, kUninstallKey); }

    int Run(std::vector<std::string> extra = {"/silent", "/noprompt"});

    platform::fake::FakePlatform fake;
    // Collects over all runs of one test; a test that compares the text of several runs has to
    // clear it in between.
    StringSink errors;
};

}  // namespace harbex::uninstall::testing
