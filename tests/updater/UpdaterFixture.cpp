/*
 * Implements the fixture that the updater tests share. SetUp writes the old programs into a
 * temporary folder, and publish and serveList put a signed release and its signed list on the
 * loopback server. run builds an Updater over the fake desktop with the fixture's key and timings,
 * then spins an event loop until it ends. Afterwards the whole folder is read back and compared,
 * as text, with the expected old or new programs. A test sets the server, stallMs and fileSlackMs
 * before calling run, which reads them.
 */
#include "UpdaterFixture.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace zorvan::testing {

void ensureApplication() {
    // Static because QApplication keeps references to argc and argv for as long as it lives; the
    // instance check makes later calls do nothing.
    static int argc = 1;
    static char name[] = "test_updater";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

void UpdaterTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    installOld();
}

void UpdaterTest::installOld() {
    for (const QString& program : kPrograms) {
        QFile file(folder.filePath(program));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old " + program.toUtf8());
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
}

QString UpdaterTest::publish(const Release& release) {
    QStringList fields{release.version};
    for (int i = 0; i < 3; ++i) {
        const QString path = QStringLiteral("/files/") + kPrograms[i];
        server.serve(path, release.files[i]);
        const QString version = release.signedVersion[i].isEmpty() ? release.version : release.signedVersion[i];
        const QString as = release.signedAs[i].isEmpty() ? kPrograms[i] : release.signedAs[i];
        server.serve(path + QStringLiteral(".sig"),
                     updater::signRelease(release.secretKey.isEmpty() ? key.secretKey : release.secretKey, version,
                                          as, release.files[i]));
        // Each program adds its URL and byte count, so the default release gives
        // "9|<url>/files/Zorvan|100|<url>/files/Dirvela|200|<url>/files/Bot|300", which is the
        // "|200|" a test replaces.
        fields << server.url(path).toString() << QString::number(release.files[i].size());
    }
    const QString line = fields.join(u'|');
    // The served text and its signature include the "\r\n", but the returned line does not.
    serveList(line.toLatin1() + "\r\n");
    return line;
}

void UpdaterTest::serveList(const QByteArray& text) {
    server.serve(listPath(), text);
    server.serve(listSignaturePath(), updater::signList(key.secretKey, text));
}

std::unique_ptr<updater::Updater> UpdaterTest::run(const QString& commandLine,
                                                   std::function<void(updater::Updater&)> onChange,
                                                   std::function<void(updater::Updater&)> prepare) {
    updater::UpdaterOptions options;
    options.folder = folder.path();
    options.listUrl = server.url(listPath());
    options.publicKey = key.publicKey;
    options.stallMs = stallMs;
    options.listDeadlineMs = listDeadlineMs;
    options.fileSlackMs = fileSlackMs;
    auto u = std::make_unique<updater::Updater>(desktop.services(), options);
    if (prepare) prepare(*u);
    if (onChange) QObject::connect(u.get(), &updater::Updater::changed, [&u, onChange] { onChange(*u); });
    QEventLoop loop;
    // Queued, so an end reported inside start only posts a quit; the stage check below then skips
    // the loop.
    QObject::connect(u.get(), &updater::Updater::ended, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // After 20 seconds the loop quits anyway and the check below reports that the Updater did not
    // end.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    u->start(commandLine);
    if (u->stage() != updater::Updater::Stage::Ended) loop.exec();
    EXPECT_EQ(u->stage(), updater::Updater::Stage::Ended) << "the Updater did not end";
    return u;
}

QMap<QString, QByteArray> UpdaterTest::folderFiles() const {
    QMap<QString, QByteArray> files;
    const QDir dir(folder.path());
    // Hidden and System entries are listed too, so hidden leftovers and dangling links count as
    // stray files.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) files.insert(name, read(name));
    return files;
}

QByteArray UpdaterTest::read(const QString& name) const {
    QFile file(folder.filePath(name));
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder as text, so a failure shows what lies where: "name (size): first bytes".
static std::string describe(const QMap<QString, QByteArray>& files) {
    std::string text;
    // QMap iterates by name, so both sides list in the same order; only the size and the first 12
    // bytes are shown.
    for (auto it = files.begin(); it != files.end(); ++it)
        text += it.key().toStdString() + " (" + std::to_string(it.value().size()) + "): " +
                it.value().left(12).toStdString() + "\n";
    return text;
}

void UpdaterTest::expectOld() const {
    QMap<QString, QByteArray> expected;
    for (const QString& program : kPrograms) expected.insert(program, "old " + program.toUtf8());
    // Comparing the text makes a failure print both folders side by side.
    EXPECT_EQ(describe(folderFiles()), describe(expected));
}

void UpdaterTest::expectNew(const Release& release) const {
    QMap<QString, QByteArray> expected;
    for (int i = 0; i < 3; ++i) expected.insert(kPrograms[i], release.files[i]);
    EXPECT_EQ(describe(folderFiles()), describe(expected));
    for (const QString& program : kPrograms)
        EXPECT_TRUE(QFile::permissions(folder.filePath(program)) & QFileDevice::ExeOwner) << program.toStdString();
}

}  // namespace zorvan::testing
