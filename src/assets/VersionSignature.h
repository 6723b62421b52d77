#pragma once

#include <optional>
#include <string>
#include <string_view>

// The detached signature of the version file: an Ed25519 signature of the file's exact bytes,
// base64 on one line in "a_version.json.sig" beside it. The content builder signs with a private
// key given to it; the client checks with the public key of its settings.
namespace VersionSignature {

// The setting that holds the public key (base64 of the 32 raw key bytes). Unset or empty: the
// client trusts the version file unchecked and logs that the content is unverified.
inline const std::string PUBLIC_KEY_SETTING = "CONTENT_PUBLIC_KEY";
// The signature file's name beside the version file.
inline const std::string SIGNATURE_SUFFIX = ".sig";

// The configured public key, or "" when none is set.
std::string configuredPublicKey();

// None when `signatureText` (the signature file's content) is a valid signature of `text` by the
// key; else why not.
std::optional<std::string> verify(std::string_view text, std::string_view signatureText,
                                  const std::string& publicKeyBase64);

// Whether a version file's text may be trusted under `publicKey` (the configured one): with a key,
// its signature (the signature file's text, or why it could not be read) must check out; without
// one it is taken, and logged as unverified (`what` names it). None, or why it is refused.
std::optional<std::string> check(std::string_view text, const std::string& publicKey,
                                 std::string_view signatureText, const std::string& signatureError,
                                 const std::string& what);

struct KeyPair {
    std::string privatePem;       // PKCS#8 PEM
    std::string publicKeyBase64;  // what the client's setting holds
};
// A fresh key pair.
KeyPair generateKeyPair();
// The public key of a private key (PEM), or none when the text is no Ed25519 private key.
std::optional<std::string> publicKeyOf(const std::string& privatePem, std::string* error = nullptr);
// The signature file's content for `text`, or none (with the reason) when the key does not load.
std::optional<std::string> sign(std::string_view text, const std::string& privatePem,
                                std::string* error = nullptr);

}  // namespace VersionSignature
