// The platform as a transactional run sees it: every change to files,
// folders, the registry and the shell's registrations is recorded in the
// run's journal before it is made; reads and everything else pass through.
// While the journal is not recording, all of it passes through untouched.
// While the journal on disk lags behind what it recorded (a full disk), no
// change is made: each throws the journal's error instead.
#pragma once

#include "engine/RunJournal.h"
#include "platform/Platform.h"

namespace harbex::engine {

// Stands in for another platform and hands out wrapped versions of its files, registry, shell and
// restart queue, so that code written against the plain interfaces is journaled without knowing
// it. Each wrapper pairs the inner service with the one shared journal: changing calls go through
// the journal, reads go straight to the inner service. Dialogs, system, drives and printers are
// the inner platform's own. Changes reach the machine at once, so reads see them without any
// merging. The inner platform is not owned and must outlive this object.
class JournalingPlatform : public platform::Platform {
public:
    explicit JournalingPlatform(platform::Platform& inner);

    // The wrappers ask this journal at each call whether it is recording, so turning recording on
    // or off takes effect at once, also for references to Files() or Reg() that callers already
    // hold.
    RunJournal& Journal() { return journal_; }

    platform::FileSystem& Files() override { return files_; }
    platform::RestartQueue& Restart() override { return restart_; }
    platform::Registry& Reg() override { return registry_; }
    platform::Shell& ShellApi() override { return shell_; }
    // Handed out unwrapped: what is done through these four services leaves no entry in the
    // journal.
    platform::Dialogs& Dialog() override { return inner_.Dialog(); }
    platform::System& Sys() override { return inner_.Sys(); }
    platform::Drives& Disks() override { return inner_.Disks(); }
    platform::Printers& Printing() override { return inner_.Printing(); }

private:
    // Paths reach the journal exactly as the caller spelled them; nothing here normalises them. A
    // new method that changes files must record first and change afterwards, as the others do, or
    // a rollback will not know of it.
    class JournaledFiles : public platform::FileSystem {
    public:
        JournaledFiles(platform::FileSystem& inner, RunJournal& journal) : inner_(inner), journal_(journal) {}
        // Shows the disk as it is now: a file that DeleteFile moved aside is already missing here,
        // just as after a real deletion.
        std::optional<platform::FileInfo> Query(const std::string& path) override { return inner_.Query(path); }
        platform::FileProbe Probe(const std::string& path) override { return inner_.Probe(path); }
        std::unique_ptr<platform::InputFile> OpenRead(const std::string& path) override {
            return inner_.OpenRead(path);
        }
        std::unique_ptr<platform::InputFile> OpenPinned(const std::string& path) override {
            return inner_.OpenPinned(path);
        }
        // The returned file reports back to the journal when it is closed, so callers must call
        // Close and not merely drop it for the final state to be noted.
        std::unique_ptr<platform::OutputFile> CreateFile(const std::string& path) override;
        std::unique_ptr<platform::OutputFile> CreateNewFile(const std::string& path) override;
        // The operation log's own file: a record of the run, not part of it.
        std::unique_ptr<platform::OutputFile> OpenToAppend(const std::string& path) override {
            return inner_.OpenToAppend(path);
        }
        // The date is part of how a file was left, so a successful change is noted again;
        // otherwise the state noted at closing would no longer match the file. A failed call
        // changes nothing and is not noted.
        bool SetLastWriteDos(const std::string& path, std::uint32_t dosDateTime) override {
            const bool set = inner_.SetLastWriteDos(path, dosDateTime);
            if (set) journal_.Written(path);
            return set;
        }
        bool CreateDirectory(const std::string& path) override;
        bool CreatePrivateFolder(const std::string& path) override;
        bool RemoveDirectory(const std::string& path) override;
        // May return true without a real deletion: while the journal records, a file from before
        // the run is moved aside and its space is not yet freed.
        bool DeleteFile(const std::string& path) override;
        bool CopyFile(const std::string& from, const std::string& to) override;
        // Involves two paths that may both hold files of the machine, so both are given to the
        // journal before the move.
        bool MoveFile(const std::string& from, const std::string& to) override;
        bool SetReadOnly(const std::string& path, bool readOnly) override;
        std::vector<std::string> List(const std::string& folder) override { return inner_.List(folder); }
        std::string TempPath() override { return inner_.TempPath(); }
        std::optional<std::string> CreateTempFile(const std::string& folder, const std::string& prefix) override;
        std::string ShortPath(const std::string& path) override { return inner_.ShortPath(path); }
        std::string FullLongPath(const std::string& path) override { return inner_.FullLongPath(path); }
        std::optional<std::uint64_t> FreeSpace(const std::string& root) override { return inner_.FreeSpace(root); }
        std::optional<Version> FileVersion(const std::string& path) override { return inner_.FileVersion(path); }

    private:
        platform::FileSystem& inner_;
        RunJournal& journal_;
    };

    // One object stands for one registry view. The flag tells the journal which view an entry
    // belongs to, while inner_ must already be that same view; the two have to agree, or an undo
    // would work on the wrong keys.
    class JournaledRegistry : public platform::Registry {
    public:
        // The default is the engine's own view; View64 passes true together with the inner
        // registry's 64-bit view.
        JournaledRegistry(platform::Registry& inner, RunJournal& journal, bool view64 = false)
            : inner_(inner), journal_(journal), view64_(view64) {}
        // The 64-bit view, journaled as that view.
        platform::Registry& View64() override;
        bool KeyExists(platform::RegRoot root, const std::string& key) override { return inner_.KeyExists(root, key); }
        bool CreateKey(platform::RegRoot root, const std::string& key) override;
        // Only asks whether the key could be written, so it is treated as a read and leaves no
        // entry.
        bool KeyWritable(platform::RegRoot root, const std::string& key) override {
            return inner_.KeyWritable(root, key);
        }
        std::optional<platform::RegValue> ReadValue(platform::RegRoot root, const std::string& key,
                                                    const std::string& name) override {
            return inner_.ReadValue(root, key, name);
        }
        bool WriteValue(platform::RegRoot root, const std::string& key, const std::string& name,
                        const platform::RegValue& value) override;
        bool DeleteValue(platform::RegRoot root, const std::string& key, const std::string& name) override;
        bool DeleteKey(platform::RegRoot root, const std::string& key) override;
        std::vector<std::string> SubKeys(platform::RegRoot root, const std::string& key) override {
            return inner_.SubKeys(root, key);
        }
        std::vector<std::string> ValueNames(platform::RegRoot root, const std::string& key) override {
            return inner_.ValueNames(root, key);
        }
        // The reader comes from the inner registry, without a wrapper, as it offers reading alone.
        // Values are fetched through it without passing the journal.
        std::unique_ptr<platform::RegKeyReader> OpenKeyReader(platform::RegRoot root, const std::string& key) override {
            return inner_.OpenKeyReader(root, key);
        }

    private:
        platform::Registry& inner_;
        RunJournal& journal_;
        bool view64_;
        // Null until View64 is first called. In the 64-bit object it stays null, since that one
        // returns itself.
        std::unique_ptr<JournaledRegistry> view64Registry_;
    };

    // Records what leaves traces to undo: links as file changes, and servers and type libraries as
    // registrations. Icons, image list and folder sharing are questions and pass through.
    class JournaledShell : public platform::Shell {
    public:
        JournaledShell(platform::Shell& inner, RunJournal& journal) : inner_(inner), journal_(journal) {}
        // What the started program does happens in its own process and does not come through these
        // wrappers, so none of it is journaled.
        void Execute(platform::WindowHandle owner, const std::string& verb, const std::string& file,
                     const std::string& parameters, const std::string& folder, platform::ShowCommand show) override {
            inner_.Execute(owner, verb, file, parameters, folder, show);
        }
        void ExecuteAsUser(platform::WindowHandle owner, const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& folder,
                           platform::ShowCommand show) override {
            inner_.ExecuteAsUser(owner, verb, file, parameters, folder, show);
        }
        // A link is a file at link.path, so a link already there is kept by the journal like any
        // other file that gets replaced.
        void CreateShellLink(const platform::ShellLinkSpec& link) override;
        bool RegisterServer(const std::string& path) override;
        bool UnregisterServer(const std::string& path) override { return inner_.UnregisterServer(path); }
        bool RegisterTypeLibrary(const std::string& path) override;
        void RegisterTypeLibraryChecked(const std::string& path) override;
        bool UnregisterTypeLibrary(const std::string& path) override { return inner_.UnregisterTypeLibrary(path); }
        ItemLook SmallIcon(const std::string& path, bool open) override { return inner_.SmallIcon(path, open); }
        std::uintptr_t SmallSystemImageList() override { return inner_.SmallSystemImageList(); }
        bool FolderShared(const std::string& path) override { return inner_.FolderShared(path); }

    private:
        platform::Shell& inner_;
        RunJournal& journal_;
    };

    // Covers both ways of queueing a replacement, the direct call and the line in the INI file,
    // and turns both into the same kind of journal entry, source first and target second.
    class JournaledRestart : public platform::RestartQueue {
    public:
        JournaledRestart(platform::RestartQueue& inner, RunJournal& journal) : inner_(inner), journal_(journal) {}
        // A deletion at the restart is of a file the run no longer wants;
        // only a replacement changes what the machine will be.
        bool MoveAtRestart(const std::string& from, const std::string& to) override;
        std::vector<std::string> PendingDeletions() override { return inner_.PendingDeletions(); }
        bool CancelDeletions(const std::vector<std::string>& paths) override { return inner_.CancelDeletions(paths); }
        // Takes pairs of source and target, the order in which MoveAtRestart records them.
        // Cancelling passes through and makes no entry itself.
        bool CancelMoves(const std::vector<std::pair<std::string, std::string>>& moves) override {
            return inner_.CancelMoves(moves);
        }
        std::string ReadSection(const std::string& iniPath, const std::string& section,
                                std::size_t bufferSize) override {
            return inner_.ReadSection(iniPath, section, bufferSize);
        }
        // A whole section goes through unexamined; lines are checked for replacements only in
        // WriteString.
        bool WriteSection(const std::string& iniPath, const std::string& section, const std::string& lines) override {
            return inner_.WriteSection(iniPath, section, lines);
        }
        // The 9x family's replacements: "target=replacement" lines of
        // WININIT.INI's "Rename" section ("NUL=path" deletes).
        bool WriteString(const std::string& iniPath, const std::string& section, const std::string& key,
                         const std::string& value) override;

    private:
        platform::RestartQueue& inner_;
        RunJournal& journal_;
    };

    platform::Platform& inner_;
    // Must stay above the four wrappers: members are built in this order and destroyed in reverse,
    // so the journal exists before the wrappers that refer to it and is still there when they go.
    RunJournal journal_;
    JournaledRestart restart_;
    JournaledFiles files_;
    JournaledRegistry registry_;
    JournaledShell shell_;
};

}  // namespace harbex::engine
