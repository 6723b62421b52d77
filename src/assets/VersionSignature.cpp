/*
 * Signs and checks text with Ed25519 through OpenSSL, with keys and signatures passed as PEM or
 * base64 text. For a reader, check decides whether a signature is required and hands over to
 * verify, which decodes key and signature and tests them against the exact bytes. For a signer,
 * generateKeyPair, publicKeyOf and sign work from a PEM private key. Mind the opposite meanings of
 * an empty optional: from check and verify it means success, from sign and publicKeyOf it means
 * failure.
 */
#include "assets/VersionSignature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cctype>
#include <memory>
#include <vector>

#include "engine/Debug.h"
#include "engine/Settings.h"

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Ed25519 fixes both sizes, so a decoded text of any other length is refused before OpenSSL is
// given it.
constexpr size_t kKeyBytes = 32;
constexpr size_t kSignatureBytes = 64;

std::string base64(const unsigned char* data, size_t size) {
    // Four characters for each started group of three bytes: 32 bytes give 4 * 11 = 44, 64 bytes
    // give 88. EVP_EncodeBlock also writes a closing NUL, which lands on the string's own
    // terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// The bytes of a base64 text of exactly `expected` bytes (spaces and line ends around it ignored).
std::optional<std::vector<unsigned char>> unbase64(std::string_view text, size_t expected) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    // Padded base64 comes in groups of four characters, so any other length is cut off or
    // malformed.
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // For a 32-byte key, 44 characters decode to 33 bytes and one "=" takes off 1; for a 64-byte
    // signature, 88 characters decode to 66 and "==" takes off 2.
    size_t size = static_cast<size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (text.size() >= 1 && text[text.size() - 1] == '=') --size;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
    if (size != expected) return std::nullopt;
    out.resize(size);
    return out;
}

// Gives a null key when the text does not load or holds another key type, so callers need just one
// test.
Key loadPrivate(const std::string& pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    if (!bio) return Key(nullptr, &EVP_PKEY_free);
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (key && EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) key.reset();
    return key;
}

}  // namespace

std::string VersionSignature::configuredPublicKey() {
    return engine::Settings::get(PUBLIC_KEY_SETTING, "");
}

std::optional<std::string> VersionSignature::verify(std::string_view text, std::string_view signatureText,
                                                    const std::string& publicKeyBase64) {
    auto raw = unbase64(publicKeyBase64, kKeyBytes);
    if (!raw) return "the configured public key is not a base64 Ed25519 key";
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw->data(), raw->size()), &EVP_PKEY_free);
    if (!key) return "the configured public key is not a base64 Ed25519 key";
    auto signature = unbase64(signatureText, kSignatureBytes);
    if (!signature) return "the signature is missing or malformed";
    MdContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so no digest is named here and the text must be verified in
    // one call, not in pieces.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return "the signature cannot be checked";
    // Only 1 means a match. A mismatch gives 0 and other errors may be negative, so a plain
    // non-zero test would accept errors.
    if (EVP_DigestVerify(ctx.get(), signature->data(), signature->size(),
                         reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1)
        return "the signature does not match the version file";
    return std::nullopt;
}

std::optional<std::string> VersionSignature::check(std::string_view text, const std::string& publicKey,
                                                   std::string_view signatureText,
                                                   const std::string& signatureError,
                                                   const std::string& what) {
    // Decided first: without a key, neither the signature text nor its error is looked at.
    if (publicKey.empty()) {
        engine::Debug::LogWarning("content unverified: no public key is configured (" + PUBLIC_KEY_SETTING +
                                  "), " + what + " is taken unchecked");
        return std::nullopt;
    }
    // Reported ahead of verify, which would describe the empty text of a failed fetch as a
    // malformed signature.
    if (!signatureError.empty()) return "the signature could not be read: " + signatureError;
    return verify(text, signatureText, publicKey);
}

VersionSignature::KeyPair VersionSignature::generateKeyPair() {
    KeyPair pair;
    EVP_PKEY* made = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
    // A failure here or while writing the PEM returns the pair with both texts empty.
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1) return pair;
    // Takes ownership at once, so the key is freed on each return below.
    Key key(made, &EVP_PKEY_free);
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return pair;
    char* data = nullptr;
    // `data` points into the BIO's own buffer, so it must be copied while `bio` is alive.
    const long size = BIO_get_mem_data(bio.get(), &data);
    pair.privatePem.assign(data, static_cast<size_t>(size));
    // Derived from the PEM just written, not from the key in memory, so it belongs to the text
    // that is handed out.
    pair.publicKeyBase64 = publicKeyOf(pair.privatePem).value_or("");
    return pair;
}

std::optional<std::string> VersionSignature::publicKeyOf(const std::string& privatePem, std::string* error) {
    Key key = loadPrivate(privatePem);
    unsigned char raw[kKeyBytes];
    // Goes in as the buffer's capacity and comes back as the number of bytes written.
    size_t size = sizeof raw;
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &size) != 1 || size != kKeyBytes) {
        if (error) *error = "not an Ed25519 private key in PEM form";
        return std::nullopt;
    }
    return base64(raw, size);
}

std::optional<std::string> VersionSignature::sign(std::string_view text, const std::string& privatePem,
                                                  std::string* error) {
    Key key = loadPrivate(privatePem);
    if (!key) {
        if (error) *error = "not an Ed25519 private key in PEM form";
        return std::nullopt;
    }
    MdContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char signature[kSignatureBytes];
    size_t size = sizeof signature;
    // Mirrors verify: no digest is named, and the whole text is signed in one call.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature, &size, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size()) != 1) {
        if (error) *error = "signing failed";
        return std::nullopt;
    }
    // The line end makes the file one complete line; unbase64 strips it before it checks the
    // length.
    return base64(signature, size) + "\n";
}
