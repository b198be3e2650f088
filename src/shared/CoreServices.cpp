#include "shared/CoreServices.h"

#include "shared/Processes.h"
#include "shared/SystemNames.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

namespace zorvan {

// Detached processes have no window state to ask for here; "minimised" is the side programs'
// own business (Dirvela and the Bot open no window).
bool CoreLauncher::start(const QString& folder, const QString& program, const QStringList& arguments,
                         bool) {
    const QString path = QDir(folder).filePath(executableName(program));
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable()) return false;
    return QProcess::startDetached(path, arguments, folder);
}

void CoreKiller::kill(const QString& folder, const QString& name) { MatarProceso(name, folder); }

QString CoreNames::computerName() const { return NombrePC(); }
QString CoreNames::userName() const { return NombreUsuario(); }

LockFileInstance::LockFileInstance(QString program) : program_(std::move(program)) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    for (const QString& folder : {runtime, QDir::tempPath(), QStringLiteral("/tmp")})
        if (!folder.isEmpty() && !lockFolders.contains(folder)) lockFolders.append(folder);
}

LockFileInstance::~LockFileInstance() = default;

bool LockFileInstance::claim(const QString& folder) {
    const QByteArray key = QCryptographicHash::hash(
        (program_ + u'|' + QFileInfo(folder).absoluteFilePath()).toUtf8(), QCryptographicHash::Sha1);
    const QString name = QStringLiteral("zorvan-%1.lock").arg(QString::fromLatin1(key.toHex()));
    for (const QString& lockFolder : lockFolders) {
        auto lock = std::make_unique<QLockFile>(QDir(lockFolder).filePath(name));
        lock->setStaleLockTime(0);  // held for the whole run: only a dead owner frees it
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            return true;
        }
        // Held by a live copy: that copy runs. Any other failure says nothing about other copies.
        if (lock->error() == QLockFile::LockFailedError) return false;
    }
    return true;
}

QString programFolder() { return QCoreApplication::applicationDirPath(); }

QString userDataFolder() {
    // AppDataLocation is GenericDataLocation plus organisation and application name; the game
    // names itself "Zorvan" and sets no organisation.
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return generic.isEmpty() ? QString() : QDir(generic).filePath(QStringLiteral("Zorvan"));
}

QString localFilesFolder(const QString& programFolder) {
    const QFileInfo folder(programFolder);
    const QString path = folder.canonicalFilePath();
    const bool systemFolder = path == u"/usr" || path.startsWith(u"/usr/");
    if (folder.isDir() && folder.isWritable() && !systemFolder) return programFolder;
    const QString data = userDataFolder();
    if (data.isEmpty() || !QDir().mkpath(data)) return programFolder;
    return data;
}

}  // namespace zorvan
