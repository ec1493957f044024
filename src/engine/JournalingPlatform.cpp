/*
 * Carries out the changing calls of the wrapped platform in a fixed order: take a mark, record the
 * change, make sure the record is on disk, make the change, then note how the file was left. When
 * a step fails, the entries since the mark are taken back. Registry changes and the read-only
 * attribute are recorded first too, but without a mark; registrations and temporary files are
 * recorded once they have succeeded.
 */
#include "engine/JournalingPlatform.h"

#include "common/AnsiCase.h"
#include "common/Errors.h"

namespace harbex::engine {
namespace {

// Runs a change the journal guards; when it does not happen, the guard is
// taken back (the file moved aside returns).
template <typename Change>
auto Guarded(RunJournal& journal, std::size_t mark, Change change) -> decltype(change()) {
    // Failure comes in two forms, a false or null result and an exception, and both must undo the
    // entries made since mark. The caller still sees the same result or exception as without the
    // journal.
    try {
        auto result = change();
        if (!result) journal.ChangeFailed(mark);
        return result;
    } catch (...) {
        journal.ChangeFailed(mark);
        throw;
    }
}

// A change goes ahead only once the journal on disk announces it; when it
// cannot, its entries are taken back (a file moved aside for it returns).
void Announced(RunJournal& journal, std::size_t mark) {
    // Runs between recording and changing. If the change came first, an interruption could leave
    // it made with nothing on disk to undo it from.
    try {
        journal.RequireOnDisk();
    } catch (...) {
        journal.ChangeFailed(mark);
        throw;
    }
}

// A file the run writes: once it is closed, the journal notes how it was left.
class WrittenFile : public platform::OutputFile {
public:
    // Takes over the inner file but only refers to the journal, which must outlive each file
    // handed out.
    WrittenFile(std::unique_ptr<platform::OutputFile> inner, RunJournal& journal, std::string path)
        : inner_(std::move(inner)), journal_(journal), path_(std::move(path)) {}
    void Write(const void* data, std::size_t count) override { inner_->Write(data, count); }
    bool SetLastWriteDos(std::uint32_t dosDateTime) override { return inner_->SetLastWriteDos(dosDateTime); }
    void Flush() override { inner_->Flush(); }
    void Close() override {
        // The inner close comes first: before it, data may still be unwritten, and the noted state
        // would not be the final one. If it throws, nothing is noted.
        inner_->Close();
        journal_.Written(path_);
    }

private:
    std::unique_ptr<platform::OutputFile> inner_;
    RunJournal& journal_;
    std::string path_;
};

std::unique_ptr<platform::OutputFile> Watched(std::unique_ptr<platform::OutputFile> file, RunJournal& journal,
                                              const std::string& path) {
    // A null file means that creating failed; it is passed on as null, so that callers can still
    // test for it.
    if (!file) return file;
    return std::make_unique<WrittenFile>(std::move(file), journal, path);
}

}  // namespace

// The journal gets the inner platform and not this one, so its own file work is not journaled in
// turn. The four wrappers share that one journal, which keeps their entries in a single order.
JournalingPlatform::JournalingPlatform(platform::Platform& inner)
    : inner_(inner),
      journal_(inner),
      restart_(inner.Restart(), journal_),
      files_(inner.Files(), journal_),
      registry_(inner.Reg(), journal_),
      shell_(inner.ShellApi(), journal_) {}

// ------------------------------------------------------------------ files

std::unique_ptr<platform::OutputFile> JournalingPlatform::JournaledFiles::CreateFile(const std::string& path) {
    if (!journal_.Active()) return inner_.CreateFile(path);
    // The mark must be taken before the first entry: whatever is recorded after it is what a
    // failure takes back.
    const std::size_t mark = journal_.Mark();
    journal_.BeforeFileChange(path);
    Announced(journal_, mark);
    // Guarded sits inside Watched: a null result first undoes the entries and is then handed on
    // unwrapped.
    return Watched(Guarded(journal_, mark, [&] { return inner_.CreateFile(path); }), journal_, path);
}

std::unique_ptr<platform::OutputFile> JournalingPlatform::JournaledFiles::CreateNewFile(const std::string& path) {
    // Only a new file is made here: one that is there makes the call fail,
    // and the caller replaces it by other means, which are recorded then.
    if (!journal_.Active() || journal_.Touched(path) || inner_.Query(path)) return inner_.CreateNewFile(path);
    const std::size_t mark = journal_.Mark();
    // Nothing was at the path, so there is no earlier content to keep; undoing this entry means
    // removing the file.
    journal_.FileCreated(path);
    Announced(journal_, mark);
    return Watched(Guarded(journal_, mark, [&] { return inner_.CreateNewFile(path); }), journal_, path);
}

// Folders are recorded before they are made or removed, as everything else
// is; one that is there already is not the run's to remove again.
bool JournalingPlatform::JournaledFiles::CreateDirectory(const std::string& path) {
    // A folder that is there makes the call fail: it is not the run's.
    if (!journal_.Active() || inner_.DirectoryExists(path)) return inner_.CreateDirectory(path);
    const std::size_t mark = journal_.Mark();
    journal_.FolderCreated(path);
    Announced(journal_, mark);
    return Guarded(journal_, mark, [&] { return inner_.CreateDirectory(path); });
}

// The same steps as CreateDirectory, since undoing differs in nothing: a private folder is
// recorded as a created folder as well.
bool JournalingPlatform::JournaledFiles::CreatePrivateFolder(const std::string& path) {
    if (!journal_.Active() || inner_.DirectoryExists(path)) return inner_.CreatePrivateFolder(path);
    const std::size_t mark = journal_.Mark();
    journal_.FolderCreated(path);
    Announced(journal_, mark);
    return Guarded(journal_, mark, [&] { return inner_.CreatePrivateFolder(path); });
}

bool JournalingPlatform::JournaledFiles::RemoveDirectory(const std::string& path) {
    if (!journal_.Active()) return inner_.RemoveDirectory(path);
    const std::size_t mark = journal_.Mark();
    // Recorded although the removal may still fail, for instance because the folder is not empty;
    // Guarded then drops the entry again.
    journal_.FolderRemoved(path);
    Announced(journal_, mark);
    return Guarded(journal_, mark, [&] { return inner_.RemoveDirectory(path); });
}

bool JournalingPlatform::JournaledFiles::DeleteFile(const std::string& path) {
    // A path the journal already knows holds the run's own work, or its original is dealt with, so
    // the file is really deleted.
    if (!journal_.Active() || journal_.Touched(path)) return inner_.DeleteFile(path);
    // A file that was there before the run is moved aside instead: that is
    // its deletion, until the run ends.
    if (!inner_.FileExists(path)) return inner_.DeleteFile(path);
    const std::size_t mark = journal_.Mark();
    // When BeforeFileChange returns false the file was not moved aside, and the inner delete has
    // to do the work.
    if (!journal_.BeforeFileChange(path)) return inner_.DeleteFile(path);
    Announced(journal_, mark);
    // No inner call here: moving the file aside has already emptied the path, and a second delete
    // would fail for want of a file.
    return true;
}

bool JournalingPlatform::JournaledFiles::CopyFile(const std::string& from, const std::string& to) {
    if (!journal_.Active()) return inner_.CopyFile(from, to);
    const std::size_t mark = journal_.Mark();
    // Only the target is recorded; the source is merely read.
    journal_.BeforeFileChange(to);
    Announced(journal_, mark);
    const bool copied = Guarded(journal_, mark, [&] { return inner_.CopyFile(from, to); });
    if (copied) journal_.Written(to);
    return copied;
}

bool JournalingPlatform::JournaledFiles::MoveFile(const std::string& from, const std::string& to) {
    if (!journal_.Active()) return inner_.MoveFile(from, to);
    // One mark covers both the kept copy of the source and the change to the target, so a failed
    // move takes back the two together.
    const std::size_t mark = journal_.Mark();
    // A file of the machine that the run moves away comes back from a copy.
    journal_.KeepCopy(from);
    journal_.BeforeFileChange(to);
    Announced(journal_, mark);
    const bool moved = Guarded(journal_, mark, [&] { return inner_.MoveFile(from, to); });
    if (moved) journal_.Written(to);
    return moved;
}

// The attribute change is announced before it is made, but without a mark, so there is no step
// that takes the entry back when the inner call returns false.
bool JournalingPlatform::JournaledFiles::SetReadOnly(const std::string& path, bool readOnly) {
    journal_.ReadOnlyChanging(path);
    journal_.RequireOnDisk();
    return inner_.SetReadOnly(path, readOnly);
}

std::optional<std::string> JournalingPlatform::JournaledFiles::CreateTempFile(const std::string& folder,
                                                                              const std::string& prefix) {
    // The name is known only once the file exists, so the entry has to follow the creation. What
    // was recorded earlier must be on disk before yet another file is made.
    journal_.RequireOnDisk();
    auto made = inner_.CreateTempFile(folder, prefix);
    if (made) journal_.FileCreated(*made);
    return made;
}

// --------------------------------------------------------------- registry

platform::Registry& JournalingPlatform::JournaledRegistry::View64() {
    if (view64_) return *this;
    // Made at the first request and kept, so later calls return the same object and references to
    // it stay valid as long as this registry lives.
    if (!view64Registry_) view64Registry_ = std::make_unique<JournaledRegistry>(inner_.View64(), journal_, true);
    return *view64Registry_;
}

bool JournalingPlatform::JournaledRegistry::CreateKey(platform::RegRoot root, const std::string& key) {
    // The view goes into the entry along with root and key, because the same key path can hold
    // different content in the 32-bit and the 64-bit view.
    journal_.BeforeKeyCreate(root, key, view64_);
    journal_.RequireOnDisk();
    return inner_.CreateKey(root, key);
}

bool JournalingPlatform::JournaledRegistry::WriteValue(platform::RegRoot root, const std::string& key,
                                                       const std::string& name, const platform::RegValue& value) {
    // Has to come before the write, while the old value can still be read. DeleteValue records the
    // same way, since both replace what the value was.
    journal_.BeforeValueChange(root, key, name, view64_);
    journal_.RequireOnDisk();
    return inner_.WriteValue(root, key, name, value);
}

bool JournalingPlatform::JournaledRegistry::DeleteValue(platform::RegRoot root, const std::string& key,
                                                        const std::string& name) {
    journal_.BeforeValueChange(root, key, name, view64_);
    journal_.RequireOnDisk();
    return inner_.DeleteValue(root, key, name);
}

bool JournalingPlatform::JournaledRegistry::DeleteKey(platform::RegRoot root, const std::string& key) {
    // The key's content is gone after the deletion, so this is the last moment at which the
    // journal can look at it.
    journal_.BeforeKeyDelete(root, key, view64_);
    journal_.RequireOnDisk();
    return inner_.DeleteKey(root, key);
}

// ---------------------------------------------------------------- restart

bool JournalingPlatform::JournaledRestart::MoveAtRestart(const std::string& from, const std::string& to) {
    // An empty target asks for a deletion at the restart. It gets no entry, yet it still waits for
    // the journal on disk like other changes.
    if (to.empty()) {
        journal_.RequireOnDisk();
        return inner_.MoveAtRestart(from, to);
    }
    const std::size_t mark = journal_.Mark();
    journal_.MovedAtRestart(from, to);
    Announced(journal_, mark);
    return Guarded(journal_, mark, [&] { return inner_.MoveAtRestart(from, to); });
}

bool JournalingPlatform::JournaledRestart::WriteString(const std::string& iniPath, const std::string& section,
                                                       const std::string& key, const std::string& value) {
    // Only replacements in the "Rename" section are recorded; other sections and "NUL" deletions
    // go straight to the inner queue.
    if (!AnsiSameText(section, "Rename") || AnsiSameText(key, "NUL"))
        return inner_.WriteString(iniPath, section, key, value);
    const std::size_t mark = journal_.Mark();
    // The arguments swap places because the line reads target=replacement: "C:\A.DLL=C:\A.TMP" is
    // recorded as a move from C:\A.TMP to C:\A.DLL.
    journal_.MovedAtRestart(value, key);
    Announced(journal_, mark);
    return Guarded(journal_, mark, [&] { return inner_.WriteString(iniPath, section, key, value); });
}

// ------------------------------------------------------------------ shell

void JournalingPlatform::JournaledShell::CreateShellLink(const platform::ShellLinkSpec& link) {
    if (!journal_.Active()) return inner_.CreateShellLink(link);
    const std::size_t mark = journal_.Mark();
    journal_.BeforeFileChange(link.path);
    Announced(journal_, mark);
    // The call returns nothing, so Guarded, which tests a result, does not fit; an exception is
    // the one sign of failure here.
    try {
        inner_.CreateShellLink(link);
    } catch (...) {
        journal_.ChangeFailed(mark);
        throw;
    }
    journal_.Written(link.path);
}

bool JournalingPlatform::JournaledShell::RegisterServer(const std::string& path) {
    // Earlier entries, such as that of the library file itself, must be on disk before its
    // registration code runs.
    journal_.RequireOnDisk();
    const bool done = inner_.RegisterServer(path);
    // Recorded only after success, so that undoing does not unregister a server that was never
    // registered.
    if (done) journal_.ServerRegistered(path);
    return done;
}

bool JournalingPlatform::JournaledShell::RegisterTypeLibrary(const std::string& path) {
    journal_.RequireOnDisk();
    const bool done = inner_.RegisterTypeLibrary(path);
    if (done) journal_.TypeLibraryRegistered(path);
    return done;
}

void JournalingPlatform::JournaledShell::RegisterTypeLibraryChecked(const std::string& path) {
    journal_.RequireOnDisk();
    // Reports failure by throwing, which skips the entry below; the plain variant tests the
    // returned value instead.
    inner_.RegisterTypeLibraryChecked(path);
    journal_.TypeLibraryRegistered(path);
}

}  // namespace harbex::engine
