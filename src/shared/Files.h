#pragma once
#include <QString>

namespace zorvan {

// Whole-file access for the small files of the program folder. The text on disk is Windows-1252
// with CR LF line ends; callers pass the whole path (program folder + name). None of these
// reports a failure: an unreadable file reads as empty, a failed write leaves no trace.

// True when the file can be opened for reading. Nothing is read.
bool ExisteArchivo(const QString& path);

// The whole text, each line followed by CR LF. A line ends at CR LF or at a lone CR (neither is
// part of it); a last line without a break gets CR LF too. Empty when the file cannot be read,
// or when it is larger than kMaxFileBytes (these files hold a few lines).
QString LeerArchivo(const QString& path);

// Replaces the file with the text followed by CR LF. The new content is written beside the old
// file and swapped in at the end, so a failed write never leaves a half-written file behind.
void EscribirArchivo(const QString& text, const QString& path);

inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

}  // namespace zorvan
