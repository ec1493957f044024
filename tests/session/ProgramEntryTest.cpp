/*
 * Runs ProgramEntry on a fake platform with command lines that name no usable package, and checks
 * the exit code and the one error box each must give. The fixture lays out a package file and a
 * folder, then clears the file counters. One parameterised body serves the whole table of cases
 * and ends by reading those counters, so setup must finish before the reset.
 */
#include "session/ProgramEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "ui/headless/HeadlessBackend.h"

namespace harbex::session {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;

// Compared character by character with the box, so the lone \r between the two sentences counts as
// well.
constexpr const char* kPurposeText =
    "This executable is part of an installation program and serves no purpose on its own.\r"
    "It will be automatically deleted the next time you start your computer.";

struct EntryCase {
    // Becomes the test's name suffix: googletest takes only letters, digits and underscores there,
    // and no duplicates.
    const char* name;
    std::vector<std::string> args;
    int expectedExit;
    std::optional<std::string> expectedText;  // nullopt = no message box
};

class ProgramEntryTest : public testing::TestWithParam<EntryCase> {
protected:
    ProgramEntryTest() {
        // The silent case asks for the same file name under C:\Gone, so a matching name in another
        // folder must not be enough.
        fake.Files().PutFile("C:\\Packages\\Product.hbx", "package bytes");
        fake.Files().MakeFolders("C:\\Packages\\Folder.hbx");
        // Without this the folder made just above could count as a creation by ProgramEntry.
        fake.Files().ResetCounters();
    }
    platform::fake::FakePlatform fake;
};

TEST_P(ProgramEntryTest, ChecksTheCommandLine) {
    const EntryCase& c = GetParam();
    ui::headless::HeadlessBackend backend(&fake.Files());
    EXPECT_EQ(ProgramEntry(fake, backend, c.args), c.expectedExit);

    const auto& shown = fake.Dialog().shown;
    if (!c.expectedText) {
        EXPECT_TRUE(shown.empty());
        return;
    }
    // Stops the test here if no box was shown, since shown[0] below would then read past an empty
    // list.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, *c.expectedText);
    EXPECT_EQ(shown[0].caption, "Ulverin Harbex");
    EXPECT_EQ(shown[0].owner, 0u);
    EXPECT_EQ(shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);

    // A refused command line reads nothing and leaves nothing behind.
    const auto& n = fake.Files().counters;
    EXPECT_EQ(n.opensForReading, 0);
    // One sum is enough: counts that start from zero add up to zero only if each is zero.
    EXPECT_EQ(n.creates + n.tempFiles + n.directoriesCreated, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramEntryTest,
                         testing::Values(EntryCase{"NoArgument", {}, 1639, std::string(kPurposeText)},
                                         EntryCase{"MissingPackage",
                                                   {"C:\\Packages\\Missing.hbx"},
                                                   1619,
                                                   std::string("Unable to open file C:\\Packages\\Missing.hbx")},
                                         EntryCase{"MissingPackageWithSilent",
                                                   {"C:\\Gone\\Product.hbx", "/silent"},
                                                   1619,
                                                   std::string("Unable to open file C:\\Gone\\Product.hbx")},
                                         // Only a file will do: a folder of the package's name is missing too.
                                         EntryCase{"FolderInsteadOfPackage",
                                                   {"C:\\Packages\\Folder.hbx"},
                                                   1619,
                                                   std::string("Unable to open file C:\\Packages\\Folder.hbx")},
                                         EntryCase{"EmptyArgument", {""}, 1619, std::string("Unable to open file ")}),
                         [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harbex::session
