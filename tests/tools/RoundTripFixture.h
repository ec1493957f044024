// A project that uses every part of the project file, with its inputs, and
// the package built from it.
#pragma once

#include <sstream>

#include "PeFixture.h"
#include "ToolsFixture.h"
#include "tools/build/BuildCommand.h"
#include "tools/common/NativeFileSystem.h"

namespace harbex::testing {

// 15 June 2023, 10:20:30.
inline constexpr std::uint32_t kInputDos = (43u << 25) | (6u << 21) | (15u << 16) | (10u << 11) | (20u << 5) | 15u;

// A raw string, so backslashes reach the TOML parser as written and a doubled one becomes one in
// the value. The files named here must match those that SetUp writes. %DATA% is a placeholder that
// the support library fills in, so placeholders and support_library belong together. One registry
// key is spelled in two ways, with HKLM and in lower case, and docs/a.txt is installed twice, once
// as extra.txt.
inline const char* const kFullProject = R"toml(
[package]
level = 6
rollback = true

[product]
publisher = "Ulverin Café"
publisher_url = "https://ulverin.example"
name = "Tool Box"
url = "https://ulverin.example/toolbox"
version = "2.1"
release_date = 2024-05-01
info_line = "Everything in one box"

[startup]
icon = "icon.ico"
readme = "readme.txt"
licence = "licence.txt"
support_library = "support.dll"

[folders]
app = "%PROGRAMFILES%\\Tool Box"
app_common = "%COMMONFILES%\\Ulverin"
app_menu = "%PROGRAMSMENU%\\Tool Box"
placeholders = ["%DATA%"]

[identity]
ask_name = true
ask_company = true
via_registry = true
key = "HKEY_CURRENT_USER\\Software\\Ulverin\\Identity"

[wizard]
advanced = true

[background]
image = "back.bmp"
top_colour = "#102030"
bottom_colour = "#000000"
top_shadow = false
top_text = "Tool Box"
bottom_text = "by Ulverin"
[background.top_font]
name = "Tahoma"
size = 30
colour = "#FFFF00"
style = ["bold", "underline"]

[[components]]
name = "Core"
description = "The program"
selectable = false
  [[components.folders]]
  path = "%APPFOLDER%\\Bin"
  files = [
    { source = "bin/tool.exe", mode = "always", register = true },
    { source = "bin/helper.dll", mode = "never", permanent = true },
  ]
  shortcuts = [{ target = "tool.exe", name = "Tool", description = "Runs it", arguments = "/x", icon = "%APPFOLDER%\\Bin\\tool.exe", icon_index = 2 }]
    [[components.folders.folders]]
    name = "Docs"
    files = ["docs/*.txt"]
  [[components.folders]]
  path = "%DATA%"
  urls = [{ url = "https://ulverin.example", name = "Home", icon_index = 1 }]

[[components]]
name = "Extras"
selected = false
depends = ["Core"]
  [[components.folders]]
  path = "%APPCOMMONFOLDER%"
  files = [{ source = "docs/a.txt", name = "extra.txt" }]

[[registry]]
key = "HKLM\\Software\\Ulverin\\Tool Box"
values = [{ text = "default" }, { name = "Path", text = "%APPFOLDER%" }]
[[registry]]
key = "HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Tool Box\\Settings"
remove_whole_key = true
values = [{ name = "Count", number = 4294967295 }, { name = "Blob", binary = "00ff" }]
[[registry]]
key = "HKEY_LOCAL_MACHINE\\software\\ulverin\\tool box"
values = [{ name = "Later", record_only = true }]
[[registry]]
key = "HKEY_CURRENT_USER"
values = [{ name = "RootValue", number = 1 }]

[[file_types]]
extension = ".tbx"
description = "Tool Box file"
icon = "tool.exe"
icon_index = 1
actions = [
  { verb = "Open", program = "tool.exe", arguments = "\"%1\"" },
  { verb = "print", program = "%APPFOLDER%\\Bin\\tool.exe", arguments = "/p \"%1\"" },
]

[finish]
restart = true
wait = false
run_program = "tool.exe"
run_parameters = "/first"

[uninstall]
main_program = "tool.exe"
main_parameters = "/main"
shortcut = false

[update]
remove_obsolete = true
update_only = true
minimum_release = 2020-01-01
refusal_lines = ["Needs an earlier release.", "See the web site.", ""]

[texts]
45 = "%s is ready."
)toml";

// Bytes that do not compress, so that the package spreads over volumes.
inline std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    // The start value must not be zero, as shifts and XORs would then give zero for ever. Being
    // fixed, it yields the same bytes on each run.
    std::uint32_t state = 2463534242u;
    for (char& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Takes the top eight bits of the 32-bit state.
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Prepares the inputs for kFullProject and lets a test build it as often as it likes, with
// different volume sizes or thread counts.
class FullProjectTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        const std::pair<const char*, std::string> inputs[] = {
            {"icon.ico", "ICON"},
            {"readme.txt", "Read me first.\r\n"},
            {"licence.txt", "You may use it.\r\n"},
            {"support.dll", MakePeImage(0x00050006, 0x00070008)},
            {"back.bmp", "BM picture"},
            {"bin/tool.exe", MakePeImage(0x00010002, 0x00030004)},
            {"bin/helper.dll", Noise(70000)},
            {"docs/a.txt", "alpha"},
            {"docs/b.txt", ""},
            {"UnHarbex.exe", "uninstaller"},
        };
        // Gives the inputs one fixed time, so what a package records about them does not depend on
        // when the test runs. The time must be set after writing, which would change it.
        for (const auto& [name, content] : inputs) tools::SetHostFileDos(Write(name, content), kInputDos);
        project_ = Write("toolbox.toml", kFullProject);
    }

    // Returns the exit code of RunBuild, 0 for success. Without a span the option stays unset.
    // Normal output is dropped, while errors go to errors_ for the test to show.
    int Build(const std::filesystem::path& output, std::optional<std::int32_t> span = std::nullopt,
              unsigned threads = 0) {
        build::BuildOptions options;
        options.project = project_;
        options.output = output;
        options.spanSize = span;
        options.threads = threads;
        options.uninstaller = Dir() / "UnHarbex.exe";
        options.quiet = true;
        std::ostringstream out;
        return build::RunBuild(options, out, errors_);
    }

    std::filesystem::path project_;
    // Not cleared between builds, so after several calls to Build it holds the messages of them
    // all.
    std::ostringstream errors_;
};

}  // namespace harbex::testing
