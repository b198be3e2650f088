/*
 * Gives the host name as Qt reports it, and the user name from USER. Where USER is unset, empty or
 * starts with a NUL, the name comes from the password entry of the effective user id.
 */
#include "shared/SystemNames.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace zorvan {
namespace {

QString beforeNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace

QString NombrePC() { return QSysInfo::machineHostName(); }

QString NombreUsuario() {
    const QString fromEnvironment = beforeNul(qEnvironmentVariable("USER"));
    if (!fromEnvironment.isEmpty()) return fromEnvironment;

    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit; a 16384-byte buffer is used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

}  // namespace zorvan
