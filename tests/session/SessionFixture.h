// A setup session on the fake platform and the headless window kit, with a
// small package written by the package writer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "package/writer/PackageWriter.h"
#include "platform/fake/FakePlatform.h"
#include "session/SetupSession.h"
#include "ui/Application.h"
#include "ui/headless/HeadlessBackend.h"

namespace harbex::session::testing {

inline constexpr const char* kPackagePath = "C:\\PKG\\SETUP.HBX";
inline constexpr const char* kProgramPath = "C:\\LAUNCH\\HBXSETUP.EXE";

// Texts "T<n>", except those that take arguments.
inline std::vector<std::string> SampleTexts() {
    std::vector<std::string> texts;
    for (int n = 0; n < 75; ++n) texts.push_back("T" + std::to_string(n));
    texts[0] = "%s Setup";
    texts[3] = "Released %s";
    texts[5] = "Installs %s";
    texts[37] = "%s (%d%%)";
    texts[50] = "Insert disk %d";
    return texts;
}

inline package::ComponentSpec Component(const std::string& name, std::uint8_t flags) {
    package::ComponentSpec c;
    c.name = name;
    c.flags = flags;
    c.description = name + " description";
    return c;
}

inline package::PackageSpec SamplePackage() {
    package::PackageSpec spec;
    spec.texts = SampleTexts();
    spec.info[0] = "Ulverin";
    spec.info[1] = "http://ulverin.example/";
    spec.info[2] = "Tidy";
    spec.info[3] = "http://tidy.example/";
    spec.info[4] = "2.1";
    spec.info[5] = "45000";
    spec.info[6] = "A tidy desk.";
    spec.info[11] = "%PROGRAMFILES%\\Tidy";
    spec.components.push_back(Component("Core", package::format::kComponentSelected));
    spec.components.push_back(
        Component("Extras", package::format::kComponentSelected | package::format::kComponentSelectable));
    spec.storedFiles.push_back({"uninstall.exe", "uninstaller"});
    return spec;
}

// Names a start-up file in its information field and adds its content.
inline void AddStartupFile(package::PackageSpec& spec, int field, const std::string& name, const std::string& content) {
    spec.info[field - 1] = name;
    spec.startupFiles.push_back({name, content});
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest() : backend(&fake.Files()), app(backend) {
        fake.Sys().moduleFileName = kProgramPath;
        fake.Files().PutFile(kProgramPath, "engine");
        // A running program's file cannot be deleted.
        fake.Files().HoldOpen(kProgramPath);
    }

    void Save() {
        fake.Files().MakeFolders("C:\\PKG");
        package::SaveVolumes(package::WritePackage(spec), fake.Files(), kPackagePath);
    }

    // Writes the package, creates the session and runs window creation.
    SetupSession& Create() {
        Save();
        session = std::make_unique<SetupSession>(fake, app, kPackagePath);
        session->FormCreate();
        return *session;
    }

    // The first label of the window with this caption; nullptr if none.
    ui::TLabel* FindLabel(const std::string& caption) {
        for (const auto& control : session->Window().Controls())
            if (control->Kind() == ui::ControlKind::Label && control->Caption() == caption)
                return static_cast<ui::TLabel*>(control.get());
        return nullptr;
    }

    platform::fake::FakePlatform fake;
    ui::headless::HeadlessBackend backend;
    ui::TApplication app;
    package::PackageSpec spec = SamplePackage();
    std::unique_ptr<SetupSession> session;
};

}  // namespace harbex::session::testing
