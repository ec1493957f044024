#include "platform/win32/Win32Api.h"

#include "platform/win32/Win32SupportLibrary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/Errors.h"
#include "platform/win32/QuietErrors.h"
#include "platform/win32/Win32GuardedCall.h"

namespace harbex::platform::win32 {

namespace {

// The 32-bit boolean of the hooks: all bits set for true, not 0 read as true.
constexpr std::uint32_t kTrue = 0xFFFFFFFFu;

std::uint32_t Bool32(bool value) { return value ? kTrue : 0; }

// Keeps the low 32 bits, which is a whole pointer only in a 32-bit process. The number does not
// keep the object alive: what it points to must outlast the call.
std::uint32_t Address(const void* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

class Win32SupportLibrary final : public SupportLibrary {
public:
    explicit Win32SupportLibrary(HMODULE module) : module_(module) {}
    // Entry addresses become invalid here; they are looked up for each call and never stored.
    ~Win32SupportLibrary() override { FreeLibrary(module_); }
    Win32SupportLibrary(const Win32SupportLibrary&) = delete;
    Win32SupportLibrary& operator=(const Win32SupportLibrary&) = delete;

    bool HasHook(const std::string& name) override { return Entry(name) != nullptr; }

    int CallAllowInstallation(WindowHandle window) override {
        // The 32-bit result is read as signed, so 0xFFFFFFFF comes back as -1.
        return static_cast<int>(GuardedStdcall(Required("AllowInstallation"), {static_cast<std::uint32_t>(window)}));
    }

    std::string CallFolderHook(const std::string& name, std::size_t bufferSize) override {
        // A size of 0 returns before the lookup, so even a missing hook does not throw here.
        if (bufferSize == 0) return std::string();
        const void* entry = Required(name);
        // One spare byte beyond what the hook is told keeps a terminator even
        // when the hook fills the whole buffer.
        std::vector<char> buffer(bufferSize + 1, '\0');
        GuardedStdcall(entry, {Address(buffer.data()), static_cast<std::uint32_t>(bufferSize)});
        // Set again because the hook may have written past its size. With bufferSize 260 the
        // buffer has 261 bytes, and index 260 stops strlen.
        buffer[bufferSize] = '\0';
        return std::string(buffer.data(), std::strlen(buffer.data()));
    }

    void CallGetComponentSelection(const std::string& component, bool& selectable, bool& selected,
                                   bool previouslyInstalled) override {
        const void* entry = Required("GetComponentSelection");
        // The hook gets addresses of full 32-bit values, since a C++ bool is smaller and would be
        // overrun. They start with the caller's answers, so a hook that writes nothing changes
        // nothing.
        std::uint32_t selectableFlag = Bool32(selectable);
        std::uint32_t selectedFlag = Bool32(selected);
        GuardedStdcall(entry, {Address(component.c_str()), Address(&selectableFlag), Address(&selectedFlag),
                               Bool32(previouslyInstalled)});
        selectable = selectableFlag != 0;
        selected = selectedFlag != 0;
    }

    void CallFinishDeployment(const std::string& logPath) override {
        GuardedStdcall(Required("FinishDeployment"), {Address(logPath.c_str())});
    }

    void CallInitIdentity(const std::string* publisher, const std::string* product,
                          const std::string* version) override {
        // A null pointer reaches the hook as 0, which it can tell apart from the address of an
        // empty text.
        GuardedStdcall(Required("InitIdentity"), {TextOrNull(publisher), TextOrNull(product), TextOrNull(version)});
    }

    void CallLoadIdentity(std::string* name, std::string* company) override {
        const void* entry = Required("LoadIdentity");
        GuardedStdcall(entry, {Fill(nameBuffer_, name), Fill(companyBuffer_, company)});
        if (name) *name = Text(nameBuffer_);
        if (company) *company = Text(companyBuffer_);
    }

    void CallSaveIdentity(const std::string* name, const std::string* company) override {
        const void* entry = Required("SaveIdentity");
        GuardedStdcall(entry, {Fill(nameBuffer_, name), Fill(companyBuffer_, company)});
    }

private:
    static std::uint32_t TextOrNull(const std::string* text) { return text ? Address(text->c_str()) : 0u; }

    // The name and company buffers stay where they are for as long as the
    // library is loaded: a library may keep the pointers LoadIdentity gave
    // it and read them again in SaveIdentity. One spare byte past what the
    // hook may write keeps a terminator.
    using IdentityBuffer = std::array<char, kIdentityBufferSize + 1>;

    // The buffer zero-filled and holding the text, cut to 255 characters;
    // its address, or null for a value not asked for.
    static std::uint32_t Fill(IdentityBuffer& buffer, const std::string* text) {
        buffer.fill('\0');
        if (!text) return 0u;
        text->copy(buffer.data(), std::min(text->size(), kIdentityBufferSize - 1));
        return Address(buffer.data());
    }

    static std::string Text(IdentityBuffer& buffer) {
        buffer[kIdentityBufferSize] = '\0';
        return std::string(buffer.data(), std::strlen(buffer.data()));
    }

    const void* Entry(const std::string& name) {
        return reinterpret_cast<const void*>(GetProcAddress(module_, name.c_str()));
    }

    const void* Required(const std::string& name) {
        const void* entry = Entry(name);
        if (entry == nullptr) throw EHarbex("The support library has no routine " + name + "()");
        return entry;
    }

    HMODULE module_;
    IdentityBuffer nameBuffer_{};
    IdentityBuffer companyBuffer_{};
};

}  // namespace

std::unique_ptr<SupportLibrary> LoadSupportLibrary(const std::string& fullPath) {
    // No "cannot load" box from the system for a missing dependency; the
    // caller treats a library that does not load as absent.
    HMODULE module;
    {
        QuietErrors quiet;
        module = LoadLibraryA(fullPath.c_str());
    }
    if (module == nullptr) return nullptr;
    return std::make_unique<Win32SupportLibrary>(module);
}

}  // namespace harbex::platform::win32
