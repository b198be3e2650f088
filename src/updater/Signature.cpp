/*
 * Wraps libsodium's detached Ed25519 calls. Each sign or verify joins a fixed text prefix and the
 * payload into one buffer and passes it to signMessage or verifyMessage. Release prefixes carry
 * the version and program in cp1252; list prefixes are fixed. verifyReleaseFile reads the file
 * straight behind the prefix and, when the signature holds, returns the SHA-256 hex of the file
 * part alone.
 */
#include "updater/Signature.h"

#include "shared/Cp1252.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace zorvan::updater {
namespace {

// The static local makes sodium_init run only on the first call. A failure is remembered, and
// every later sign, verify or key generation gives up.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

// The prefix is taken by value, so it is grown in place and returned without a further copy.
QByteArray joined(QByteArray prefix, const QByteArray& data) {
    prefix.reserve(prefix.size() + data.size());
    prefix.append(data);
    return prefix;
}

QByteArray message(const QString& version, const QString& program, const QByteArray& data) {
    return joined(signedPrefix(version, program), data);
}

bool verifyMessage(const QByteArray& publicKey, const QByteArray& signatureBytes, const QByteArray& m) {
    // A key or signature of the wrong length is turned away before libsodium reads its fixed
    // number of bytes from the pointer.
    if (!sodiumReady() || publicKey.size() != signature::kPublicKeyBytes ||
        signatureBytes.size() != signature::kSignatureBytes)
        return false;
    return crypto_sign_verify_detached(bytes(signatureBytes), bytes(m), static_cast<unsigned long long>(m.size()),
                                       bytes(publicKey)) == 0;
}

QByteArray signMessage(const QByteArray& secretKey, const QByteArray& m) {
    if (!sodiumReady() || secretKey.size() != signature::kSecretKeyBytes) return {};
    QByteArray out(signature::kSignatureBytes, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(out.data()), nullptr, bytes(m),
                         static_cast<unsigned long long>(m.size()), bytes(secretKey));
    return out;
}

}  // namespace

std::optional<QByteArray> publicKeyFromHex(const QString& hex) {
    const QString digits = hex.trimmed();
    // After trimming, exactly 64 characters are required, and each must be a hex digit, so fromHex
    // only ever sees valid digits and yields exactly 32 bytes.
    if (digits.size() != 2 * signature::kPublicKeyBytes) return std::nullopt;
    for (const QChar c : digits)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

QByteArray signedPrefix(const QString& version, const QString& program) {
    return QByteArrayLiteral("zorvan-update|") + cp1252::encode(version) + '|' + cp1252::encode(program) + '|';
}

bool verifyRelease(const QByteArray& publicKey, const QByteArray& signatureBytes, const QString& version,
                   const QString& program, const QByteArray& data) {
    return verifyMessage(publicKey, signatureBytes, message(version, program, data));
}

std::optional<QByteArray> verifyReleaseFile(const QByteArray& publicKey, const QByteArray& signatureBytes,
                                            const QString& version, const QString& program, const QString& path,
                                            qint64 expectedSize) {
    const QFileInfo info(path);
    // isSymLink is tested separately because isFile follows a link to its target. The size must
    // match before anything is read.
    if (info.isSymLink() || !info.isFile() || info.size() != expectedSize) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray m = signedPrefix(version, program);
    const qsizetype prefix = m.size();
    m.resize(prefix + expectedSize);
    // The read must fill exactly expectedSize bytes and leave the file at its end, so a file that
    // grew after the size check is refused.
    if (file.read(m.data() + prefix, expectedSize) != expectedSize || !file.atEnd()) return std::nullopt;
    if (!verifyMessage(publicKey, signatureBytes, m)) return std::nullopt;
    // The hash covers only the bytes after the prefix, which are the file bytes the signature was
    // just checked over.
    return QCryptographicHash::hash(QByteArrayView(m).sliced(prefix), QCryptographicHash::Sha256).toHex();
}

QByteArray signRelease(const QByteArray& secretKey, const QString& version, const QString& program,
                       const QByteArray& data) {
    return signMessage(secretKey, message(version, program, data));
}

QByteArray signedListPrefix() { return QByteArrayLiteral("zorvan-update-list|"); }

bool verifyList(const QByteArray& publicKey, const QByteArray& signatureBytes, const QByteArray& list) {
    return verifyMessage(publicKey, signatureBytes, joined(signedListPrefix(), list));
}

QByteArray signList(const QByteArray& secretKey, const QByteArray& list) {
    return signMessage(secretKey, joined(signedListPrefix(), list));
}

KeyPair newKeyPair() {
    KeyPair pair;
    if (!sodiumReady()) return pair;
    pair.publicKey.resize(signature::kPublicKeyBytes);
    pair.secretKey.resize(signature::kSecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

}  // namespace zorvan::updater
