/*
 * Carries a build from the project file to the finished package: load, apply the command line's
 * overrides, sign the uninstaller, assemble, put a stub or launcher in front, write the volumes,
 * place them and sign the result. Mistakes gather in one Diagnostics object while loading and
 * assembling, and the build stops on them before the output is opened. The order of signing
 * matters, since the uninstaller and the engine are stored in the package and need their
 * signatures first, while setup.exe can be signed only when it is complete.
 */
#include "tools/build/BuildCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <zlib.h>

#include "common/Errors.h"
#include "package/Crc32.h"
#include "package/LauncherLayout.h"
#include "package/reader/PackageReader.h"
#include "package/writer/PackageWriter.h"
#include "tools/build/PackageAssembler.h"
#include "tools/build/ProjectLoader.h"
#include "tools/build/SaveVolumes.h"
#include "tools/build/Signing.h"
#include "tools/common/NativeFileSystem.h"

namespace harbex::build {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Counts 1,048,576 bytes to the megabyte, so 1,572,864 bytes give "1.5 MB".
std::string Megabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// An empty file gives an empty string and a file that cannot be opened gives nullopt, so callers
// must test the optional and not the text.
std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The engine as one raw deflate stream, at zlib's best level: the launcher
// inflates it once per run, so only its size counts.
std::optional<std::string> Deflated(const std::string& bytes) {
    // Zeroed so that the allocator fields are null, which makes zlib use its own memory functions.
    z_stream stream{};
    // Negative window bits ask for raw deflate, without zlib's header and checksum, over a window
    // of 32 KB; the 9 is the highest memory level. The inflating side must expect a raw stream
    // too, and the check of the content comes from the CRC in the launcher's record.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
    // deflateBound gives room for the worst case, so a single call with Z_FINISH must reach the
    // end of the stream; a result other than Z_STREAM_END is a failure and not a call for more
    // space.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    // The narrowing loses nothing, because LauncherStub refuses engines that would take the stub
    // past 0x7FFFFFFF bytes before it calls this.
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

// The launcher, then the engine deflated at an 8-byte boundary, with the
// engine's place and check in the launcher's header; the setup data follow.
bool LauncherStub(const fs::path& launcherPath, const fs::path& enginePath, std::string& stub, std::string& error) {
    auto launcher = ReadWhole(launcherPath);
    if (!launcher) {
        error = launcherPath.u8string() + ": cannot read the launcher";
        return false;
    }
    if (std::string why = package::launcher::CheckLauncherImage(*launcher); !why.empty()) {
        error = launcherPath.u8string() + ": cannot be a launcher: " + why;
        return false;
    }
    auto engine = ReadWhole(enginePath);
    // The order of the tests matters: the optional is checked before it is used. The message then
    // tells a file that could not be read from one that was read but lacks the "MZ" start of a
    // Windows program.
    if (!engine || engine->size() < 64 || engine->compare(0, 2, "MZ") != 0) {
        error = enginePath.u8string() + (engine ? ": is not the setup engine" : ": cannot read the setup engine");
        return false;
    }
    stub = std::move(*launcher);
    // Grows a short launcher so that the record and the scope written later fall inside the
    // string; a longer one is left as it is.
    if (stub.size() < package::launcher::kHeaderBytes) stub.resize(package::launcher::kHeaderBytes, '\0');
    // Rounds up to a multiple of 8: 1021 bytes become 1024, and 1024 stay 1024.
    stub.resize((stub.size() + 7) / 8 * 8, '\0');
    // Measured with the engine before compression, which keeps the offset and both sizes well
    // within the 32 bits that the record gives them.
    if (stub.size() + engine->size() > 0x7FFFFFFF) {
        error = enginePath.u8string() + ": the engine is too large for a setup program";
        return false;
    }
    const auto deflated = Deflated(*engine);
    if (!deflated) {
        error = enginePath.u8string() + ": the setup engine could not be compressed";
        return false;
    }
    package::launcher::WriteRecord(stub, static_cast<std::uint32_t>(stub.size()),
                                   static_cast<std::uint32_t>(deflated->size()),
                                   static_cast<std::uint32_t>(engine->size()), package::Crc32Of(*engine));
    // Appended after WriteRecord has taken stub.size() as the engine's offset; the other way
    // round, the record would point behind the stream.
    stub += *deflated;
    return true;
}

// A signed setup.exe still opens as a package: its header pointer and the
// text table after it are where the unsigned one had them.
std::string CheckPackageOpens(const fs::path& path) {
    tools::NativeFileSystem files;
    package::PackageReader reader(files, tools::ToPackagePath(path), nullptr);
    try {
        reader.OpenPackage();
        reader.ReadBlock();
    } catch (const EHarbex& error) {
        return error.Message();
    }
    return {};
}

}  // namespace

int RunBuild(const BuildOptions& options, std::ostream& out, std::ostream& err) {
    const auto started = Clock::now();
    Diagnostics diagnostics(options.project.u8string());
    Project project = LoadProject(options.project, diagnostics);
    // Set before the assembly, which takes its settings from the project, so the command line wins
    // over the file. A value of 0 counts as given, since the optional is tested and not the
    // number.
    if (options.spanSize) project.spanSize = *options.spanSize;
    if (options.level) project.level = *options.level;

    // The command line comes first, then the project, then the default. A path in the project is
    // relative to the project's own folder, not to the current one.
    fs::path uninstaller = options.defaultUninstaller;
    if (options.uninstaller) uninstaller = *options.uninstaller;
    else if (project.uninstaller) uninstaller = project.baseDir / fs::u8path(project.uninstaller->text);

    std::optional<SignCommand> signer;
    // Kept at function level because its files are needed late: the assembly is given the signed
    // uninstaller by path, and setup.exe is signed into this folder at the very end.
    std::unique_ptr<SigningFolder> signed_;
    if (options.sign) {
        std::string error;
        signer = SignCommand::Parse(*options.sign, options.signTimeout, error);
        if (!signer) {
            err << error << "; nothing was written\n";
            return 1;
        }
        // The code is not looked at here: if the folder is missing, the Made() test below ends the
        // build.
        std::error_code ec;
        if (options.output.has_parent_path()) fs::create_directories(options.output.parent_path(), ec);
        signed_ = std::make_unique<SigningFolder>(options.output);
        if (!signed_->Made()) {
            err << "no folder for the signed programs could be made beside " << options.output.u8string()
                << "; nothing was written\n";
            return 2;
        }
        // A missing uninstaller is the project's mistake, reported below.
        std::error_code exists;
        if (fs::is_regular_file(uninstaller, exists)) {
            const fs::path copy = *signed_ / "UnHarbex.exe";
            if (!signer->Sign(uninstaller, copy, error)) {
                err << error << "; nothing was written\n";
                return 1;
            }
            // From here on the build packs the signed copy, and the program the user named stays
            // as it was.
            uninstaller = copy;
        }
    }

    Assembly assembly;
    // With a project that could not be parsed there is nothing to assemble, but the build goes on
    // to the reports below so that the mistakes found are printed.
    if (project.parsed) {
        auto lastReport = Clock::now();
        assembly = AssemblePackage(project, uninstaller, diagnostics, [&](std::size_t files, std::uint64_t bytes) {
            // At least half a second lies between two lines, and the first comes no sooner than
            // that after the start, so a short assembly prints none.
            if (options.quiet || Clock::now() - lastReport < std::chrono::milliseconds(500)) return;
            lastReport = Clock::now();
            out << "reading: " << files << " files, " << Megabytes(bytes) << '\n' << std::flush;
        });
    }
#if defined(__GLIBC__)
    // What the assembly's tables held goes back before the compressing
    // threads start, which would not reuse it all.
    malloc_trim(0);
#endif
    // Warnings are printed in either case and do not stop the build; a mistake does, with the
    // whole sorted list shown first.
    for (const auto& line : diagnostics.Warnings()) err << line << '\n';
    if (!diagnostics.Empty()) {
        for (const auto& line : diagnostics.Sorted()) err << line << '\n';
        err << "harbex-build: " << diagnostics.Lines().size()
            << (diagnostics.Lines().size() == 1 ? " mistake" : " mistakes") << " in the project; nothing was written\n";
        return 1;
    }
    if (options.stub) {
        std::ifstream in(*options.stub, std::ios::binary);
        if (!in) {
            err << options.stub->u8string() << ": cannot read the launcher stub; nothing was written\n";
            return 1;
        }
        assembly.spec.stub.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (options.launcher) {
        std::string error;
        fs::path engine = options.engine;
        // Signed before LauncherStub compresses it: signing changes the bytes, and the record
        // holds the size and CRC of the engine as the launcher will inflate it.
        if (signer) {
            const fs::path copy = *signed_ / "HarbexSetup.exe";
            if (!signer->Sign(engine, copy, error)) {
                err << error << "; nothing was written\n";
                return 1;
            }
            engine = copy;
        }
        if (!LauncherStub(*options.launcher, engine, assembly.spec.stub, error)) {
            err << error << "; nothing was written\n";
            return 1;
        }
        using package::launcher::Scope;
        // Written after LauncherStub, which replaces the whole stub and would wipe out a scope set
        // earlier. A scope other than User or Choice is recorded as Machine.
        const package::InstallScope scope = project.target.scope;
        package::launcher::WriteScope(assembly.spec.stub, scope == package::InstallScope::User     ? Scope::User
                                                          : scope == package::InstallScope::Choice ? Scope::Choice
                                                                                                   : Scope::Machine);
    }

    auto lastReport = Clock::now();
    assembly.spec.threads = options.threads;
    assembly.spec.onStoredFile = [&](const package::StoredProgress& p) {
        // The last file is reported whatever the interval, so unless the build is quiet the
        // progress ends on the full count.
        if (options.quiet || (p.done != p.total && Clock::now() - lastReport < std::chrono::milliseconds(500))) return;
        lastReport = Clock::now();
        // With nothing but empty files totalIn is 0, and the division would give no number; such a
        // package counts as complete.
        const double percent =
            p.totalIn ? 100.0 * static_cast<double>(p.bytesIn) / static_cast<double>(p.totalIn) : 100.0;
        char line[160];
        std::snprintf(line, sizeof line, "compressing: %zu/%zu files, %s of %s in (%.0f%%), %s out\n", p.done, p.total,
                      Megabytes(p.bytesIn).c_str(), Megabytes(p.totalIn).c_str(), percent,
                      Megabytes(p.bytesOut).c_str());
        out << line << std::flush;
    };
    std::error_code ec;
    if (options.output.has_parent_path()) fs::create_directories(options.output.parent_path(), ec);
    // A span of 0 stands for one unsplit file, and a negative value is turned into 0 before the
    // cast, which would otherwise make a huge number of it.
    VolumeFiles volumes(options.output,
                        assembly.spec.spanSize > 0 ? static_cast<std::uint64_t>(assembly.spec.spanSize) : 0);
    try {
        package::WritePackage(assembly.spec, volumes);
        if (options.launcher) {
            const std::uint64_t span =
                assembly.spec.spanSize > 0 ? static_cast<std::uint64_t>(assembly.spec.spanSize) : 0;
            // The end of the setup data within the first file. With a span of 1,000,000, a package
            // of 2,500,000 bytes gives 1,000,000 and one of 600,000 gives 600,000. It is known
            // only after WritePackage, so it is patched in then, before the volumes are placed and
            // before the signature covers it.
            const std::uint64_t first = span > 0 ? std::min(volumes.Size(), span) : volumes.Size();
            volumes.Patch(package::launcher::kSetupEndOffset, package::launcher::SetupEndBytes(first));
        }
    } catch (const EHarbex& error) {
        // An input or output error names its own file and returns 2; other errors are put down to
        // the project, carry its name and return 1.
        err << (error.Kind() == ErrorKind::InOut ? std::string() : options.project.u8string() + ": ") << error.Message()
            << "\nnothing was written\n";
        return error.Kind() == ErrorKind::InOut ? 2 : 1;
    }
    if (!volumes.Place(err)) return 2;
    if (signer && options.launcher) {
        // setup.exe last: its signature covers the launcher, the engine and
        // the setup data, and is appended after them.
        std::string error;
        const fs::path copy = *signed_ / "setup.exe";
        bool signedWell = signer->Sign(options.output, copy, error);
        if (signedWell) {
            // A signing command may report success and still have changed the layout, so the copy
            // is opened before it replaces the package.
            if (std::string why = CheckPackageOpens(copy); !why.empty()) {
                error = "the signing command's " + copy.u8string() + " no longer opens as a package: " + why;
                signedWell = false;
            }
        }
        // The comma runs the rename and then tests its error code, and the || keeps a failed
        // signing from reaching the rename. On success the signed copy takes the name of the
        // unsigned file.
        if (!signedWell || (fs::rename(copy, options.output, ec), ec)) {
            if (error.empty()) error = "the signed " + options.output.u8string() + " could not take its place";
            // The unsigned file already stands under the output's name; left there after a
            // failure, it could be taken for the finished setup.
            fs::remove(options.output, ec);
            err << error << "; the unsigned " << options.output.u8string() << " was removed\n";
            return 2;
        }
    }

    if (!options.quiet) {
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        const std::uint64_t size = volumes.Size();
        char line[256];
        // The percentage is output over input, so 4,000,000 bytes out of 10,000,000 read give
        // 40.0%; without input it is 0.0, which avoids a division by zero.
        std::snprintf(
            line, sizeof line, "%s: %zu files, %llu bytes in, %llu bytes out (%.1f%%), %zu volume%s, %.2f s\n",
            options.output.u8string().c_str(), assembly.fileCount, static_cast<unsigned long long>(assembly.bytesIn),
            static_cast<unsigned long long>(size),
            assembly.bytesIn ? 100.0 * static_cast<double>(size) / static_cast<double>(assembly.bytesIn) : 0.0,
            volumes.Count(), volumes.Count() == 1 ? "" : "s", seconds);
        out << line;
    }
    return 0;
}

}  // namespace harbex::build
