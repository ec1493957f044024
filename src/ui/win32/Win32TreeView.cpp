/*
 * Keeps the system's tree control in step with the kit's tree, in both directions. The node
 * methods turn changes of the model into messages to the control, and Notify turns the user's
 * selecting, clicking and expanding into calls on the tree. An item carries its node's address in
 * lParam and the node keeps the item as its handle, which is how each side finds the other.
 * NodeAdded therefore has to come first: the methods that need an existing item do nothing for a
 * node without a handle. While quiet_ is above zero, Notify ignores what the control reports.
 */
#include "ui/win32/Win32TreeView.h"

#include <commctrl.h>
#include <shellapi.h>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/win32/Win32Backend.h"
#include "ui/win32/Win32FormPeer.h"

namespace harbex::ui::win32 {
namespace {

HTREEITEM Item(const TTreeNode* node) { return node ? static_cast<HTREEITEM>(node->Handle()) : nullptr; }

TTreeNode* NodeOf(LPARAM param) { return reinterpret_cast<TTreeNode*>(param); }

void Describe(TVITEMA& item, TTreeNode& node) {
    item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
    item.pszText = const_cast<char*>(node.Text().c_str());
    item.lParam = reinterpret_cast<LPARAM>(&node);
    item.iImage = node.ImageIndex();
    // A node without a selected picture keeps its normal one: ImageIndex 3 with SelectedIndex -1
    // gives 3 for both.
    item.iSelectedImage = node.SelectedIndex() >= 0 ? node.SelectedIndex() : node.ImageIndex();
    // For the control 0 means no picture in either field. State indexes already count from 1, but
    // overlay indexes count from 0 and are moved up: OverlayIndex 0 becomes overlay 1, and -1
    // becomes 0.
    item.state = INDEXTOSTATEIMAGEMASK(node.StateIndex() > 0 ? node.StateIndex() : 0) |
                 INDEXTOOVERLAYMASK(node.OverlayIndex() >= 0 ? node.OverlayIndex() + 1 : 0);
    // Limits the write to these two fields, so an update leaves the item's expanded and selected
    // flags alone.
    item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK;
    item.cChildren = node.HasChildren() ? 1 : 0;
}

}  // namespace

Win32TreeViewPeer::Win32TreeViewPeer(Win32Backend& backend, TControl& control, Win32FormPeer& form)
    : Win32ControlPeer(backend, control, form) {
    // Hands over image lists the tree may already have when its window is created.
    ImagesChanged();
}

void Win32TreeViewPeer::NodeAdded(TTreeNode& node) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = node.Parent() ? Item(node.Parent()) : TVI_ROOT;
    const std::size_t index = node.Index();
    if (index == 0) {
        insert.hInsertAfter = TVI_FIRST;
    } else {
        // The control inserts after a sibling, not at an index: a node at index 2 goes behind the
        // sibling at index 1. If that sibling has no item yet, the new one goes to the end.
        const TTreeNode& before = node.Parent() ? node.Parent()->Item(index - 1) : Tree().Item(index - 1);
        insert.hInsertAfter = before.Handle() ? Item(&before) : TVI_LAST;
    }
    Describe(insert.item, node);
    // The NodeChanged call below opens a second guard inside this one; since quiet_ is a counter,
    // the inner guard's end does not lift the outer.
    Quiet quiet(*this);
    auto item = reinterpret_cast<HTREEITEM>(
        SendMessageA(ToHwnd(Handle()), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    node.SetHandle(item);
    // A parent that had no children now shows its button.
    if (node.Parent() && node.Parent()->Count() == 1) NodeChanged(*node.Parent());
}

void Win32TreeViewPeer::NodeChanged(TTreeNode& node) {
    if (!node.Handle()) return;
    TVITEMA item{};
    Describe(item, node);
    item.hItem = Item(&node);
    item.mask |= TVIF_HANDLE;
    Quiet quiet(*this);
    SendMessageA(ToHwnd(Handle()), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void Win32TreeViewPeer::NodeRemoving(TTreeNode& node) {
    if (!node.Handle()) return;
    Quiet quiet(*this);
    SendMessageA(ToHwnd(Handle()), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Item(&node)));
    // Cleared only after the message, which needs it; later calls for this node then stop at their
    // first check.
    node.SetHandle(nullptr);
}

void Win32TreeViewPeer::NodeExpanded(TTreeNode& node) {
    if (!node.Handle()) return;
    Quiet quiet(*this);
    SendMessageA(ToHwnd(Handle()), TVM_EXPAND, node.Expanded() ? TVE_EXPAND : TVE_COLLAPSE,
                 reinterpret_cast<LPARAM>(Item(&node)));
}

void Win32TreeViewPeer::SelectionChanged(TTreeNode* node) {
    Quiet quiet(*this);
    // A null node becomes a null item, which clears the selection.
    SendMessageA(ToHwnd(Handle()), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Item(node)));
}

void Win32TreeViewPeer::Cleared() {
    Quiet quiet(*this);
    SendMessageA(ToHwnd(Handle()), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void Win32TreeViewPeer::ImagesChanged() {
    auto list = [](const TImageList* images) {
        // A null list takes the current one away from the control.
        return images && images->native ? reinterpret_cast<LPARAM>(images->native.get()) : LPARAM(0);
    };
    SendMessageA(ToHwnd(Handle()), TVM_SETIMAGELIST, TVSIL_NORMAL, list(Tree().Images()));
    SendMessageA(ToHwnd(Handle()), TVM_SETIMAGELIST, TVSIL_STATE, list(Tree().StateImages()));
}

TreeViewPeer::Hit Win32TreeViewPeer::HitTest(int x, int y) {
    TVHITTESTINFO info{};
    // The point comes in the kit's units and the control expects pixels: at a scale of 1.5, x = 20
    // becomes 30.
    info.pt = {Owner().Scale()(x), Owner().Scale()(y)};
    auto item =
        reinterpret_cast<HTREEITEM>(SendMessageA(ToHwnd(Handle()), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (!item) return {};
    TVITEMA query{};
    // The hit test yields only the item, so its node is fetched with a second message.
    query.mask = TVIF_PARAM | TVIF_HANDLE;
    query.hItem = item;
    SendMessageA(ToHwnd(Handle()), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
    return {NodeOf(query.lParam), (info.flags & TVHT_ONITEMSTATEICON) != 0};
}

void Win32TreeViewPeer::SetRedraw(bool redraw) {
    HWND hwnd = ToHwnd(Handle());
    SendMessageA(hwnd, WM_SETREDRAW, redraw, 0);
    // Changes made while drawing was off have not reached the screen, so the whole view is
    // repainted.
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void Win32TreeViewPeer::ScrollToTop(TTreeNode& node) {
    if (!node.Handle()) return;
    Quiet quiet(*this);
    SendMessageA(ToHwnd(Handle()), TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(Item(&node)));
}

void Win32TreeViewPeer::EnsureVisible(TTreeNode& node) {
    if (!node.Handle()) return;
    Quiet quiet(*this);
    SendMessageA(ToHwnd(Handle()), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(Item(&node)));
}

void Win32TreeViewPeer::DropHighlight(TTreeNode* node) {
    Quiet quiet(*this);
    SendMessageA(ToHwnd(Handle()), TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(Item(node)));
}

void Win32TreeViewPeer::AcceptFiles(bool accept) { DragAcceptFiles(ToHwnd(Handle()), accept ? TRUE : FALSE); }

// The control may send the ANSI or the wide form of a notification, so both codes are handled.
// Only lParam, state and action are read, which lie at the same place in both structures.
LRESULT Win32TreeViewPeer::Notify(NMHDR* header) {
    if (quiet_) return 0;
    TApplication& app = Control().Form().Application();
    auto* view = reinterpret_cast<NMTREEVIEWA*>(header);
    switch (header->code) {
        case TVN_SELCHANGEDA:
        case TVN_SELCHANGEDW: app.Guard([&] { Tree().DoSelectionChanged(NodeOf(view->itemNew.lParam)); }); return 0;
        case TVN_ITEMEXPANDINGA:
        case TVN_ITEMEXPANDINGW: {
            TTreeNode* node = NodeOf(view->itemNew.lParam);
            // Collapsing goes ahead without asking the tree.
            if (!node || (view->action & TVE_EXPAND) == 0) return 0;
            // Starts as a refusal: if the guarded call ends before setting it, the node stays
            // closed.
            bool allow = false;
            app.Guard([&] { allow = Tree().DoExpanding(*node); });
            return allow ? FALSE : TRUE;  // TRUE keeps it closed
        }
        // This notification has no tree item data behind its header, so view must not be read
        // here.
        case NM_CLICK: app.Guard([&] { Tree().DoClick(); }); return 0;
        case TVN_ITEMEXPANDEDA:
        case TVN_ITEMEXPANDEDW: {
            TTreeNode* node = NodeOf(view->itemNew.lParam);
            if (!node) return 0;
            // The item's new state tells opening from closing, so one call reports both.
            const bool open = (view->itemNew.state & TVIS_EXPANDED) != 0;
            app.Guard([&] { Tree().DoExpanded(*node, open); });
            return 0;
        }
        default: return 0;
    }
}

}  // namespace harbex::ui::win32
