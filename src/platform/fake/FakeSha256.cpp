/*
 * Supplies SHA-256 through OpenSSL when the build defines HARBEX_FAKE_OPENSSL and hasSha256 is
 * set. In other cases NewSha256 returns null, so callers must be ready for that.
 */
#include "platform/fake/FakeSystem.h"

#include "common/HexText.h"

#ifdef HARBEX_FAKE_OPENSSL
#include <openssl/evp.h>
#endif

namespace harbex::platform::fake {

#ifdef HARBEX_FAKE_OPENSSL

namespace {

class OpenSslSha256 : public Sha256 {
public:
    OpenSslSha256() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }
    ~OpenSslSha256() override { EVP_MD_CTX_free(context_); }
    // The object owns the raw context; a copy would free it a second time.
    OpenSslSha256(const OpenSslSha256&) = delete;
    OpenSslSha256& operator=(const OpenSslSha256&) = delete;

    void Add(const void* data, std::size_t size) override { EVP_DigestUpdate(context_, data, size); }

    std::string Finish() override {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // Ends the digest: the context would need a new init before further Add or Finish calls.
        // It sets length to 32, so only that part of the larger buffer is used.
        EVP_DigestFinal_ex(context_, digest, &length);
        return HexText(std::string_view(reinterpret_cast<const char*>(digest), length));
    }

private:
    EVP_MD_CTX* context_;
};

}  // namespace

std::unique_ptr<Sha256> FakeSystem::NewSha256() {
    if (!hasSha256) return nullptr;
    return std::make_unique<OpenSslSha256>();
}

#else

std::unique_ptr<Sha256> FakeSystem::NewSha256() { return nullptr; }

#endif

}  // namespace harbex::platform::fake
