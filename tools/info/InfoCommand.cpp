/*
 * Parses the command line, runs one of three subcommands on a package and turns the outcome into
 * an exit code. RunInfo does the parsing and hands the paths to List, Test or Extract, which call
 * the inspecting, testing and extracting code and print what it returns. List and Extract turn an
 * EHarbex into a line on err, while running out of memory is caught once, in RunInfo.
 */
#include "tools/info/InfoCommand.h"

#include <ostream>

#include <CLI/CLI.hpp>

#include <new>

#include "common/Errors.h"
#include "package/PackageMessages.h"
#include "tools/common/NativeFileSystem.h"
#include "tools/info/InfoJson.h"
#include "tools/info/InfoText.h"
#include "tools/info/PackageExtract.h"
#include "tools/info/PackageTest.h"
#include "tools/info/SetupEngine.h"
#include "tools/info/TerminalText.h"

namespace harbex::info {
namespace {

namespace fs = std::filesystem;

int List(const fs::path& package, bool asJson, std::ostream& out, std::ostream& err) {
    tools::NativeFileSystem files;
    package::PackageReader reader(files, tools::ToPackagePath(package), nullptr);
    try {
        // The inspection is complete before the first write to out, so an error thrown here leaves
        // out empty and puts one line on err.
        Inspection inspection = InspectPackage(reader);
        // Takes the host path, where the reader was given the Windows form.
        inspection.launcher = ReadSetupRecord(package);
        if (asJson) out << PackageJson(inspection).dump(2) << '\n';
        else PrintSummary(inspection, out);
        return 0;
    } catch (const EHarbex& error) {
        err << package.u8string() << ": " << EscapeControls(error.Message()) << '\n';
        return 2;
    }
}

// Warnings do not change the result: a package with two warnings and no problem is still reported
// sound, with code 0. Problems go to out, as they are what was asked for.
int Test(const fs::path& package, std::ostream& out) {
    const TestReport report = TestPackage(package);
    // The lines quote the package's names.
    for (const auto& line : report.warnings) out << "warning: " << EscapeControls(line) << '\n';
    for (const auto& line : report.problems) out << EscapeControls(line) << '\n';
    if (report.problems.empty()) out << package.u8string() << ": sound\n";
    return report.problems.empty() ? 0 : 2;
}

int Extract(const fs::path& package, const fs::path& dir, const std::vector<std::string>& components, std::ostream& out,
            std::ostream& err) {
    try {
        const ExtractResult result = ExtractPackage(package, dir, components);
        for (const auto& line : result.problems) err << EscapeControls(line) << '\n';
        // Printed after problems too, so code 2 can go with files already written.
        out << result.written << " files written below " << dir.u8string() << '\n';
        return result.problems.empty() ? 0 : 2;
    } catch (const EHarbex& error) {
        err << package.u8string() << ": " << error.Message() << '\n';
        // An unknown component name is a usage mistake, so it gives 1, not 2. It is recognised by
        // its kind and the start of its message; rewording that message where it is thrown would
        // change the exit code.
        return error.Kind() == ErrorKind::General && error.Message().rfind("the package has no component", 0) == 0 ? 1
                                                                                                                   : 2;
    }
}

}  // namespace

int RunInfo(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Looks into a setup package."};
    // Exactly one subcommand must be given, which is why the last return below can take extract
    // for granted.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("harbex-info ") + HARBEX_VERSION);
    std::string package, dir;
    bool asJson = false;
    std::vector<std::string> components;

    auto* list = app.add_subcommand("list", "summary of everything the package holds");
    list->add_flag("--json", asJson, "print one JSON document instead");
    list->add_option("package", package, "the package file")->required();
    auto* test = app.add_subcommand("test", "decompress and check every block, file and volume");
    test->add_option("package", package, "the package file")->required();
    auto* extract = app.add_subcommand("extract", "write the files of components below a folder");
    extract->add_option("package", package, "the package file")->required();
    extract->add_option("-d,--dir", dir, "the folder to write below")->required();
    extract->add_option("--component", components, "a component to extract (default: the selected ones)");

    try {
        // CLI11 reports help and version by throwing. Their types derive from ParseError, so they
        // must be caught before it.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        // Other requests that count as success get the help text and 0.
        if (e.get_exit_code() == 0) {
            out << app.help();
            return 0;
        }
        err << e.what() << "\n" << app.help();
        return 1;
    }
    // The argument is read as UTF-8, matching the u8string calls that print it.
    const fs::path path = fs::u8path(package);
    try {
        if (*list) return List(path, asJson, out, err);
        if (*test) return Test(path, out);
        return Extract(path, fs::u8path(dir), components, out, err);
    } catch (const std::bad_alloc&) {
        // Whatever a package can hold fits: one that does not is damaged.
        err << path.u8string() << ": " << package::messages::kTooLarge << '\n';
        return 2;
    }
}

}  // namespace harbex::info
