// SHA-256 through the CNG primitives where the system has them (Vista and
// later), else through CryptoAPI, whose AES provider type carries it. CNG
// comes first because it starts quicker: CryptoAPI loads and initialises
// a whole provider for one digest of the log.
#include "platform/win32/Win32Api.h"

#include <wincrypt.h>

#include <string>

#include "common/HexText.h"
#include "platform/win32/Hardening.h"
#include "platform/win32/Win32Parts.h"

namespace harbex::platform::win32 {

namespace {

// Owns both handles, which is why it cannot be copied: a second owner would release them twice.
// Once failed_ is set it stays set, so one object makes one digest.
class CryptoApiSha256 final : public Sha256 {
public:
    CryptoApiSha256(HCRYPTPROV provider, HCRYPTHASH hash) : provider_(provider), hash_(hash) {}
    ~CryptoApiSha256() override {
        // The hash belongs to the provider's context, so it goes before the context is released.
        if (hash_) CryptDestroyHash(hash_);
        CryptReleaseContext(provider_, 0);
    }
    CryptoApiSha256(const CryptoApiSha256&) = delete;
    CryptoApiSha256& operator=(const CryptoApiSha256&) = delete;

    void Add(const void* data, std::size_t size) override {
        const auto* bytes = static_cast<const BYTE*>(data);
        // A failed part makes the digest empty, which matches nothing.
        while (size > 0 && !failed_) {
            // CryptHashData takes a 32-bit length, so larger input goes in parts: 0x18000000 bytes
            // become one part of 0x10000000 and one of 0x08000000.
            const DWORD part = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
            failed_ = !CryptHashData(hash_, bytes, part, 0);
            bytes += part;
            size -= part;
        }
    }

    // Reading the value closes the hash to further data, so this comes after the last Add. An
    // empty string stands for any failure.
    std::string Finish() override {
        BYTE digest[32];
        DWORD length = sizeof(digest);
        if (failed_ || !CryptGetHashParam(hash_, HP_HASHVAL, digest, &length, 0) || length != sizeof(digest))
            return std::string();
        return HexText(std::string_view(reinterpret_cast<const char*>(digest), sizeof(digest)));
    }

private:
    HCRYPTPROV provider_;
    HCRYPTHASH hash_;
    bool failed_ = false;
};

// The few CNG functions used, looked up in bcrypt.dll from the system
// folder: older systems lack the library.
struct Cng {
    using Handle = void*;
    LONG(WINAPI* OpenAlgorithmProvider)(Handle*, LPCWSTR, LPCWSTR, ULONG) = nullptr;
    LONG(WINAPI* CloseAlgorithmProvider)(Handle, ULONG) = nullptr;
    LONG(WINAPI* CreateHash)(Handle, Handle*, PUCHAR, ULONG, PUCHAR, ULONG, ULONG) = nullptr;
    LONG(WINAPI* HashData)(Handle, PUCHAR, ULONG, ULONG) = nullptr;
    LONG(WINAPI* FinishHash)(Handle, PUCHAR, ULONG, ULONG) = nullptr;
    LONG(WINAPI* DestroyHash)(Handle) = nullptr;
    bool Complete() const {
        return OpenAlgorithmProvider && CloseAlgorithmProvider && CreateHash && HashData && FinishHash && DestroyHash;
    }
};

template <typename Function>
void Bind(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const Cng& CngFunctions() {
    static const Cng cng = [] {
        Cng c;
        auto module = static_cast<HMODULE>(LoadSystemLibrary("bcrypt.dll"));
        if (!module) return c;
        Bind(module, "BCryptOpenAlgorithmProvider", c.OpenAlgorithmProvider);
        Bind(module, "BCryptCloseAlgorithmProvider", c.CloseAlgorithmProvider);
        Bind(module, "BCryptCreateHash", c.CreateHash);
        Bind(module, "BCryptHashData", c.HashData);
        Bind(module, "BCryptFinishHash", c.FinishHash);
        Bind(module, "BCryptDestroyHash", c.DestroyHash);
        return c;
    }();
    return cng;
}

class CngSha256 final : public Sha256 {
public:
    CngSha256(const Cng& cng, Cng::Handle algorithm, Cng::Handle hash)
        : cng_(cng), algorithm_(algorithm), hash_(hash) {}
    ~CngSha256() override {
        cng_.DestroyHash(hash_);
        cng_.CloseAlgorithmProvider(algorithm_, 0);
    }
    CngSha256(const CngSha256&) = delete;
    CngSha256& operator=(const CngSha256&) = delete;

    void Add(const void* data, std::size_t size) override {
        auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
        while (size > 0 && !failed_) {
            const ULONG part = size > 0x10000000 ? 0x10000000 : static_cast<ULONG>(size);
            failed_ = cng_.HashData(hash_, bytes, part, 0) < 0;
            bytes += part;
            size -= part;
        }
    }

    std::string Finish() override {
        UCHAR digest[32];
        if (failed_ || cng_.FinishHash(hash_, digest, sizeof digest, 0) < 0) return std::string();
        failed_ = true;  // a finished hash takes no more data
        return HexText(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
    }

private:
    const Cng& cng_;
    Cng::Handle algorithm_;
    Cng::Handle hash_;
    bool failed_ = false;
};

std::unique_ptr<Sha256> CreateCngSha256() {
    const Cng& cng = CngFunctions();
    if (!cng.Complete()) return nullptr;
    Cng::Handle algorithm = nullptr, hash = nullptr;
    if (cng.OpenAlgorithmProvider(&algorithm, L"SHA256", nullptr, 0) < 0) return nullptr;
    if (cng.CreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) < 0) {
        cng.CloseAlgorithmProvider(algorithm, 0);
        return nullptr;
    }
    return std::make_unique<CngSha256>(cng, algorithm, hash);
}

}  // namespace

std::unique_ptr<Sha256> CreateSha256() {
    if (auto cng = CreateCngSha256()) return cng;
    HCRYPTPROV provider = 0;
    // No key container: nothing is stored in the user's profile.
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        return nullptr;
    HCRYPTHASH hash = 0;
    if (!CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
        CryptReleaseContext(provider, 0);
        return nullptr;
    }
    return std::make_unique<CryptoApiSha256>(provider, hash);
}

}  // namespace harbex::platform::win32
