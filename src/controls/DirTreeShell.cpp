// The share overlay and files dropped from the shell.
#include "controls/DirTree.h"

namespace harbex::controls {

// Gives 0 for a shared folder and -1 for no overlay, the same value SetOverlays uses to take
// overlays off.
int TDirTree::GetShareOverlayIndex(ui::TTreeNode& node) {
    TDirEntry* entry = EntryOf(&node);
    if (!entry) return -1;
    return platform_.ShellApi().FolderShared(entry->Path) ? 0 : -1;
}

void TDirTree::ApplyOverlay(ui::TTreeNode& node) { node.SetOverlayIndex(GetShareOverlayIndex(node)); }

void TDirTree::SetOverlays(bool show) {
    if (!show) {
        for (ui::TTreeNode* node : AllNodes()) node->SetOverlayIndex(-1);
        return;
    }
    // Parents before children, a sibling chain ending at its first node
    // without an entry (a placeholder).
    std::function<void(ui::TTreeNode*)> walk = [&](ui::TTreeNode* first) {
        for (ui::TTreeNode* node = first; node; node = node->NextSibling()) {
            TDirEntry* entry = EntryOf(node);
            if (!entry) return;
            ApplyOverlay(*node);
            // An unread node has at most a placeholder below it, so there is nothing to mark.
            if (entry->Read) walk(node->FirstChild());
        }
    };
    walk(Count() > 0 ? &Item(0) : nullptr);
}

void TDirTree::SetShowShareOverlay(bool show) {
    if (show == options_.ShowShareOverlay) return;
    options_.ShowShareOverlay = show;
    // An empty tree has no nodes to update; only the option is kept.
    if (Count() > 0) SetOverlays(show);
}

void TDirTree::SetAcceptDropFiles(bool accept) {
    options_.AcceptDropFiles = accept;
    SetAcceptFiles(accept);
}

void TDirTree::DoDropFiles(int x, int y, const std::vector<std::string>& files, ui::TShiftState shift) {
    if (!options_.AcceptDropFiles) return;
    // The right and bottom edges lie outside: at a width of 365, x may be 0 to 364.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    ui::TTreeNode* target = HitTest(x, y).node;
    if (!target) return;
    SetDropTarget(target);
    // Kept after the event, so DroppedFiles still returns the last drop.
    droppedFiles_ = files;
    if (OnDropFiles) {
        TDirEntry* entry = EntryOf(target);
        OnDropFiles(x, y, entry ? entry->Path : std::string(), droppedFiles_, shift);
    }
    // The target is highlighted only while the handler runs.
    SetDropTarget(nullptr);
}

}  // namespace harbex::controls
