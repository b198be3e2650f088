#include "shared/Files.h"

#include "shared/Cp1252.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace zorvan {

bool ExisteArchivo(const QString& path) {
    if (path.isEmpty()) return false;  // Qt would complain aloud
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

QString LeerArchivo(const QString& path) {
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A device, a pipe or a runaway file could hand us without end: read at most one byte more
    // than allowed and refuse the lot if it is there. Read in pieces, so a file of a few bytes
    // does not cost a buffer of the whole allowance.
    QByteArray bytes;
    constexpr qint64 kPiece = 64 * 1024;
    while (bytes.size() <= kMaxFileBytes) {
        const QByteArray piece = file.read(std::min(kPiece, kMaxFileBytes + 1 - bytes.size()));
        if (piece.isEmpty()) break;
        bytes += piece;
    }
    if (bytes.size() > kMaxFileBytes || file.error() != QFileDevice::NoError) return {};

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

void EscribirArchivo(const QString& text, const QString& path) {
    if (path.isEmpty()) return;
    QSaveFile file(path);
    // Where the folder does not let us create the temporary file, write in place instead.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) return;
    const QByteArray bytes = cp1252::encode(text + QStringLiteral("\r\n"));
    // The buffer is flushed here and checked: a write that the system cuts short (a full disk, a
    // file size limit) leaves no error behind, and the commit would swap the cut file in.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

}  // namespace zorvan
