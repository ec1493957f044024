// The decoders of the installation engine: the package's registry data and
// a previous installation's log.
#include <stdexcept>
#include <string>

#include "Harnesses.h"
#include "common/SortedTextList.h"
#include "engine/InstallationState.h"
#include "engine/LogDigest.h"
#include "engine/LogReaderModel.h"
#include "engine/PreviousInstallation.h"
#include "engine/RegistryTree.h"
#include "engine/UninstallRegistration.h"
#include "package/Format.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::fuzz {
namespace {

// Lies in the folder that FillState gives %APPFOLDER%, and is used for both the fake file and the
// index value that points to it.
constexpr const char* kLogPath = "C:\\Program Files\\Demo\\install.log";

// Builds the state of a package being installed now, for the old log to be compared with. Its
// product, component and file type names match those in the log seeds, so that their entries find
// a counterpart here.
void FillState(engine::InstallationState& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < package::format::kTextCount; ++i) texts.push_back("text " + std::to_string(i) + " %s");
    state.Texts = package::TextTable(std::move(texts));
    state.Product.ProductName = "Demo";
    state.Product.ReleaseDate = 36000;
    state.Folders.Named.Add("%APPFOLDER%", {"Program", "C:\\Program Files\\Demo", false});
    for (const char* name : {"Main", "Extra"}) {
        package::Component c;
        c.Name = name;
        c.Selectable = true;
        state.Components.push_back(std::move(c));
    }
    package::TFileType type;
    type.Extension = ".dmo";
    type.Description = "Demo file";
    auto open = std::make_unique<package::TFileTypeAction>();
    open->Verb = "Open";
    type.Actions.emplace_back("open", std::move(open));
    state.FileTypes.push_back(std::move(type));
    state.Update.flags = package::format::kUpdateRemoveObsolete;
}

}  // namespace

void RecordDigestFor(platform::Platform& platform, const std::string& logPath, std::string_view input) {
    // Recorded as a log that no index names is: by its canonical path.
    const std::string name = engine::CanonicalLogPath(platform.Files(), logPath);
    switch (input.size() % 3) {
        // An empty input falls here too, as 0 leaves no remainder.
        case 0: break;
        case 1:
            engine::RecordLogDigest(platform, platform::RegRoot::LocalMachine, name,
                                    engine::DigestOf(platform.Sys(), std::string(input)));
            break;
        default:
            // The added line feed gives the digest of a text one byte longer than the log. An
            // input of 8 bytes comes here, one of 7 gets its own digest.
            engine::RecordLogDigest(platform, platform::RegRoot::LocalMachine, name,
                                    engine::DigestOf(platform.Sys(), std::string(input) + "\n"));
    }
}

void WalkRegistryData(std::string_view input) {
    platform::fake::FakeRegistry registry;
    folders::FolderSet set;
    // Gives %APPFOLDER% a folder, as the registry seeds use it inside a text value.
    set.Named.Add("%APPFOLDER%", {"Program", "C:\\Program Files\\Demo", false});
    SortedTextList lines;
    std::size_t last = 0;
    const std::string data(input);
    // The progress position may reach the size of the data but not pass it. The logic_error isn't
    // an EHarbex, so it escapes the fuzz entry's catch and counts as a fault.
    engine::WriteRegistryTree(data, registry, set, lines, [&](std::size_t position) {
        if (position > data.size()) throw std::logic_error("gauge beyond the registry data");
        last = position;
    });
    (void)last;
    registry.Dump();
}

// Reads the log twice. If the direct reading refuses it with EHarbex, the detection below isn't
// reached, so only logs that pass the first step test the second.
void ReadPreviousLog(std::string_view input) {
    platform::fake::FakePlatform fake;
    fake.Files().PutFile(kLogPath, std::string(input));
    RecordDigestFor(fake, kLogPath, input);
    {
        // The inner block closes this file before the detection works on the same path.
        auto file = fake.Files().OpenRead(kLogPath);
        engine::ReadInstallationLog(*file);
    }
    // The terminating zero is part of the registry string's data, so it is added by hand.
    platform::RegValue value{platform::RegType::String, std::string(kLogPath) + '\0'};
    fake.Reg().WriteValue(platform::RegRoot::LocalMachine, engine::kInstallationIndexKey, "Demo", value);
    engine::InstallationState state(fake.Files(), fake.Restart());
    // The state is filled before the detection gets it, since the log is judged against these
    // names.
    FillState(state);
    engine::PreviousInstallation(state, fake, true);
}

}  // namespace harbex::fuzz
