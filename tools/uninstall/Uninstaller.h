// Undoing one installation from its log, in an order that never leaves the
// product half-registered:
//
//   1. registrations (servers and type libraries, last registered first),
//      while their files are still there;
//   2. file types, put back to their "before" values;
//   3. the registry lines (values, and whole keys for "*"), except the
//      installation index value and the uninstall entry;
//   4. the files (shortcuts and ".gid" files among them), counting shared
//      ones down, and the folders they leave empty;
//   5. only when nothing is left over: the index value and the uninstall
//      entry (each only while it still names this log), then the log;
//   6. the uninstaller's own file, counted like any shared file.
//
// When something cannot be removed, the product stays in the list of
// installed programs and the log is rewritten to hold exactly what is left,
// so that running the uninstaller again finishes the work without taking a
// shared count down twice.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/LogDigest.h"
#include "platform/Platform.h"
#include "tools/uninstall/UninstallLog.h"

namespace harbex::uninstall {

struct UninstallResult {
    bool RestartNeeded = false;           // files wait for the next restart
    std::vector<std::string> NotRemoved;  // what could not be undone, one line each
    bool Complete() const { return NotRemoved.empty(); }
};

class Uninstaller {
public:
    Uninstaller(platform::Platform& platform, const UninstallLog& log);

    // The number of OnStep calls a run makes.
    // The product was installed for every user: removing it needs
    // administrator rights.
    bool ForEveryUser() const { return listingRoot_ != platform::RegRoot::CurrentUser; }
    int StepCount() const;
    // Before each item, with what is being undone (a path or a key).
    std::function<void(const std::string& item)> OnStep;

    UninstallResult Run();

private:
    struct Left;
    void UndoRegistrations(UninstallResult& result, Left& left, class FileRemover& remover);
    void UndoFileTypes(UninstallResult& result, Left& left);
    void UndoRegistry(UninstallResult& result, Left& left);
    void UndoFiles(UninstallResult& result, Left& left, class FileRemover& remover);
    void UndoListing(UninstallResult& result);
    void TidyIndex();
    bool NamesThisLog(const std::string& command) const;
    bool IsListingLine(const RegistryLine& line) const;
    bool IsOwnFile(const std::string& path) const;
    void Step(const std::string& item);
    void RewriteLog(const Left& left, UninstallResult& result);

    platform::Registry& EntryRegistry();

    platform::Platform& platform_;
    const UninstallLog& log_;
    std::string ownFile_;
    // The product whose installation index names this log.
    std::optional<engine::IndexedLog> indexedProduct_;
    // Where the installation was listed, as its log says: the index line's
    // root (the current user's for a per-user installation) and the view of
    // the uninstall entry's lines.
    platform::RegRoot listingRoot_ = platform::RegRoot::LocalMachine;
    bool entryView64_ = false;
};

}  // namespace harbex::uninstall
