// What a transactional run changed, in the order it changed it, so that a
// run that fails gives the machine back as it was.
//
// Files the run replaces or deletes are not lost meanwhile: they are moved
// aside, beside themselves, before the change, and put back by RollBack or
// dropped by Commit once the run has succeeded. Registry values keep their
// previous data, deleted keys their whole tree. Entries are recorded before
// the change they describe and undone in reverse order.
//
// Kept on disk as well, beside the operation log, one line per entry as it
// is recorded, so that a run cut short by a crash is undone by the next run
// of the engine or the uninstaller for that product. A chained digest of
// the lines, beside the logs' digests under the installation's root
// (HKEY_LOCAL_MACHINE for the machine, HKEY_CURRENT_USER for the user's
// own), tells the journal that run wrote from one changed since: only that
// is acted on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/AnsiCase.h"
#include "common/ProductKey.h"
#include "platform/Platform.h"

namespace harbex::engine {

// One value per product: "LINES<tab>DIGEST<tab>PATH" of its journal on disk.
inline const std::string kJournalDigestsKey = std::string(kProductKey) + "\\JournalDigests";

// The journal's file for a run whose operation log is logPath.
std::string JournalPathFor(const std::string& logPath);

class RunJournal {
public:
    explicit RunJournal(platform::Platform& inner) : inner_(inner) {}

    // Recording starts with the run and ends with RollBack or Commit.
    void Begin();
    bool Active() const { return active_; }

    // Writes the journal to disk for product, at the path pathOf gives once
    // that path's folder exists, with its record below root (the
    // installation's, RegistrationRoot); until then entries wait in memory.
    void KeepOnDisk(std::string product, platform::RegRoot root, std::function<std::string()> pathOf);
    // Undoes what a run of product whose record lies below root never ended
    // and left in its journal on disk; nullopt when there is none. Returns
    // what could not be given back, and names a journal that does not match
    // its record (it is then not acted on).
    std::optional<std::vector<std::string>> RecoverInterrupted(const std::string& product, platform::RegRoot root);
    // Throws EHarbex(InOut) naming the journal when entries recorded so far
    // could not be written to its file (a full disk) although its folder is
    // there: the change the last one announces must not be made, or a run
    // cut short afterwards would not find it.
    void RequireOnDisk();

    // Files. BeforeFileChange moves an existing file aside the first time
    // the run changes it; false when it could not (the change then goes
    // ahead unguarded). KeepCopy keeps a copy aside instead, for a file the
    // run moves away. ChangeFailed(mark) takes back what was recorded since
    // Mark() when the change it guarded did not happen.
    bool BeforeFileChange(const std::string& path);
    bool KeepCopy(const std::string& path);
    void FileCreated(const std::string& path);
    std::size_t Mark() const { return entries_.size(); }
    // The run has finished writing path: its size and time as written, so
    // that a roll-back keeps (and names) a file someone changed since.
    void Written(const std::string& path);
    void ChangeFailed(std::size_t mark);
    void FolderCreated(const std::string& path);
    void FolderRemoved(const std::string& path);
    void ReadOnlyChanging(const std::string& path);
    bool Touched(const std::string& path) const { return touched_.count(path) != 0; }

    // Registry; view64: the change goes to the 64-bit view.
    void BeforeValueChange(platform::RegRoot root, const std::string& key, const std::string& name,
                           bool view64 = false);
    void BeforeKeyCreate(platform::RegRoot root, const std::string& key, bool view64 = false);
    void BeforeKeyDelete(platform::RegRoot root, const std::string& key, bool view64 = false);

    // Registrations that only their own call undoes.
    void ServerRegistered(const std::string& path);
    void TypeLibraryRegistered(const std::string& path);
    // A file in use replaced at the next restart: withdrawn again.
    void MovedAtRestart(const std::string& from, const std::string& to);

    // Undoes everything in reverse order and ends recording. Returns what
    // could not be given back, one line each.
    std::vector<std::string> RollBack();
    // Drops the files kept aside and ends recording.
    void Commit();

private:
    enum class Kind {
        FileCreated,
        FileSaved,
        FolderCreated,
        FolderRemoved,
        ReadOnly,
        KeyCreated,
        ValueChanged,
        KeyDeleted,
        ServerRegistered,
        TypeLibraryRegistered,
        MovedAtRestart,  // path moves to saved at the restart
    };
    struct SavedValue {
        std::string key;  // below the deleted key's root
        std::string name;
        platform::RegValue value;
    };
    struct Entry {
        Entry(Kind k, std::string p) : kind(k), path(std::move(p)) {}
        Kind kind;
        std::string path;                           // a file or folder, or a registry key
        std::string saved;                          // where the previous file waits
        std::optional<platform::FileInfo> written;  // FileCreated, FileSaved: as the run left it
        bool flag = false;                          // ReadOnly: the previous attribute
        platform::RegRoot root = platform::RegRoot::LocalMachine;
        bool view64 = false;
        std::string name;
        std::optional<platform::RegValue> old;
        std::vector<std::string> keys;   // KeyDeleted: every key of the tree, parents first
        std::vector<SavedValue> values;  // KeyDeleted: their values
    };

    std::string SavedName(const std::string& path);
    void Snapshot(platform::RegRoot root, const std::string& key, Entry& entry);
    platform::Registry& Reg(bool view64) { return view64 ? inner_.Reg().View64() : inner_.Reg(); }
    void Undo(const Entry& entry, std::vector<std::string>& left);
    bool ChangedSinceWritten(const Entry& entry);
    static std::string RegPath(platform::RegRoot root, const std::string& key, bool view64 = false);

    // On disk.
    std::string Encode(const Entry& entry) const;
    bool Decode(const std::string& line);
    void Add(Entry entry);
    // announces: the line tells of a change about to be made (or taken
    // back), so it must be on the disk before the caller goes on; a note
    // of how a file was left goes with the next such line.
    void Append(std::string line, bool announces = true);
    void WritePending(bool flush);
    void DropFromDisk();
    bool HoldsJournal(const Entry& entry) const;

    platform::Platform& inner_;
    bool active_ = false;
    std::vector<Entry> entries_;
    std::set<std::string, AnsiLessText> touched_;      // files and folders
    std::set<std::string, AnsiLessText> touchedKeys_;  // "root\key" and "root\key\tname"

    std::string product_;  // empty: memory only
    platform::RegRoot recordRoot_ = platform::RegRoot::LocalMachine;
    std::function<std::string()> pathOf_;
    std::string path_;
    std::unique_ptr<platform::OutputFile> file_;
    std::vector<std::string> pending_;
    std::string failure_;  // why the pending lines could not be written
    std::size_t lines_ = 0;
    std::string chain_;
};

}  // namespace harbex::engine
