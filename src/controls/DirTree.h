// A tree of the computer's drives and their folders.
//
// Drives are the top level; folders are listed only when a node opens or a
// path leads through it, and a node gets its expand button from a search
// that stops at its first subfolder. Removable and CD drives are never
// read until asked. The tree follows the drives: a medium exchanged (told
// by its volume serial) and drives that come and go (the owner form's
// device-change broadcast) are patched in place.
//
// Reading drives and folders: DirTreeReading.cpp; going to a folder and
// keeping up with the drives: DirTreeNavigation.cpp; the share overlay
// and dropped files: DirTreeShell.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "ui/ImageList.h"
#include "ui/TreeView.h"

namespace harbex::controls {

enum class TDriveType { drtUnknown, drtRemovable, drtFixed, drtRemote, drtCDRom, drtRamDisk };
enum class TDirType { dtReadOnly, dtHidden, dtSystem, dtArchive, dtNormal, dtAll };

// A small set of enumeration members, one bit each.
template <class E>
class TSet {
public:
    TSet() = default;
    TSet(std::initializer_list<E> members) {
        for (E e : members) bits_ |= Bit(e);
    }
    bool Has(E e) const { return (bits_ & Bit(e)) != 0; }
    bool operator==(const TSet& other) const { return bits_ == other.bits_; }
    bool operator!=(const TSet& other) const { return bits_ != other.bits_; }

private:
    static unsigned Bit(E e) { return 1u << static_cast<unsigned>(e); }
    unsigned bits_ = 0;
};
using TDriveTypes = TSet<TDriveType>;
using TDirTypes = TSet<TDirType>;

// What every drive and folder node carries; placeholders carry none.
struct TDirEntry {
    std::string Path;          // with a trailing backslash; "C:\" for a drive
    bool Read = false;         // the subfolders have been listed
    void* UserData = nullptr;  // nullptr for drives; children take their parent's
};

// One step of a folder search, as OnFindDir fills it.
struct TDirRec {
    std::uint32_t Attr = 0;
    std::string Name;
    // The open search; the tree closes it after the last step.
    std::shared_ptr<void> FindHandle;
    std::uint32_t Reserved = 0;
};

class TDirTree : public ui::TTreeView {
public:
    // The properties a tree has when its window is first made (a form
    // would load them before); they can be changed later too.
    struct Options {
        bool ReadOnStart = true;
        TDirTypes DirTypes{TDirType::dtNormal, TDirType::dtAll};
        bool GoBelowRecycleBin = false;
        bool FastLoad = false;
        std::string InitialDirectory;  // empty: the current directory
        TDriveTypes DriveTypes{TDriveType::drtUnknown, TDriveType::drtRemovable, TDriveType::drtFixed,
                               TDriveType::drtRemote,  TDriveType::drtCDRom,     TDriveType::drtRamDisk};
        bool ShowShareOverlay = false;
        bool AcceptDropFiles = false;
    };

    TDirTree(ui::TForm& parent, platform::Platform& platform, Options options);
    TDirTree(ui::TForm& parent, platform::Platform& platform) : TDirTree(parent, platform, Options()) {}
    ~TDirTree() override;

    // ---- properties
    bool ReadOnStart() const { return options_.ReadOnStart; }
    void SetReadOnStart(bool read) { options_.ReadOnStart = read; }
    TDirTypes DirTypes() const { return options_.DirTypes; }
    void SetDirTypes(TDirTypes types);
    bool GoBelowRecycleBin() const { return options_.GoBelowRecycleBin; }
    void SetGoBelowRecycleBin(bool below);
    bool FastLoad() const { return options_.FastLoad; }
    void SetFastLoad(bool fast) { options_.FastLoad = fast; }
    const std::string& InitialDirectory() const { return options_.InitialDirectory; }
    void SetInitialDirectory(std::string path) { options_.InitialDirectory = std::move(path); }
    TDriveTypes DriveTypes() const { return options_.DriveTypes; }
    void SetDriveTypes(TDriveTypes types);
    bool ShowShareOverlay() const { return options_.ShowShareOverlay; }
    void SetShowShareOverlay(bool show);
    bool AcceptDropFiles() const { return options_.AcceptDropFiles; }
    void SetAcceptDropFiles(bool accept);

    // ---- events
    // Every candidate folder (with trailing backslash), and every drive root
    // when the drive level is read; set add to false to leave it out.
    std::function<void(const std::string& path, bool& add)> OnAddDir;
    // Replaces the folder search: first with first true for path (with its
    // trailing backslash), then once per further entry; result 0 while an
    // entry is delivered in rec, anything else at the end.
    std::function<void(const std::string& path, TDirRec& rec, int& result, bool first)> OnFindDir;
    std::function<void(ui::TTreeNode& node)> OnGetIcon;
    std::function<void(ui::TTreeNode& node)> OnDeleteItem;
    std::function<void(int x, int y, const std::string& dropDir, const std::vector<std::string>& files,
                       ui::TShiftState shift)>
        OnDropFiles;

    // ---- navigation
    // Selects the folder's node, reading the folders on the way. Empty: the
    // current directory; one letter: that drive's root; "?" does nothing; a
    // folder that does not exist: the root of the current directory's drive.
    void SetDirectory(const std::string& path);
    // The selected node's path with its trailing backslash, "?" without one.
    std::string GetDirectory() const;
    // The loaded node of exactly this path (case matters); reads nothing.
    ui::TTreeNode* FindNodeByPath(const std::string& path);
    // Reads the drive level anew, keeping the selected folder where it can.
    void Rebuild();

    // ---- reading
    void ReadDrives();
    void ReadChildren(ui::TTreeNode* node);
    void ProbeSubfolders(ui::TTreeNode* node);
    void RefreshNode(ui::TTreeNode* node);
    // True when the drive level changed.
    bool UpdateDrives();
    void CheckMediaChange();
    std::uint32_t GetDriveMask();
    std::string GetDriveCaption(char letter);
    std::int64_t GetVolumeSerial(char letter);
    bool AcceptFolderPath(const std::string& path);
    bool MatchesDirTypes(std::uint32_t attributes) const;

    // ---- state
    static TDirEntry* EntryOf(const ui::TTreeNode* node);
    std::uint32_t DriveSet() const { return driveSet_; }
    // -1: not readable; 0: never read.
    std::int64_t VolumeSerial(char letter) const { return volumeSerials_[Index(letter)]; }
    const std::string& LastFolder(char letter) const { return lastFolders_[Index(letter)]; }
    int UpdateCount() const { return updateCount_; }
    int ClosedFolderIcon() const { return closedFolderIcon_; }
    int OpenFolderIcon() const { return openFolderIcon_; }
    const std::vector<std::string>& DroppedFiles() const { return droppedFiles_; }

    // ---- input
    void DoClick() override;
    void DoDropFiles(int x, int y, const std::vector<std::string>& files, ui::TShiftState shift) override;

protected:
    void Change(ui::TTreeNode* node) override;
    bool CanExpand(ui::TTreeNode& node) override;
    void Deletion(ui::TTreeNode& node) override;
    void WindowCreated() override;
    void WindowDestroying() override;

private:
    static std::size_t Index(char letter);
    // Searches path (with trailing backslash) and calls found for every
    // folder that passes the filters, until it returns false.
    void SearchFolders(const std::string& path, const std::function<bool(const platform::FoundEntry& folder)>& found);
    ui::TTreeNode& AddDriveNode(const std::string& root, std::size_t* insertAt = nullptr);
    // found: the folder's entry from its parent's search, when there is one.
    ui::TTreeNode& AddFolderNode(ui::TTreeNode* parent, const std::string& path, void* userData,
                                 const platform::FoundEntry* found = nullptr);
    void Attach(ui::TTreeNode& node, std::string path, void* userData);
    void SetNodeIcons(ui::TTreeNode& node, int icon);
    std::string LongFolderPath(const std::string& path);
    void ClearTree();
    void InsertDriveNode(const std::string& root);
    void GoToDirectory(const std::string& path);
    void DeviceChanged();
    void RefreshDrive(ui::TTreeNode& drive);
    ui::TTreeNode* RootWithPath(const std::string& path);
    void ApplyOverlay(ui::TTreeNode& node);
    int GetShareOverlayIndex(ui::TTreeNode& node);
    void SetOverlays(bool show);
    int DriveTypeOf(char letter);
    bool DirectoryExists(const std::string& path);
    // A folder of thousands takes seconds to read and probe (more on a slow
    // network drive): every kLetThrough entries the window's messages are
    // let through, so that it keeps painting and answering. What the user
    // asks of the tree meanwhile (another folder, opening a node, a drive
    // that came) waits for the end of the read; a click is not taken.
    static constexpr std::size_t kLetThrough = 64;
    void LetMessagesThrough(std::size_t done);
    void RunDeferred();

    platform::Platform& platform_;
    Options options_;
    ui::TImageList systemImages_;
    std::map<const ui::TTreeNode*, std::unique_ptr<TDirEntry>> entries_;
    std::uint32_t driveSet_ = 0;
    std::array<std::int64_t, 26> volumeSerials_{};
    std::array<std::string, 26> lastFolders_;
    int updateCount_ = 0;
    int closedFolderIcon_ = -1;
    int openFolderIcon_ = -1;
    std::vector<std::string> droppedFiles_;
    std::string savedDirectory_;
    bool restorePending_ = false;
    bool loaded_ = false;  // the first window was made and the start folder chosen
    bool destroying_ = false;
    bool lettingThrough_ = false;  // inside LetMessagesThrough
    bool changeDeferred_ = false;
    bool deviceChangeDeferred_ = false;
    std::optional<std::string> directoryDeferred_;
    std::optional<std::string> expandDeferred_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // lets posted work see a destroyed tree
};

}  // namespace harbex::controls
