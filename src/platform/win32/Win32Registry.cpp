// The registry through the Reg*A calls. A 32-bit program sees the 32-bit
// view of a 64-bit system by itself, which is the view the installed
// 32-bit programs read; View64 adds KEY_WOW64_64KEY to every access, for
// what 64-bit programs read. The flag is given only on a 64-bit system:
// older systems refuse or misread it.
#include "platform/win32/Win32Api.h"

#include <memory>
#include <vector>

#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

namespace {

HKEY RootKey(RegRoot root) {
    switch (root) {
        case RegRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
        case RegRoot::CurrentUser: return HKEY_CURRENT_USER;
        case RegRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
        case RegRoot::Users: return HKEY_USERS;
    }
    return HKEY_CURRENT_USER;
}

// An open key, closed when it goes.
class Key {
public:
    Key() = default;
    ~Key() {
        if (handle_ != nullptr) RegCloseKey(handle_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    bool Open(RegRoot root, const std::string& path, REGSAM access, REGSAM view) {
        return RegOpenKeyExA(RootKey(root), path.c_str(), 0, access | view, &handle_) == ERROR_SUCCESS;
    }
    bool Create(RegRoot root, const std::string& path, REGSAM access, REGSAM view) {
        DWORD disposition = 0;
        return RegCreateKeyExA(RootKey(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access | view, nullptr,
                               &handle_, &disposition) == ERROR_SUCCESS;
    }
    HKEY get() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

using RegDeleteKeyExFn = LONG(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD);
using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

template <typename Function>
Function SystemFunction(const char* module, const char* name) {
    HMODULE handle = GetModuleHandleA(module);
    return handle == nullptr ? nullptr
                             : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

// Whether this 32-bit program runs on a 64-bit system.
bool OnWow64() {
    static const bool wow64 = [] {
        auto isWow64 = SystemFunction<IsWow64ProcessFn>("kernel32.dll", "IsWow64Process");
        BOOL answer = FALSE;
        return isWow64 != nullptr && isWow64(GetCurrentProcess(), &answer) && answer;
    }();
    return wow64;
}

// RegDeleteKeyA deletes in the program's own view only; RegDeleteKeyExA,
// which names the view, exists on the systems that have a 64-bit one.
LONG DeleteOneKey(HKEY parent, const char* name, REGSAM view) {
    if (view == 0) return RegDeleteKeyA(parent, name);
    static const auto deleteEx = SystemFunction<RegDeleteKeyExFn>("advapi32.dll", "RegDeleteKeyExA");
    return deleteEx != nullptr ? deleteEx(parent, name, view, 0) : ERROR_CALL_NOT_IMPLEMENTED;
}

// Deletes every subkey of key, deepest first (RegDeleteKey refuses keys
// that still have subkeys on the NT family).
bool DeleteSubKeys(HKEY key, REGSAM view) {
    for (;;) {
        char name[256];
        DWORD length = sizeof(name);
        LONG status = RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) return true;
        if (status != ERROR_SUCCESS) return false;
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ | KEY_WRITE | view, &child) != ERROR_SUCCESS) return false;
        bool emptied = DeleteSubKeys(child, view);
        RegCloseKey(child);
        if (!emptied || DeleteOneKey(key, name, view) != ERROR_SUCCESS) return false;
    }
}

// A value of an open key; status is the system's answer when there is none.
// Most values fit the first buffer, so most reads are one call; a larger
// one is read again at its size, which may grow between the calls.
std::optional<RegValue> QueryValue(HKEY key, const std::string& name, LONG& status) {
    BYTE small[256];
    DWORD type = 0;
    DWORD got = sizeof(small);
    status = RegQueryValueExA(key, name.c_str(), nullptr, &type, small, &got);
    if (status == ERROR_SUCCESS) {
        RegValue value;
        value.type = static_cast<RegType>(type);
        value.data.assign(reinterpret_cast<const char*>(small), got);
        return value;
    }
    if (status != ERROR_MORE_DATA) return std::nullopt;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        status = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS) return std::nullopt;
        std::vector<BYTE> data(size + 1);
        got = size;
        status = RegQueryValueExA(key, name.c_str(), nullptr, &type, data.data(), &got);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) return std::nullopt;
        RegValue value;
        value.type = static_cast<RegType>(type);
        value.data.assign(reinterpret_cast<const char*>(data.data()), got);
        return value;
    }
    return std::nullopt;
}

// Holds the key open between reads. A key that another program deleted
// meanwhile answers ERROR_KEY_DELETED; the reader then opens the key by its
// name again, as a read by name would.
class Win32KeyReader final : public RegKeyReader {
public:
    Win32KeyReader(Registry& registry, RegRoot root, std::string key, REGSAM view)
        : registry_(registry), root_(root), key_(std::move(key)) {
        open_ = handle_.Open(root_, key_, KEY_QUERY_VALUE, view);
    }

    std::optional<RegValue> ReadValue(const std::string& name) override {
        // A key that was missing at the start may have been made since.
        if (!open_) return registry_.ReadValue(root_, key_, name);
        LONG status = ERROR_SUCCESS;
        auto value = QueryValue(handle_.get(), name, status);
        if (!value && status == ERROR_KEY_DELETED) return registry_.ReadValue(root_, key_, name);
        return value;
    }

    std::optional<std::vector<std::pair<std::string, RegValue>>> ReadAll(std::size_t limit) override {
        if (!open_) return std::nullopt;
        DWORD count = 0, longestName = 0, longestData = 0;
        if (RegQueryInfoKeyA(handle_.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                             &longestData, nullptr, nullptr) != ERROR_SUCCESS ||
            count > limit)
            return std::nullopt;
        std::vector<char> name(longestName + 1);
        std::vector<BYTE> data(longestData + 1);
        std::vector<std::pair<std::string, RegValue>> values;
        for (DWORD index = 0; index < count; ++index) {
            DWORD nameLength = static_cast<DWORD>(name.size()), size = static_cast<DWORD>(data.size()), type = 0;
            const LONG status =
                RegEnumValueA(handle_.get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
            if (status == ERROR_NO_MORE_ITEMS) break;
            // A value that grew or came in meanwhile: reads by name will do.
            if (status != ERROR_SUCCESS) return std::nullopt;
            RegValue value;
            value.type = static_cast<RegType>(type);
            value.data.assign(reinterpret_cast<const char*>(data.data()), size);
            values.emplace_back(std::string(name.data(), nameLength), std::move(value));
        }
        return values;
    }

private:
    Registry& registry_;
    RegRoot root_;
    std::string key_;
    Key handle_;
    bool open_ = false;
};

class Win32Registry final : public Registry {
public:
    explicit Win32Registry(REGSAM view = 0) : view_(view) {}

    Registry& View64() override {
        if (view_ != 0 || !OnWow64()) return *this;
        if (!view64_) view64_ = std::make_unique<Win32Registry>(KEY_WOW64_64KEY);
        return *view64_;
    }

    bool KeyExists(RegRoot root, const std::string& key) override { return Key().Open(root, key, KEY_READ, view_); }

    bool CreateKey(RegRoot root, const std::string& key) override { return Key().Create(root, key, KEY_WRITE, view_); }

    bool KeyWritable(RegRoot root, const std::string& key) override {
        return Key().Open(root, key, KEY_READ | KEY_WRITE, view_);
    }

    std::optional<RegValue> ReadValue(RegRoot root, const std::string& key, const std::string& name) override {
        Key handle;
        if (!handle.Open(root, key, KEY_QUERY_VALUE, view_)) return std::nullopt;
        LONG status = ERROR_SUCCESS;
        return QueryValue(handle.get(), name, status);
    }

    std::unique_ptr<RegKeyReader> OpenKeyReader(RegRoot root, const std::string& key) override;

    bool WriteValue(RegRoot root, const std::string& key, const std::string& name, const RegValue& value) override {
        Key handle;
        if (!handle.Create(root, key, KEY_SET_VALUE, view_)) return false;
        return RegSetValueExA(handle.get(), name.c_str(), 0, static_cast<DWORD>(value.type),
                              reinterpret_cast<const BYTE*>(value.data.data()),
                              static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
    }

    bool DeleteValue(RegRoot root, const std::string& key, const std::string& name) override {
        Key handle;
        if (!handle.Open(root, key, KEY_SET_VALUE, view_)) return false;
        return RegDeleteValueA(handle.get(), name.c_str()) == ERROR_SUCCESS;
    }

    bool DeleteKey(RegRoot root, const std::string& key) override {
        if (key.empty()) return false;  // never a whole root
        {
            Key handle;
            if (!handle.Open(root, key, KEY_READ | KEY_WRITE, view_)) return false;
            if (!DeleteSubKeys(handle.get(), view_)) return false;
        }
        return DeleteOneKey(RootKey(root), key.c_str(), view_) == ERROR_SUCCESS;
    }

    std::vector<std::string> SubKeys(RegRoot root, const std::string& key) override {
        std::vector<std::string> names;
        Key handle;
        if (!handle.Open(root, key, KEY_READ, view_)) return names;
        for (DWORD index = 0;; ++index) {
            char name[256];
            DWORD length = sizeof(name);
            if (RegEnumKeyExA(handle.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name, length);
        }
        return names;
    }

    std::vector<std::string> ValueNames(RegRoot root, const std::string& key) override {
        std::vector<std::string> names;
        Key handle;
        if (!handle.Open(root, key, KEY_QUERY_VALUE, view_)) return names;
        // Value names may be up to 16383 characters.
        std::vector<char> name(16384);
        for (DWORD index = 0;; ++index) {
            DWORD length = static_cast<DWORD>(name.size());
            if (RegEnumValueA(handle.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.emplace_back(name.data(), length);
        }
        return names;
    }

private:
    REGSAM view_;
    std::unique_ptr<Win32Registry> view64_;
};

std::unique_ptr<RegKeyReader> Win32Registry::OpenKeyReader(RegRoot root, const std::string& key) {
    return std::make_unique<Win32KeyReader>(*this, root, key, view_);
}

}  // namespace

std::unique_ptr<Registry> CreateRegistry() { return std::make_unique<Win32Registry>(); }

}  // namespace harbex::platform::win32
