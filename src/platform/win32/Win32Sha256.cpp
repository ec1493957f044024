// SHA-256 through CryptoAPI, whose AES provider type carries it.
#include "platform/win32/Win32Api.h"

#include <wincrypt.h>

#include "common/HexText.h"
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

}  // namespace

std::unique_ptr<Sha256> CreateSha256() {
    HCRYPTPROV provider = 0;
    // No key container: nothing is stored in the user's profile.
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        return nullptr;
    HCRYPTHASH hash = 0;
    if (!CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
        // No object owns the provider yet, so it is released by hand.
        CryptReleaseContext(provider, 0);
        return nullptr;
    }
    return std::make_unique<CryptoApiSha256>(provider, hash);
}

}  // namespace harbex::platform::win32
