// A package cut short or changed inside is refused before the first change,
// in every kind of session; "/nocheck" leaves the stored files to the run
// but never the volumes' lengths.
#include <algorithm>

#include "package/FolderContent.h"
#include "common/ExitCodes.h"
#include "session/ProgramEntry.h"
#include "session/SessionFixture.h"

namespace harbex::session::testing {
namespace {

// Builds one sound package in memory, starts the whole program on cut or altered copies of it and
// compares the machine before and after. The fixture writes the image once; a case puts its own
// bytes at the package path, takes a snapshot, runs and takes another. Both tests also check the
// content of this target, which stands for an earlier release, because the snapshots list paths
// and not contents.
constexpr const char* kTarget = "C:\\Program Files\\Tidy\\tidy.txt";

// A linear congruential sequence: the same seed gives the same bytes in every run, and noise
// leaves a compressor next to nothing to shrink. The product wraps at 32 bits, and the top byte is
// taken because the low bits of such a sequence repeat soon. Seed 7 steps to 3429651764, so the
// first byte is 0xCC.
std::string Noise(std::size_t size, std::uint32_t x) {
    std::string bytes(size, '\0');
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The machine as a run could change it: every file and folder, and every
// registry value but the one that records the engine's own path.
struct Machine {
    std::vector<std::string> paths;
    std::vector<std::string> values;
    bool operator==(const Machine& other) const { return paths == other.paths && values == other.values; }
};

class PackageCheckTest : public SessionTest {
protected:
    PackageCheckTest() {
        spec.storedFiles.insert(spec.storedFiles.begin(), {"tidy.txt", Noise(40000, 7)});
        spec.storedFiles.back().content = Noise(3000, 9);
        package::ContentFile file;
        file.fileIndex = 0;
        spec.components[0].root.AddFolder("%APPFOLDER%").SetContent(package::EncodeFolderContent({file}));
        spec.texts[72] = "The file %s is damaged. Please contact %s.";
        fake.Files().MakeFolders("C:\\Program Files\\Tidy");
        fake.Files().PutFile(kTarget, "previous release");
        fake.Files().MakeFolders("C:\\PKG");
        image = package::WritePackage(spec);
    }

    // Both snapshots pass through the same filter. A part is matched anywhere in a line, so a new
    // pattern must be narrow enough not to hide a real change.
    Machine Now() {
        Machine m{fake.Files().AllPaths(), fake.Reg().Dump()};
        const auto drop = [](std::vector<std::string>& lines, const char* part) {
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [part](const std::string& l) { return l.find(part) != std::string::npos; }),
                        lines.end());
        };
        drop(m.values, "\tSetup=");
        drop(m.paths, ".noprompt.log");
        return m;
    }

    bool PreviousFileKept() { return fake.Files().Content(kTarget) == std::optional<std::string>("previous release"); }

    // Does not write the package: the caller must have put its bytes at kPackagePath first.
    int Run(std::vector<std::string> extra) {
        std::vector<std::string> args{kPackagePath};
        args.insert(args.end(), extra.begin(), extra.end());
        return ProgramEntry(fake, backend, args, errors);
    }

    package::PackageImage image;
    StringSink errors;
};

TEST_F(PackageCheckTest, ADamagedPackageChangesNothing) {
    const std::string whole = image.volumes[0];
    // The cuts are measured from the first stored file, so all that lies before it stays whole.
    // With 40000 stored bytes, the cut at a quarter would keep data + 10000 bytes.
    const std::size_t data = static_cast<std::size_t>(image.storedOffsets[0]);
    const std::size_t stored = whole.size() - data;
    const auto cut = [&](std::size_t keep) { return whole.substr(0, keep); };
    const auto changed = [&](std::size_t file) {
        std::string bytes = whole;
        // Flipping one bit always alters the byte and leaves the length as it was, so a check of
        // lengths alone cannot catch this case.
        bytes[static_cast<std::size_t>(image.storedOffsets[file]) + 100] ^= 0x01;
        return bytes;
    };
    const std::string shortText = "error: Read beyond end of file";
    const std::string damagedText = "error: The file tidy.txt is damaged.";
    struct Case {
        const char* what;
        std::string package;
        std::vector<std::string> args;
        std::string line;
    };
    // The interactive rows keep "/noprompt", which sends their error to the sink read below
    // instead of a box.
    const std::vector<Case> cases = {
        {"cut at a quarter", cut(data + stored / 4), {"/silent", "/noprompt"}, shortText},
        {"cut at a half", cut(data + stored / 2), {"/silent", "/noprompt"}, shortText},
        {"cut at three quarters", cut(data + stored * 3 / 4), {"/silent", "/noprompt"}, shortText},
        {"one byte short", cut(whole.size() - 1), {"/silent", "/noprompt"}, shortText},
        {"one byte short, /nocheck", cut(whole.size() - 1), {"/silent", "/noprompt", "/nocheck"}, shortText},
        {"one byte short, interactive", cut(whole.size() - 1), {"/noprompt"}, shortText},
        {"a byte changed in the first file", changed(0), {"/silent", "/noprompt"}, damagedText},
        {"a byte changed in the uninstaller",
         changed(1),
         {"/silent", "/noprompt"},
         "error: The file uninstall.exe is damaged."},
        {"a byte changed, interactive", changed(0), {"/noprompt"}, damagedText},
    };
    for (const Case& c : cases) {
        errors.str("");
        // The package goes in before the snapshot, or writing it would itself count as a change.
        fake.Files().PutFile(kPackagePath, c.package);
        const Machine before = Now();
        EXPECT_EQ(Run(c.args), kExitInstallFailure) << c.what;
        const std::string said = errors.str();
        EXPECT_EQ(said.rfind(c.line, 0), 0u) << c.what << ": " << said;
        // One line: the refusal, with no prompt of the run after it.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        const Machine after = Now();
        EXPECT_EQ(after.paths, before.paths) << c.what;
        EXPECT_EQ(after.values, before.values) << c.what;
        EXPECT_TRUE(PreviousFileKept()) << c.what;
    }
}

// Without "/noprompt" the same refusal arrives as a box in the backend, and exactly one is
// expected.
TEST_F(PackageCheckTest, TheErrorBoxOfAnInteractiveSessionComesBeforeTheWizard) {
    std::string bytes = image.volumes[0];
    bytes[static_cast<std::size_t>(image.storedOffsets[0]) + 100] ^= 0x01;
    fake.Files().PutFile(kPackagePath, bytes);
    EXPECT_EQ(Run({}), kExitInstallFailure);
    ASSERT_EQ(backend.Errors().size(), 1u);
    EXPECT_EQ(backend.Errors()[0].rfind("The file tidy.txt is damaged.", 0), 0u) << backend.Errors()[0];
    EXPECT_TRUE(PreviousFileKept());
}

}  // namespace
}  // namespace harbex::session::testing
