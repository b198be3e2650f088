// Arbitrary text through the score file's cipher and the score's reading: deciphering with the
// build's password or another one, enciphering and back, and the whole file read at start-up.
// Any crash, sanitizer report, hang or broken property below is a finding.
#include "BuildSettings.h"
#include "lobby/Score.h"
#include "shared/Cipher.h"
#include "shared/Cp1252.h"
#include "shared/Files.h"

#include <QFile>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

void check(bool property) {
    if (!property) std::abort();
}

// What a round trip gives: the filtered text with each line break as CR LF.
QString roundTripOf(const QString& text) {
    return zorvan::FiltroCifrado(text).replace(u'\r', QStringLiteral("\r\n"));
}

// One folder for the process's life, removed when it ends.
QTemporaryDir folder;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::uint8_t mode = in.ConsumeIntegral<std::uint8_t>();
    const QString built = QString::fromLatin1(zorvan::build::kScorePassword);
    const QString password =
        mode & 1 ? zorvan::cp1252::decode(QByteArray::fromStdString(in.ConsumeRandomLengthString(12)))
                 : built;
    const QByteArray bytes = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
    const QString text = zorvan::cp1252::decode(bytes);

    // Whatever deciphers is a text the cipher could have made: enciphered again, it comes back.
    const QString plain = zorvan::Encriptar(text, password, true);
    if (!plain.isEmpty()) {
        check(zorvan::Encriptar(zorvan::Encriptar(plain, password, false), password, true) == plain);
    }

    const QString secret = zorvan::Encriptar(text, password, false);
    const qsizetype passwordLength = zorvan::FiltroCifrado(password).size();
    const bool refused = text.isEmpty() || passwordLength < 2 || passwordLength > 9 ||
                         (text.startsWith(u'[') && text.endsWith(u']'));
    check(secret.isEmpty() == refused);
    if (!refused) {
        check(secret.size() == zorvan::FiltroCifrado(text).size() + 37);
        check(zorvan::Encriptar(secret, password, true) == roundTripOf(text));
    }

    // The file as found at start-up: a score that is not 0 comes only from a record of this
    // machine and user.
    {
        QFile file(folder.filePath(QStringLiteral("stats.dat")));
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(file.write(bytes) == bytes.size());
    }
    zorvan::Score score(folder.path(), QStringLiteral("PC1"), QStringLiteral("ana"));
    score.LeerPuntaje();
    if (score.value() != 0) {
        const QString read = zorvan::LeerArchivo(folder.filePath(QStringLiteral("stats.dat")));
        const QString kept = read.left(read.indexOf(u']') + 1);
        check(zorvan::Encriptar(kept, built, true).startsWith(QStringLiteral("PC1*ana*")));
    }
    return 0;
}
