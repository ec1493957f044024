// A session ready for the run on the fake platform: a package whose stored
// files the run extracts for real, folders, texts, and recording stand-ins
// for the window, the end page and the phases of other modules.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "engine/InstallationState.h"
#include "engine/LogSink.h"
#include "engine/RunPhases.h"
#include "engine/RunUi.h"
#include "package/FolderContent.h"
#include "package/reader/PackageReader.h"
#include "package/writer/PackageWriter.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine::testing {

inline constexpr const char* kPackagePath = "C:\\PKG\\SETUP.DAT";
inline constexpr const char* kAppFolder = "C:\\Program Files\\Tool";
inline constexpr const char* kMenuFolder = "C:\\WINDOWS\\Start Menu\\Tool";
// The high word 0x2C2E is the date: 22 years after 1980, month 1, day 14. The low word 0x6000 is
// the time, 12:00.
inline constexpr std::uint32_t kPackageDate = 0x2C2E6000;  // 14 January 2002

class RecordingLog : public LogSink {
public:
    void WriteLine(const std::string& line) override {
        // Lets failAfter lines in and throws on the next, which is not recorded; 0 fails at the
        // first line. The header that StandInPhases adds counts as well, so with 2 the header and
        // one written line go in and the second written line throws.
        if (failAfter && lines.size() >= *failAfter) throw EHarbex("The log could not be written.");
        lines.push_back(line);
    }
    void Close() override { ++closes; }
    std::vector<std::string> lines;
    std::optional<std::size_t> failAfter;
    int closes = 0;
};

// Forwards to a log the test keeps, so it can be read after the run.
class SharedLog : public LogSink {
public:
    // Holds only a reference: the run may destroy this sink, but the RecordingLog has to outlive
    // it.
    explicit SharedLog(RecordingLog& log) : log_(log) {}
    void WriteLine(const std::string& line) override { log_.WriteLine(line); }
    void Close() override { log_.Close(); }

private:
    RecordingLog& log_;
};

// Keeps each caption in order, but only the latest maximum and position.
struct RecordedRow : ProgressRow {
    std::string text;
    std::vector<std::string> captions;
    std::uint64_t max = 0, position = 0;
    void SetCaption(const std::string& t) override { captions.push_back(t); }
    void SetMax(std::uint64_t m) override { max = m; }
    void SetPosition(std::uint64_t p) override { position = p; }
};

class RecordingUi : public RunUi {
public:
    ProgressRow& AddProgressRow(const std::string& text) override {
        // Each row is allocated on its own, so the reference returned stays valid when the vector
        // grows with later rows.
        rows.push_back(std::make_unique<RecordedRow>());
        rows.back()->text = text;
        return *rows.back();
    }
    void FreeProgressRows() override {
        ++frees;
        // The rows are kept, not destroyed, so that a test can still read them afterwards;
        // freedRows tells how many there were at the latest call.
        freedRows = rows.size();
    }
    void Repaint() override { ++repaints; }
    void AnswerMessages() override { ++answers; }
    // An arbitrary handle that tests look for as the owner of a message box.
    platform::WindowHandle Owner() override { return 77; }
    std::string Caption() override { return "Tool Setup"; }

    std::vector<std::unique_ptr<RecordedRow>> rows;
    int frees = 0, repaints = 0, answers = 0;
    std::size_t freedRows = 0;
};

// Each call becomes one string with its arguments joined by "|", so one list shows both what the
// page was told and in which order.
class RecordingPage : public EndPage {
public:
    void ShowDoneText(const std::string& t) override { calls.push_back("text:" + t); }
    void ShowDoneButton(const std::string& c) override { calls.push_back("done:" + c); }
    void ShowExitButton(const std::string& c) override { calls.push_back("exit:" + c); }
    void ShowRestartOffer(const std::string& l, const std::string& n, const std::string& later) override {
        calls.push_back("restart:" + l + "|" + n + "|" + later);
    }
    void ShowNotUndone(const std::string& heading, const std::vector<std::string>& items) override {
        std::string call = "not undone:" + heading;
        for (const std::string& item : items) call += "|" + item;
        calls.push_back(call);
    }
    void Leave() override { calls.push_back("leave"); }
    std::vector<std::string> calls;
};

// Records the steps in order; a step named in failIn throws its message.
class StandInPhases : public RunPhases {
public:
    explicit StandInPhases(RecordingLog& log) : log_(log) {}

    std::unique_ptr<LogSink> CreateLog(InstallationState& state) override {
        // The step comes before its effects: when it throws, its name is in steps, but no header
        // is written and no log is returned.
        Step("log " + state.LogFileName);
        log_.lines.push_back("header");
        return std::make_unique<SharedLog>(log_);
    }
    void CreateShortcuts(InstallationState&, WorkLists& lists, LogSink& log, RunUi&, ProgressRow*) override {
        Step("shortcuts");
        for (const auto& s : lists.ShortcutEntries) {
            // Goes into LoggedPaths and the log alike, so what depends on logged shortcuts has
            // them without real links being made.
            lists.LoggedPaths.Add(s.Path);
            log.WriteLine(s.Path);
        }
    }
    void WriteRegistryData(InstallationState& state, ProgressRow*) override {
        Step("registry");
        // Like the uninstall step, this only queues a line in the state; it does not write to the
        // log itself.
        state.RegistryLogLines.Add("HKEY_CURRENT_USER\\Software\\Tool\t*");
    }
    void RegisterUninstall(InstallationState& state) override {
        Step("uninstall");
        state.RegistryLogLines.Add("HKEY_LOCAL_MACHINE\\Software\\Ulverin\\Harbex\tTool");
    }
    void RegisterFileTypes(InstallationState&, LogSink&, RunUi&, ProgressRow*) override { Step("filetypes"); }
    void RegisterFiles(InstallationState&, LogSink&) override { Step("registrations"); }

    std::vector<std::string> steps;
    std::string failIn;
    std::string failMessage = "Cannot save C:\\WINDOWS\\Start Menu\\Tool\\tool.lnk";

private:
    void Step(const std::string& name) {
        steps.push_back(name);
        // The name is noted first, so the failing step is the last one recorded. failIn matches
        // the beginning of a name: "log" matches whatever log file name follows it, and "regist"
        // would match both "registry" and "registrations", failing at whichever runs first.
        if (!failIn.empty() && name.rfind(failIn, 0) == 0) throw EHarbex(failMessage);
    }
    RecordingLog& log_;
};

// Fills the indexes 0 to 74, then replaces those whose wording matters. Any other text shows its
// own index, so "text 70" in a message tells which entry was used. The %s places take a name or a
// path.
inline std::vector<std::string> Texts() {
    std::vector<std::string> t(75);
    for (int i = 0; i < 75; ++i) t[i] = "text " + std::to_string(i);
    t[35] = "Exit";
    t[40] = "Copying %s";
    t[44] = "Removing old files";
    t[45] = "%s has been installed.";
    t[46] = "Done";
    t[47] = "Restart needed";
    t[48] = "Restart now";
    t[49] = "Restart later";
    t[59] = "Remove %s";
    t[65] = "Uninstall %s";
    t[66] = "An error occurred while installing %s:";
    t[67] = "Continue installing %s?";
    t[68] = "The installation was aborted.";
    t[69] = "%s was installed with errors.";
    t[72] = "%s could not be read from the package.";
    t[73] = "%s could not be written.";
    t[74] = "The folder %s could not be created.";
    return t;
}

// The standard zlib checksum from its starting value 0, used both for the file table and for the
// expected values in tests.
inline std::uint32_t Crc(const std::string& s) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

inline package::ContentFile File(std::uint16_t index, std::uint8_t mode = 0, bool permanent = false, bool reg = false) {
    package::ContentFile f;
    f.fileIndex = index;
    f.mode = mode;
    f.permanent = permanent;
    f.registerFile = reg;
    return f;
}

// Encodes the entries into the form in which a folder holds its content, so the run has to decode
// them as it would from a package.
inline std::unique_ptr<package::TComponentFolder> Folder(std::vector<package::ContentEntry> content,
                                                         bool shared = false) {
    auto folder = std::make_unique<package::TComponentFolder>();
    folder->Content = package::EncodeFolderContent(content);
    folder->Shared = shared;
    return folder;
}

class RunFixture : public ::testing::Test {
protected:
    RunFixture() {
        state.Texts = package::TextTable(Texts());
        state.Product.PublisherName = "Ulverin";
        state.Product.ProductName = "Tool";
        state.Product.ProductVersion = "2.1";
        state.Product.FullTitle = "Ulverin Tool 2.1";
        state.Folders.Known.WindowsFolder = "C:\\WINDOWS";
        state.Folders.Named.Add("%APPFOLDER%", {"Application", kAppFolder, false});
        state.Folders.Named.Add("%APPMENU%", {"Menu", kMenuFolder, false});
        // These point into state itself, so state has to stay where it is while the extraction
        // uses them.
        state.Extraction.Texts = &state.Texts;
        state.Extraction.Table = &state.Files;
        state.Extraction.TempFolder = "C:\\TEMP\\";
        state.Extraction.WininitPath = "C:\\WINDOWS\\WININIT.INI";
    }

    // Stored files in file-index order; the last is the uninstaller.
    void Package(std::vector<package::FileSpec> stored) {
        package::PackageSpec spec;
        // The same texts as in the state, so the package and the session agree on each index.
        spec.texts = Texts();
        spec.storedFiles = stored;
        image = package::WritePackage(spec);
        fake.Files().MakeFolders("C:\\PKG");
        package::SaveVolumes(image, fake.Files(), kPackagePath);
        // The volumes have to be saved first, because the reader works from the files under
        // kPackagePath. The fixture keeps ownership, and the extraction gets a bare pointer to the
        // opened reader.
        reader = std::make_unique<package::PackageReader>(fake.Files(), kPackagePath);
        reader->OpenPackage();
        state.Extraction.Reader = reader.get();
        package::FileTable& t = state.Files;
        // Replaces the table's contents in place, so Extraction.Table still points to it and a
        // second call leaves no entries from the first.
        t = package::FileTable();
        // The arrays run in parallel: position i in each describes stored file i. Each has to get
        // exactly one value per file, or later indexes would pair a name with another file's
        // offset or checksum. The offsets come from the writer, as they depend on how it laid out
        // the package.
        for (std::size_t i = 0; i < stored.size(); ++i) {
            t.Names.push_back(stored[i].name);
            t.StoredOffset.push_back(image.storedOffsets[i]);
            t.DosDateTime.push_back(stored[i].dosDateTime);
            t.VersionLs.push_back(stored[i].versionLs);
            t.VersionMs.push_back(stored[i].versionMs);
            t.Size.push_back(static_cast<std::uint32_t>(stored[i].content.size()));
            t.Crc32.push_back(Crc(stored[i].content));
        }
    }

    // A selected component whose one folder below the application folder
    // holds content.
    package::TComponentFolder& AddComponent(std::vector<package::ContentEntry> content, bool selected = true,
                                            const std::string& where = kAppFolder, bool shared = false) {
        package::Component c;
        // The size is taken before the component is added, so the first one is "Component 0" and
        // the number equals its index.
        c.Name = "Component " + std::to_string(state.Components.size());
        c.Selected = selected;
        c.RootFolder = std::make_unique<package::TComponentFolder>();
        c.RootFolder->Subfolders.emplace_back(where, Folder(std::move(content), shared));
        state.Components.push_back(std::move(c));
        // The folder is held by pointer, so this reference survives the growth of Components when
        // further ones are added, and a test can go on changing the folder.
        return *state.Components.back().RootFolder->Subfolders.back().second;
    }

    platform::fake::FakePlatform fake;
    // Built from parts of fake, so fake has to be declared before it.
    InstallationState state{fake.Files(), fake.Restart()};
    package::PackageImage image;
    std::unique_ptr<package::PackageReader> reader;
};

}  // namespace harbex::engine::testing
