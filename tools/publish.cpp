// zorvan-publish: makes the signing key of the updates, and signs a release for the Updater.
//
//   zorvan-publish keygen <secret-key-file>
//       Writes a new secret key (readable by its owner only) and prints its public key, the value
//       of ZORVAN_UPDATE_PUBKEY for the builds that are to accept these updates.
//   zorvan-publish sign --key <secret-key-file> --version <n> --url <base URL> --out <folder>
//                       <game> <Dirvela> <Bot>
//       Copies the three executables into the folder, each with its signature (<name>.sig),
//       and writes the update list Zorvan.txt whose links are the base URL + each file's name,
//       with its own signature Zorvan.txt.sig.
//   zorvan-publish sign-list --key <secret-key-file> <list>
//       Signs a list written by hand (one that asks for a full download) into <list>.sig.
#include "shared/Cp1252.h"
#include "updater/Signature.h"
#include "updater/UpdateList.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

using namespace zorvan::updater;

namespace {

const char* const kPrograms[] = {"Zorvan", "Dirvela", "Bot"};

// Prints the message to stderr with the tool's prefix and returns 1, so callers can return it
// straight as the exit code.
int fail(const QString& text) {
    QTextStream(stderr) << "zorvan-publish: " << text << '\n';
    return 1;
}

// The steps run in order and commit comes last, so a failed open, permission change or short write
// returns false and never replaces the file at path.
bool writeWhole(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.setPermissions(permissions) &&
           file.write(bytes) == bytes.size() && file.commit();
}

int keygen(const QString& path) {
    // An existing key is refused before any key is made.
    if (QFileInfo::exists(path)) return fail(QStringLiteral("%1 exists; a key is never overwritten").arg(path));
    const KeyPair pair = newKeyPair();
    // An empty secret key is taken as failure to make one.
    if (pair.secretKey.isEmpty()) return fail(QStringLiteral("no key could be made"));
    // The key is stored as hex plus a newline, readable and writable by the owner only;
    // readSecretKey trims the newline back off.
    if (!writeWhole(path, pair.secretKey.toHex() + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("cannot write %1").arg(path));
    QTextStream(stdout) << pair.publicKey.toHex() << '\n';
    return 0;
}

std::optional<QByteArray> readSecretKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // At most 1024 bytes are read, and trimmed drops the newline that keygen wrote.
    const QByteArray hex = file.read(1024).trimmed();
    const QByteArray key = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits, so comparing the re-encoded key with the
    // lowercased text rejects a file holding any other characters; the size check rejects a key of
    // the wrong length.
    if (key.size() != signature::kSecretKeyBytes || key.toHex() != hex.toLower()) return std::nullopt;
    return key;
}

// Accepts one to five ASCII digits and nothing else: "120" passes, while "1.2", "" and "123456"
// fail.
bool plainVersion(const QString& version) {
    if (version.isEmpty() || version.size() > 5) return false;
    for (const QChar c : version)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Owner read and write, group and others read only; used for signatures and lists.
constexpr QFileDevice::Permissions kReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// The list and, beside it, its signature (<list>.sig). The list goes last: the signature is there
// before any reader could see the list it belongs to.
bool writeSignedList(const QString& path, const QByteArray& list, const QByteArray& key) {
    // An empty signature is taken as failure, and then nothing is written.
    const QByteArray sig = signList(key, list);
    return !sig.isEmpty() && writeWhole(path + QStringLiteral(".sig"), sig, kReadable) &&
           writeWhole(path, list, kReadable);
}

int signListFile(const QCommandLineParser& parser, const QString& path) {
    const std::optional<QByteArray> key = readSecretKey(parser.value(QStringLiteral("key")));
    if (!key) return fail(QStringLiteral("--key must name a secret key file made by keygen"));
    QFile file(path);
    // The isFile check rejects folders and missing paths before any open.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(path));
    // Reading one byte past the limit lets the size check tell an oversized list from one exactly
    // at the limit.
    const QByteArray list = file.read(list::kMaxBytes + 1);
    // The list must parse into exactly list::kFieldCount fields to be signed.
    if (list.size() > list::kMaxBytes || ListaActualizacion(list).size() != list::kFieldCount)
        return fail(QStringLiteral("%1 is not an update list of %2 fields").arg(path).arg(list::kFieldCount));
    if (!writeSignedList(path, list, *key)) return fail(QStringLiteral("cannot write %1.sig").arg(path));
    return 0;
}

int sign(const QCommandLineParser& parser, const QStringList& files) {
    const std::optional<QByteArray> key = readSecretKey(parser.value(QStringLiteral("key")));
    if (!key) return fail(QStringLiteral("--key must name a secret key file made by keygen"));
    const QString version = parser.value(QStringLiteral("version"));
    if (!plainVersion(version)) return fail(QStringLiteral("--version must be the game's version number"));
    QString base = parser.value(QStringLiteral("url"));
    // The trailing slash makes each file name append as a new path segment: a base ending in "r"
    // becomes "r/", and the game's link becomes "r/" followed by its name.
    if (!base.endsWith(u'/')) base += u'/';
    const QUrl baseUrl(base, QUrl::StrictMode);
    // A '|' is refused because the list's fields are joined with '|'.
    if (!baseUrl.isValid() || baseUrl.host().isEmpty() || (baseUrl.scheme() != u"http" && baseUrl.scheme() != u"https") ||
        base.contains(u'|'))
        return fail(QStringLiteral("--url must be an http or https address"));
    const QString out = parser.value(QStringLiteral("out"));
    // mkpath creates the folder and any missing parents, and also succeeds when it already exists.
    if (out.isEmpty() || !QDir().mkpath(out)) return fail(QStringLiteral("--out must name a folder to write to"));
    if (files.size() != 3) return fail(QStringLiteral("give the game, Dirvela and the Bot, in that order"));

    QStringList fields{version};
    for (int i = 0; i < 3; ++i) {
        const QFileInfo info(files[i]);
        const QString name = info.fileName();
        if (!info.isFile()) return fail(QStringLiteral("%1 is not a file").arg(files[i]));
        // Two inputs with one file name would go to the same target in the output folder.
        for (int j = 0; j < i; ++j)
            if (QFileInfo(files[j]).fileName() == name) return fail(QStringLiteral("two files are named %1").arg(name));
        QFile file(files[i]);
        if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read %1").arg(files[i]));
        const QByteArray bytes = file.readAll();
        // Each signature is made over the version, the program name at the same position in
        // kPrograms, and the file's bytes.
        const QByteArray sig = signRelease(*key, version, QString::fromLatin1(kPrograms[i]), bytes);
        const QString target = QDir(out).filePath(name);
        const QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther;
        // When the input already is the target (the output folder is its own folder), the copy is
        // skipped, but its .sig is still written.
        const bool sameFile = QFileInfo(target).canonicalFilePath() == info.canonicalFilePath();
        if (sig.isEmpty() || (!sameFile && !writeWhole(target, bytes, executable)) ||
            !writeWhole(target + QStringLiteral(".sig"), sig, kReadable))
            return fail(QStringLiteral("cannot write into %1").arg(out));
        // Each program adds two fields, its link (base plus the percent-encoded file name) and its
        // size in bytes, so with the version the line holds seven fields.
        fields << base + QString::fromUtf8(QUrl::toPercentEncoding(name)) << QString::number(bytes.size());
    }
    const QString line = fields.join(u'|');
    // The line is encoded as cp1252 and ends in CRLF.
    if (!writeSignedList(QDir(out).filePath(QStringLiteral("Zorvan.txt")), zorvan::cp1252::encode(line) + "\r\n", *key))
        return fail(QStringLiteral("cannot write the list into %1").arg(out));
    QTextStream(stdout) << line << '\n';
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Signs a release of Zorvan for the Updater.\n"
        "  keygen <secret-key-file>   new key pair; prints the public key (ZORVAN_UPDATE_PUBKEY)\n"
        "  sign <game> <Dirvela> <Bot>   copies them into --out with their .sig files, and Zorvan.txt\n"
        "                                with Zorvan.txt.sig\n"
        "  sign-list <list>           signs a list written by hand into <list>.sig"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("keygen, sign or sign-list"));
    parser.addOptions({
        {QStringLiteral("key"), QStringLiteral("The secret key file."), QStringLiteral("file")},
        {QStringLiteral("version"), QStringLiteral("The version the release is published as."), QStringLiteral("n")},
        {QStringLiteral("url"), QStringLiteral("Where the executables will be served from."), QStringLiteral("base URL")},
        {QStringLiteral("out"), QStringLiteral("The folder to write the release into."), QStringLiteral("folder")},
    });
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // keygen and sign-list need exactly one more argument; sign passes on all the rest and checks
    // their count itself.
    if (args.size() == 2 && args[0] == u"keygen") return keygen(args[1]);
    if (!args.isEmpty() && args[0] == u"sign") return sign(parser, args.mid(1));
    if (args.size() == 2 && args[0] == u"sign-list") return signListFile(parser, args[1]);
    // Anything else prints the help and exits with status 1, so main never falls off its end.
    parser.showHelp(1);
}
