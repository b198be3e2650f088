#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace zorvan::updater {

// Ed25519 signatures of a release's executables and of the update list (libsodium), all with the
// one publisher's key. A file's signature covers "zorvan-update|<version>|<program>|" followed by
// the file's exact bytes, so a file signed for another version or as another program does not pass
// for this one. The list's covers "zorvan-update-list|" followed by the list's exact bytes: the two
// texts differ at their 14th byte, so a file's signature never passes for a list's, nor the other
// way round.
namespace signature {
inline constexpr int kPublicKeyBytes = 32;
inline constexpr int kSecretKeyBytes = 64;  // libsodium's form: the seed, then the public key
inline constexpr int kSignatureBytes = 64;
}  // namespace signature

// The 32-byte public key from 64 hex digits (blanks around them ignored); nothing otherwise.
std::optional<QByteArray> publicKeyFromHex(const QString& hex);

// The text a signature covers, before the file's bytes. The version is the list's field 0 as
// published, in the list's code page.
QByteArray signedPrefix(const QString& version, const QString& program);

// True when the signature is the key's over the prefix for version and program followed by data.
bool verifyRelease(const QByteArray& publicKey, const QByteArray& signatureBytes, const QString& version,
                   const QString& program, const QByteArray& data);

// The same over a file, which must be a regular file (not a link) of exactly the expected size.
// The file is read once, straight behind the prefix; the answer is the SHA-256 (hex) of the bytes
// whose signature held, so that what is later put in place can be checked to be those bytes.
std::optional<QByteArray> verifyReleaseFile(const QByteArray& publicKey, const QByteArray& signatureBytes, const QString& version,
                       const QString& program, const QString& path, qint64 expectedSize);

// For whoever publishes: a signature with a libsodium secret key (64 bytes); empty on a bad key.
QByteArray signRelease(const QByteArray& secretKey, const QString& version, const QString& program,
                       const QByteArray& data);

// The text a list's signature covers, before the list's bytes.
QByteArray signedListPrefix();
// True when the signature is the key's over the list prefix followed by the list's bytes.
bool verifyList(const QByteArray& publicKey, const QByteArray& signatureBytes, const QByteArray& list);
// For whoever publishes: the list's signature; empty on a bad key.
QByteArray signList(const QByteArray& secretKey, const QByteArray& list);

// A new key pair: the secret key (64 bytes) and its public key (32 bytes).
struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};
KeyPair newKeyPair();

}  // namespace zorvan::updater
