// Arbitrary bytes as the published update list: its signature check, the split into fields,
// the version numbers, the full-download test and the checked downloads. Any crash, sanitizer
// report, hang or broken property below is a finding.
#include "updater/Signature.h"
#include "updater/UpdateList.h"

#include "shared/Cp1252.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace zorvan::updater;

namespace {

void check(bool property) {
    if (!property) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > list::kMaxBytes) return 0;  // the Updater never reads more
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The signature check: the publisher's signature of exactly these bytes holds, and no other
    // does: not of these bytes changed, nor the bytes taken as their own signature, nor any file's
    // signature made over the same bytes (a file's signed text never passes for a list's).
    static const KeyPair key = newKeyPair();
    const QByteArray listSignature = signList(key.secretKey, bytes);
    check(verifyList(key.publicKey, listSignature, bytes));
    QByteArray changed = bytes;
    if (!changed.isEmpty()) changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
    else changed = "x";
    check(!verifyList(key.publicKey, listSignature, changed));
    if (bytes.size() >= signature::kSignatureBytes)
        check(!verifyList(key.publicKey, bytes.first(signature::kSignatureBytes), bytes.sliced(signature::kSignatureBytes)));
    check(!verifyList(key.publicKey, bytes.first(std::min<qsizetype>(bytes.size(), signature::kSignatureBytes)), bytes));
    const QString head = zorvan::cp1252::decode(bytes.first(std::min<qsizetype>(bytes.size(), 8)));
    const QByteArray fileSignature = signRelease(key.secretKey, head, QStringLiteral("Zorvan"), bytes);
    check(!verifyList(key.publicKey, fileSignature, bytes));
    check(!verifyRelease(key.publicKey, listSignature, head, QStringLiteral("Zorvan"), bytes));

    const QStringList fields = ListaActualizacion(bytes);
    check(!fields.isEmpty());

    // The fields are the text, cut at every bar, less one closing line break.
    QString text = zorvan::cp1252::decode(bytes);
    const QString joined = fields.join(u'|');
    check(joined == text || joined + QStringLiteral("\r\n") == text || joined + u'\n' == text ||
          joined + u'\r' == text);

    for (const QString& field : fields) {
        check(std::isfinite(leadingNumber(field)));
        const int minima = VersionMinima(field);
        check(minima >= -32769 && minima <= 32766);
    }
    if (fields.size() != list::kFieldCount) return 0;

    if (needsFullDownload(fields))
        for (int i = 2; i < list::kFieldCount; ++i) check(fields[i] == u"0");
    if (const auto downloads = downloadsOf(fields)) {
        for (int i = 0; i < kReleaseFiles; ++i) {
            const Download& d = (*downloads)[i];
            check(d.size >= 0 && d.size <= kMaxDownloadBytes);
            check(d.url.isValid() && !d.url.host().isEmpty());
            const QString scheme = d.url.scheme().toLower();
            check(scheme == u"http" || scheme == u"https");
            check(d.program == releaseFiles()[i].program);
        }
        // A list with usable downloads is never also a full-download list: its links are addresses.
        check(!needsFullDownload(fields));
    }
    return 0;
}
