#include "shared/Files.h"

#include "shared/Cp1252.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvan {
namespace {

// Opens a regular file for reading, and nothing else. A named pipe would block open() until a
// writer comes, a device can hand out bytes without end or act on being opened, a folder is no
// file: each of them reads as missing. The kind is checked before opening, so no device is ever
// opened, and again on the open descriptor, so a file swapped meanwhile cannot slip through;
// O_NONBLOCK keeps even that open from waiting. Answers the descriptor, or -1.
int openRegular(const QString& path) {
    if (path.isEmpty()) return -1;
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode)) return -1;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A file may be replaced where nothing is yet or where a regular file is. Anything else (a pipe,
// a device, a folder, a link pointing anywhere) is left alone: a replacement would be renamed
// over whatever the link points to.
bool replaceable(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

}  // namespace

bool ExisteArchivo(const QString& path) {
    const int fd = openRegular(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::unique_ptr<QFile> openRegularFile(const QString& path) {
    const int fd = openRegular(path);
    if (fd < 0) return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

QString LeerArchivo(const QString& path) {
    const std::unique_ptr<QFile> file = openRegularFile(path);
    if (!file) return {};
    // A file that grows while it is read could still hand us more than expected: read at most
    // one byte more than allowed and refuse the lot if it is there. Read in pieces, so a file of
    // a few bytes does not cost a buffer of the whole allowance.
    QByteArray bytes;
    constexpr qint64 kPiece = 64 * 1024;
    while (bytes.size() <= kMaxFileBytes) {
        const QByteArray piece = file->read(std::min(kPiece, kMaxFileBytes + 1 - bytes.size()));
        if (piece.isEmpty()) break;
        bytes += piece;
    }
    if (bytes.size() > kMaxFileBytes || file->error() != QFileDevice::NoError) return {};

    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8 + 2);
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] != '\r') continue;
        out.append(bytes.constData() + start, i - start).append("\r\n");
        if (i + 1 < n && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) out.append(bytes.constData() + start, n - start).append("\r\n");
    return cp1252::decode(out);
}

bool EscribirArchivo(const QString& text, const QString& path) {
    if (path.isEmpty() || !replaceable(path)) return false;
    // The new content goes to a temporary file beside the old one, which is renamed over it
    // only once every byte is written and flushed to the disk; a full disk or any failed step
    // leaves the old file as it was. No writing in place where the folder refuses the temporary
    // file: that would cut the old file before the new content is safe.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Unbuffered, and flushed by hand before the commit: QSaveFile's commit does not see a
    // failure of the flush it makes itself, and would rename an empty file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray bytes = cp1252::encode(text + QStringLiteral("\r\n"));
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace zorvan
