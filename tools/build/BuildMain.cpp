// harbex-build: turns a project file into a setup package.
#include <iostream>

#include <CLI/CLI.hpp>

#include "tools/build/BuildCommand.h"

namespace {

// The uninstaller travels beside the builder unless the project names one.
std::filesystem::path BesideBuilder(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path() / "UnHarbex.exe";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Builds a setup package from a project file."};
    harbex::build::BuildOptions options;
    std::string project, output, uninstaller, stub;
    std::int32_t spanSize = 0;
    int level = 9;
    app.add_option("project", project, "the project file (TOML)")->required();
    app.add_option("-o,--output", output, "the package file to write")->required();
    auto* span = app.add_option("--span-size", spanSize, "split the package into volumes of this many bytes")
                     ->check(CLI::Range(0, 0x7FFFFFFF));
    auto* lvl = app.add_option("--level", level, "compression level, 0 (store) to 9 (smallest)")->check(CLI::Range(0, 9));
    auto* un = app.add_option("--uninstaller", uninstaller, "the uninstaller program to carry as the last file");
    auto* st = app.add_option("--stub", stub, "a program to place before the setup data (a launcher)");
    app.add_flag("-q,--quiet", options.quiet, "print nothing but mistakes");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 1;
    }
    options.project = std::filesystem::u8path(project);
    options.output = std::filesystem::u8path(output);
    if (*span) options.spanSize = spanSize;
    if (*lvl) options.level = level;
    if (*un) options.uninstaller = std::filesystem::u8path(uninstaller);
    if (*st) options.stub = std::filesystem::u8path(stub);
    options.defaultUninstaller = BesideBuilder(argv[0]);
    return harbex::build::RunBuild(options, std::cout, std::cerr);
}
