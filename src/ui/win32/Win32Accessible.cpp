/*
 * Gives screen readers an accessible object for a control's window by wrapping the standard one
 * that Windows supplies. Calls about a gauge's role and value or a tree's nodes are answered from
 * the live control, and most others are passed to the standard object. The system functions are
 * found at run time, and no wrapper is made unless all of them are there, so code inside the
 * wrapper uses them without checking. Lifetime follows COM reference counts: the wrapper owns one
 * reference to the standard object, and clients own the wrapper.
 */
#include "ui/win32/Win32Accessible.h"

#include <oleacc.h>

#include <string>

#include "platform/win32/Hardening.h"
#include "platform/win32/WideText.h"
#include "ui/Gauge.h"
#include "ui/TreeView.h"
#include "ui/win32/Win32ControlPeer.h"

namespace harbex::ui::win32 {
namespace {

// Spelled out: the toolchain's uuid library may lack the accessibility GUID.
constexpr GUID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr GUID kIidDispatch = {0x00020400, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// oleacc and oleaut32 are looked up, not imported: a setup program starts
// on systems where nobody ever asks, and the library search stays the
// system folder's.
struct AccessLibrary {
    using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using AllocString = BSTR(WINAPI*)(const OLECHAR*);
    // Each pointer stays null if its library or export is not found.
    CreateStd createStd = nullptr;
    FromObject fromObject = nullptr;
    AllocString allocString = nullptr;
    bool Loaded() const { return createStd && fromObject && allocString; }
};

// Null when either the library or the name in it is missing. F must match the export's real
// signature, since the cast cannot check it. The module is not freed here, so the address stays
// usable.
template <typename F>
F Lookup(const char* library, const char* name) {
    auto module = static_cast<HMODULE>(platform::win32::LoadSystemLibrary(library));
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

const AccessLibrary& Library() {
    // The lookup runs once, at the first request, and its outcome is kept; a failed lookup is not
    // tried again. Initialising a local static is thread-safe.
    static const AccessLibrary library = [] {
        AccessLibrary l;
        l.createStd = Lookup<AccessLibrary::CreateStd>("oleacc.dll", "CreateStdAccessibleObject");
        l.fromObject = Lookup<AccessLibrary::FromObject>("oleacc.dll", "LresultFromObject");
        l.allocString = Lookup<AccessLibrary::AllocString>("oleaut32.dll", "SysAllocString");
        return l;
    }();
    return library;
}

// Calls through allocString unchecked, so it may be used only once Loaded() has held;
// AccessibleObjectOf() sees to that before it makes an object. The caller receives the string and
// must free it.
BSTR Text(const std::string& text) { return Library().allocString(platform::win32::WideText(text).c_str()); }

// CHILDID_SELF is 0, the child number by which a client means the object itself and not one of its
// children.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

VARIANT Number(LONG value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// The standard object of the window answers everything but what the kit
// adds: the gauge's role and value, the tree's nodes as simple children.
// The control is looked up through its window at every call, so an object
// a screen reader keeps after the control has gone fails cleanly.
class KitAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to the standard object without adding one; the destructor
    // gives it back.
    KitAccessible(HWND hwnd, IAccessible* standard) : hwnd_(hwnd), standard_(standard) {}
    ~KitAccessible() { standard_->Release(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // All three interfaces share one pointer, which also keeps the identity rule of COM:
        // asking for IUnknown must always give the same address.
        if (IsEqualGUID(iid, kIidUnknown) || IsEqualGUID(iid, kIidDispatch) || IsEqualGUID(iid, kIidAccessible)) {
            *out = static_cast<IAccessible*>(this);
            // The pointer handed out counts as a new reference, which the client has to release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is taken into a local because after the delete the member no longer exists.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return ULONG(left);
    }

    // IAccessible derives from IDispatch, so these methods must exist, but calls by name are not
    // offered: there is no type information, and the rest answer E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (!count) return E_POINTER;
        // Counts the nodes of every level as one flat list, so that the valid child numbers run
        // from 1 to this count, just as Node() reads them.
        if (TTreeView* tree = Tree()) {
            *count = LONG(tree->AllNodes().size());
            return S_OK;
        }
        // E_FAIL once the window no longer has a control.
        return Control() ? standard_->get_accChildCount(count) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // S_FALSE with a null object tells the client that the child exists but has no object of
        // its own, and that it must ask this one with the child number. Number 0 is no node and so
        // is invalid here.
        if (Tree()) return Node(child) ? S_FALSE : E_INVALIDARG;  // simple elements
        return standard_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        // Nodes are tried first because the standard object does not know this numbering. What is
        // neither a node nor allowed by Forward(), such as a number past the last node, is an
        // invalid argument.
        if (TTreeNode* node = Node(child)) {
            *name = Text(node->Text());
            return S_OK;
        }
        return Forward(child) ? standard_->get_accName(child, name) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (!value) return E_POINTER;
        *value = nullptr;
        // Only the gauge itself has the percentage; a child number on a gauge goes on to the
        // standard object.
        if (TGauge* gauge = Gauge(); gauge && IsSelf(child)) {
            *value = Text(gauge->PercentText());
            return S_OK;
        }
        // S_FALSE together with the null set above means that a node exists but has no value.
        if (Node(child)) return S_FALSE;
        return Forward(child) ? standard_->get_accValue(child, value) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        if (Node(child)) return S_FALSE;
        return Forward(child) ? standard_->get_accDescription(child, text) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        if (Node(child)) {
            *role = Number(ROLE_SYSTEM_OUTLINEITEM);
            return S_OK;
        }
        // The self test keeps a tree's invalid child numbers from being reported as the outline;
        // they fall through to E_INVALIDARG.
        if (IsSelf(child) && Tree()) {
            *role = Number(ROLE_SYSTEM_OUTLINE);
            return S_OK;
        }
        if (IsSelf(child) && Gauge()) {
            *role = Number(ROLE_SYSTEM_PROGRESSBAR);
            return S_OK;
        }
        return Forward(child) ? standard_->get_accRole(child, role) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        // A node is found only if Tree() finds a tree, which is what the unchecked uses of Tree()
        // below rely on.
        TTreeNode* node = Node(child);
        if (!node) return Forward(child) ? standard_->get_accState(child, state) : E_INVALIDARG;
        LONG bits = STATE_SYSTEM_SELECTABLE;
        // The fixed states add READONLY to tell the user that the mark cannot be changed. A node
        // with any other check state gets neither bit, so it reads like one that is simply not
        // ticked.
        switch (Tree()->CheckOf(*node)) {
            case TNodeCheck::Checked: bits |= STATE_SYSTEM_CHECKED; break;
            case TNodeCheck::FixedChecked: bits |= STATE_SYSTEM_CHECKED | STATE_SYSTEM_READONLY; break;
            case TNodeCheck::FixedUnchecked: bits |= STATE_SYSTEM_READONLY; break;
            default: break;
        }
        // A node without children gets neither bit, since it has nothing to open or close.
        if (node->HasChildren()) bits |= node->Expanded() ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
        // The selected node is also reported as the focused one, whether or not the window has the
        // keyboard focus.
        if (node == Tree()->Selected()) bits |= STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;
        // Starts at the parent because a closed node is itself still shown; one closed ancestor at
        // any level is enough to hide it. Being scrolled out of view does not count.
        for (TTreeNode* up = node->Parent(); up; up = up->Parent())
            if (!up->Expanded()) bits |= STATE_SYSTEM_INVISIBLE;
        *state = Number(bits);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        if (help) *help = nullptr;
        // A node has no help text, so the standard object is asked only when the child is not a
        // node. The shortcut and default action below work the same way.
        return Node(child) ? S_FALSE : standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return Node(child) ? S_FALSE : standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        if (keys) *keys = nullptr;
        return Node(child) ? S_FALSE : standard_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return standard_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action) *action = nullptr;
        return Node(child) ? S_FALSE : standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        // Selecting, locating, navigating from and activating a single node are not offered; the
        // same requests for anything else go to the standard object.
        return Node(child) ? E_NOTIMPL : standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return Node(child) ? E_NOTIMPL : standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return Node(start) ? E_NOTIMPL : standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return Node(child) ? E_NOTIMPL : standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    TControl* Control() const {
        // Asks the window each time and keeps no pointer to the control, so a null here is the
        // normal sign that it has gone.
        Win32ControlPeer* peer = Win32ControlPeer::FromWindow(hwnd_);
        return peer ? &peer->Control() : nullptr;
    }
    TTreeView* Tree() const {
        TControl* control = Control();
        // The kind is checked before the cast, as static_cast itself verifies nothing.
        return control && control->Kind() == ControlKind::TreeView ? static_cast<TTreeView*>(control) : nullptr;
    }
    TGauge* Gauge() const {
        TControl* control = Control();
        return control && control->Kind() == ControlKind::Gauge ? static_cast<TGauge*>(control) : nullptr;
    }
    // A tree's node by its child number (1 and up, in the tree's order).
    TTreeNode* Node(const VARIANT& child) const {
        TTreeView* tree = Tree();
        // Turns away 0, which means the tree itself, and negative numbers, before the conversion
        // to an unsigned index.
        if (!tree || child.vt != VT_I4 || child.lVal <= 0) return nullptr;
        const auto nodes = tree->AllNodes();
        // With five nodes, child 3 is nodes[2] and child 6 gives null. Numbers are positions, so
        // adding or removing a node can make a number a client remembers mean another node.
        return std::size_t(child.lVal) <= nodes.size() ? nodes[std::size_t(child.lVal) - 1] : nullptr;
    }
    // What the standard object may answer: the control itself, or any child
    // of a control that is not a tree.
    bool Forward(const VARIANT& child) const { return Control() && (IsSelf(child) || !Tree()); }

    HWND hwnd_;
    IAccessible* standard_;
    // Starts at 1 for the creator, which must call Release() when it is done.
    LONG references_ = 1;
};

}  // namespace

// Builds the reply to a window's WM_GETOBJECT message. A result of 0 means that no object is
// offered from here.
LRESULT AccessibleObjectOf(HWND control, WPARAM wParam, LPARAM objectId) {
    // Both sides are cut to 32 bits because OBJID_CLIENT is negative (-4) as a LONG, and in 64-bit
    // code the upper half of the parameter may be zeros or a sign extension.
    if (LONG(objectId) != LONG(OBJID_CLIENT)) return 0;
    const AccessLibrary& library = Library();
    if (!library.Loaded()) return 0;
    IAccessible* standard = nullptr;
    // Nothing has been created at this point, so the early return leaves nothing to release.
    if (FAILED(library.createStd(control, OBJID_CLIENT, kIidAccessible, reinterpret_cast<void**>(&standard))) ||
        !standard)
        return 0;
    // From here on the wrapper owns the standard object, which must not be released separately.
    auto* object = new KitAccessible(control, standard);
    // Packs the object into a number the message can return. If that fails, the error code is
    // returned as it is, and the Release() below drops the last reference and frees both objects.
    const LRESULT result = library.fromObject(kIidAccessible, wParam, object);
    object->Release();  // the result holds its own reference
    return result;
}

}  // namespace harbex::ui::win32
