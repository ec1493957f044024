/*
 * Walks a tree view of another process with TVM_GETNEXTITEM, from the root item along the chain of
 * visible ones. Messages that take a structure by pointer cannot use the driver's own memory, so
 * one block allocated in the target process holds an item's query and text, then its rectangle,
 * and is used again for the next item. All messages share one sender with a time limit. A failed
 * item query gives up the whole result instead of returning a partial list.
 */
#include "driver/win32/TreeProbe.h"

#include <windows.h>
#include <commctrl.h>

namespace harbex::driver {
namespace {

constexpr UINT kTimeoutMs = 2000;

// A block of the program's memory for one message's structure.
class RemoteBlock {
public:
    // The handle is borrowed: it must stay open until the destructor has run and must allow
    // allocating, reading and writing memory.
    RemoteBlock(HANDLE process, std::size_t size)
        : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
    ~RemoteBlock() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    // A copy would release the same remote address twice.
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    bool Valid() const { return address_ != nullptr; }
    char* At(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
    bool Write(std::size_t offset, const void* data, std::size_t size) {
        return WriteProcessMemory(process_, At(offset), data, size, nullptr);
    }
    bool Read(std::size_t offset, void* data, std::size_t size) {
        return ReadProcessMemory(process_, At(offset), data, size, nullptr);
    }

private:
    HANDLE process_;
    void* address_;
};

// A timeout and a true answer of 0 look the same to callers.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, kTimeoutMs, &result)) return 0;
    return LRESULT(result);
}

}  // namespace

std::optional<std::vector<TreeItem>> VisibleTreeItems(void* process, Hwnd tree) {
    HWND hwnd = reinterpret_cast<HWND>(tree);
    // The structure or rectangle lies at offset 0 and the text at 256, so the block has 768 bytes.
    constexpr std::size_t kTextOffset = 256, kTextSize = 512;
    RemoteBlock block(process, kTextOffset + kTextSize);
    if (!block.Valid()) return std::nullopt;
    const bool images = Send(hwnd, TVM_GETIMAGELIST, TVSIL_NORMAL, 0) != 0;
    const bool states = Send(hwnd, TVM_GETIMAGELIST, TVSIL_STATE, 0) != 0;
    // Used for both pictures: text at 60 with an image and a state picture gives a stateLeft of 60
    // - 19 - 16 = 25.
    const int pictureWidth = 16;
    std::vector<TreeItem> items;
    for (auto item = reinterpret_cast<HTREEITEM>(Send(hwnd, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
         item = reinterpret_cast<HTREEITEM>(Send(hwnd, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, LPARAM(item)))) {
        TVITEMA query{};
        query.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
        query.hItem = item;
        query.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED | TVIS_SELECTED;
        query.pszText = block.At(kTextOffset);
        query.cchTextMax = int(kTextSize);
        if (!block.Write(0, &query, sizeof query)) return std::nullopt;
        if (!Send(hwnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(block.At(0)))) return std::nullopt;
        // Zeroed and filled with at most 511 bytes, so the text ends in a zero.
        char text[kTextSize] = {};
        block.Read(0, &query, sizeof query);
        block.Read(kTextOffset, text, sizeof text - 1);

        // TVM_GETITEMRECT takes the item in the rectangle it fills.
        RECT rect{};
        // This overwrites the start of the query, which must have been read back before.
        block.Write(0, &item, sizeof item);
        Send(hwnd, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block.At(0)));
        block.Read(0, &rect, sizeof rect);

        TreeItem out;
        out.text = text;
        // The state image index sits in bits 12 to 15: 0x2000 gives 2.
        out.stateImage = int((query.state & TVIS_STATEIMAGEMASK) >> 12);
        out.expanded = (query.state & TVIS_EXPANDED) != 0;
        out.selected = (query.state & TVIS_SELECTED) != 0;
        out.left = rect.left;
        out.top = rect.top;
        out.right = rect.right;
        out.bottom = rect.bottom;
        // Left of the text: the picture, and left of that the state picture.
        out.stateLeft = rect.left - (images ? pictureWidth + 3 : 0) - (states && out.stateImage ? pictureWidth : 0);
        // Counts the ancestors: a root item gets 0, its grandchild 2.
        for (auto parent = reinterpret_cast<HTREEITEM>(Send(hwnd, TVM_GETNEXTITEM, TVGN_PARENT, LPARAM(item))); parent;
             parent = reinterpret_cast<HTREEITEM>(Send(hwnd, TVM_GETNEXTITEM, TVGN_PARENT, LPARAM(parent))))
            ++out.level;
        items.push_back(out);
    }
    return items;
}

}  // namespace harbex::driver
