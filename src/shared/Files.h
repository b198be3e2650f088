#pragma once
#include <QString>

#include <memory>

class QFile;

namespace zorvan {

// Whole-file access for the small files of the program folder. The text on disk is Windows-1252
// with CR LF line ends; callers pass the whole path (program folder + name). Only regular files
// count: a named pipe, a device, a folder, or a link to one of them is a missing file, and
// nothing here ever waits on one. An unreadable file reads as empty; a failed write leaves the
// old file exactly as it was.

// True when the path is a regular file that can be opened for reading. Nothing is read.
bool ExisteArchivo(const QString& path);

// The whole text, each line followed by CR LF. A line ends at CR LF or at a lone CR (neither is
// part of it); a last line without a break gets CR LF too. Empty when the file cannot be read,
// or when it is larger than kMaxFileBytes (these files hold a few lines).
QString LeerArchivo(const QString& path);

// Replaces the file with the text followed by CR LF. The new content is written beside the old
// file and swapped in only once it is whole and flushed, so a failed write (a full disk, a
// folder without room for the new file) never leaves a half-written or empty file behind. Only a
// missing path or a regular file is replaced. True when the new content is in place.
bool EscribirArchivo(const QString& text, const QString& path);

// The file opened for reading when it is a regular file (see above); null for anything else.
// For readers of other files of the program folder (pictures), which must not block either.
std::unique_ptr<QFile> openRegularFile(const QString& path);

inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

}  // namespace zorvan
