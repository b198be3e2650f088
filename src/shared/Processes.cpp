#include "shared/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace zorvan {

QString executableName(const QString& program) {
    return program + QLatin1String(kExecutableSuffix);
}

void MatarProceso(const QString& name, const QString& programFolder) {
    QString wanted = name.trimmed().toLower();
    if (kExecutableSuffix[0] == '\0' && wanted.endsWith(QLatin1String(".exe")))
        wanted.chop(4);
    if (wanted.isEmpty()) return;  // would match every program of the folder

    if (programFolder.isEmpty()) return;  // QDir would read it as the current folder
    const QString folder = QDir(programFolder).canonicalPath();
    if (folder.isEmpty()) return;

    const pid_t self = getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid <= 0 || pid == self) continue;

        // Held before the process is looked at, so the signal cannot reach another process
        // that took over the number meanwhile. A kernel without process handles gets a plain kill.
        const int handle = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0u));
        if (handle < 0 && errno != ENOSYS) continue;  // gone already

        // The link names the executable's real path; a replaced or deleted file shows as
        // "<path> (deleted)" and still belongs to the folder it was started from.
        QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (exe.endsWith(QLatin1String(" (deleted)"))) exe.chop(10);
        const QFileInfo info(exe);
        // An empty link: gone, a kernel thread, or not ours to inspect.
        if (!exe.isEmpty() && info.path() == folder && info.fileName().trimmed().toLower().contains(wanted))
        {
            if (handle >= 0) syscall(SYS_pidfd_send_signal, handle, SIGTERM, nullptr, 0u);
            else ::kill(static_cast<pid_t>(pid), SIGTERM);
        }
        if (handle >= 0) ::close(handle);
    }
}

}  // namespace zorvan
