#include "updater/Signature.h"

#include "shared/Cp1252.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace zorvan::updater {
namespace {

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

QByteArray message(const QString& version, const QString& program, const QByteArray& data) {
    QByteArray m = signedPrefix(version, program);
    m.reserve(m.size() + data.size());
    m.append(data);
    return m;
}

}  // namespace

std::optional<QByteArray> publicKeyFromHex(const QString& hex) {
    const QString digits = hex.trimmed();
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
    if (!sodiumReady() || publicKey.size() != signature::kPublicKeyBytes ||
        signatureBytes.size() != signature::kSignatureBytes)
        return false;
    const QByteArray m = message(version, program, data);
    return crypto_sign_verify_detached(bytes(signatureBytes), bytes(m), static_cast<unsigned long long>(m.size()),
                                       bytes(publicKey)) == 0;
}

bool verifyReleaseFile(const QByteArray& publicKey, const QByteArray& signatureBytes, const QString& version,
                       const QString& program, const QString& path, qint64 expectedSize) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != expectedSize) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray m = signedPrefix(version, program);
    const qsizetype prefix = m.size();
    m.resize(prefix + expectedSize);
    if (file.read(m.data() + prefix, expectedSize) != expectedSize || !file.atEnd()) return false;
    if (!sodiumReady() || publicKey.size() != signature::kPublicKeyBytes ||
        signatureBytes.size() != signature::kSignatureBytes)
        return false;
    return crypto_sign_verify_detached(bytes(signatureBytes), bytes(m), static_cast<unsigned long long>(m.size()),
                                       bytes(publicKey)) == 0;
}

QByteArray signRelease(const QByteArray& secretKey, const QString& version, const QString& program,
                       const QByteArray& data) {
    if (!sodiumReady() || secretKey.size() != signature::kSecretKeyBytes) return {};
    const QByteArray m = message(version, program, data);
    QByteArray out(signature::kSignatureBytes, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(out.data()), nullptr, bytes(m),
                         static_cast<unsigned long long>(m.size()), bytes(secretKey));
    return out;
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
