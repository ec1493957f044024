// harbex-build: turns a project file into a setup package.
#include <cctype>
#include <iostream>

#include <CLI/CLI.hpp>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "tools/build/BuildCommand.h"

namespace {

namespace fs = std::filesystem;

// The Windows programs a build carries: beside the builder (the Windows
// build's folder), in share/harbex of an installation (bin/harbex-build),
// or in the Windows build of a build tree (build/native/bin/harbex-build
// beside build/win32/bin). The first that has the file; else the first.
fs::path WindowsProgram(const char* argv0, const char* name) {
    std::error_code ec;
    // On Linux this link gives the program's real place, even when it was started through PATH or
    // a symbolic link. Where there is no such link the call sets ec, and argv[0] is made absolute
    // instead.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    const fs::path dir = self.parent_path();
    // For a builder in build/native/bin the last entry is build/native/bin/../../win32/bin, which
    // is build/win32/bin once the dots are resolved.
    const fs::path places[] = {dir, dir / ".." / "share" / "harbex", dir / ".." / ".." / "win32" / "bin"};
    for (const fs::path& place : places)
        if (fs::is_regular_file(place / name, ec)) return (place / name).lexically_normal();
    // Not a found file but a name to report: the step that needs the program then fails with this
    // path in its message.
    return dir / name;
}

// The case of the letters does not matter, so "Setup.EXE" counts. The length is tested first
// because substr would otherwise be given a start that wrapped round.
bool EndsInExe(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // The cast is needed because tolower is undefined for negative values, which a char of a UTF-8
    // path can have.
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".exe";
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // The compressing threads allocate little and seldom; an arena of their
    // own each would keep what they freed, several megabytes a thread.
    if (!getenv("HBX_NOARENA")) mallopt(M_ARENA_MAX, 1);
#endif
    CLI::App app{"Builds a setup package from a project file."};
    harbex::build::BuildOptions options;
    std::string project, output, uninstaller, stub;
    std::int32_t spanSize = 0;
    int level = 9;
    app.add_option("project", project, "the project file (TOML)")->required();
    app.add_option("-o,--output", output, "the package file to write")->required();
    // The returned pointer is kept to tell later whether the option was given. The value alone
    // could not: "--span-size 0" must override a project's span, while leaving the option out must
    // keep it.
    auto* span = app.add_option("--span-size", spanSize, "split the package into volumes of this many bytes")
                     ->check(CLI::Range(0, 0x7FFFFFFF));
    auto* lvl =
        app.add_option("--level", level, "compression level, 0 (store) to 9 (smallest)")->check(CLI::Range(0, 9));
    auto* un = app.add_option("--uninstaller", uninstaller, "the uninstaller program to carry as the last file");
    auto* st = app.add_option("--stub", stub, "bytes to place before the setup data");
    std::string launcher, engine;
    // The value may be left out. The string is then empty, and the launcher is looked up with
    // WindowsProgram below.
    auto* la = app.add_option("--launcher", launcher,
                              "write setup.exe: this launcher and the engine before the setup data "
                              "(the default when the output ends in .exe)")
                   ->expected(0, 1);
    auto* en = app.add_option("--engine", engine, "the setup engine that setup.exe carries");
    std::string sign;
    auto* sg = app.add_option("--sign", sign,
                              "sign the engine, the uninstaller and setup.exe with this command line, "
                              "{in} and {out} standing for the files (run without a shell)");
    int signTimeout = 300;
    app.add_option("--sign-timeout", signTimeout,
                   "seconds a signing run may take before it is stopped and the build fails (default 300)")
        ->check(CLI::Range(1, 86400));
    app.set_version_flag("--version", std::string("harbex-build ") + HARBEX_VERSION);
    app.add_flag("-q,--quiet", options.quiet, "print nothing but mistakes");
    app.add_option("-j,--threads", options.threads,
                   "threads that compress the stored files (default: one per processor; the package is the same "
                   "for every count)")
        ->check(CLI::Range(1, 256));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help, the version or the error. Its various error codes become 1, in
        // line with what RunBuild returns for mistakes in its inputs.
        return app.exit(e) == 0 ? 0 : 1;
    }
    options.project = std::filesystem::u8path(project);
    options.output = std::filesystem::u8path(output);
    if (*span) options.spanSize = spanSize;
    if (*lvl) options.level = level;
    if (*un) options.uninstaller = std::filesystem::u8path(uninstaller);
    if (*st) options.stub = std::filesystem::u8path(stub);
    options.defaultUninstaller = WindowsProgram(argv[0], "UnHarbex.exe");
    if (*sg) options.sign = sign;
    options.signTimeout = std::chrono::seconds(signTimeout);
    // Naming a launcher or an engine asks for a setup.exe whatever the output is called. The .exe
    // ending alone does so too, unless a stub is given: "-o setup.exe" gets the launcher, "-o
    // setup.exe --stub x" gets the bytes of x.
    if (*la || *en || (!*st && EndsInExe(output))) {
        options.launcher = launcher.empty() ? WindowsProgram(argv[0], "HarbexLauncher.exe") : fs::u8path(launcher);
        options.engine = engine.empty() ? WindowsProgram(argv[0], "HarbexSetup.exe") : fs::u8path(engine);
    }
    // RunBuild handles EHarbex while writing; what still escapes, such as a file system or memory
    // error, ends here. Catching it also guarantees that the stack is unwound, which the language
    // does not promise for an uncaught exception.
    try {
        return harbex::build::RunBuild(options, std::cout, std::cerr);
    } catch (const std::exception& error) {
        // Unwound, so the signing folder and half-written volumes are gone.
        std::cerr << "harbex-build: " << error.what() << "; nothing was written\n";
        return 2;
    }
}
