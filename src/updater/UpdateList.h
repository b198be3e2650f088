#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

namespace zorvan::updater {

// The published update list: one line "version|game URL|size|Dirvela URL|size|Bot URL|size",
// Windows-1252 text, fetched from the configured host.
namespace list {
inline constexpr int kFieldCount = 7;
// Nothing longer is read: the list is one short line.
inline constexpr qint64 kMaxBytes = 64 * 1024;
}  // namespace list

// One program of the release: its name (what its signature names) and the list's fields for it.
struct ReleaseFile {
    QString program;  // "Zorvan", "Dirvela" or "Bot"
    int urlField;     // the list field with its URL; the next one holds its size
};
inline constexpr int kReleaseFiles = 3;
// The order of the downloads: the game, then Dirvela, then the Bot.
const std::array<ReleaseFile, kReleaseFiles>& releaseFiles();
// Their names alone, in the same order.
QStringList releasePrograms();

// The list's fields (`ListaActualizacion`): the text split on "|". The line break that ends the
// text is not part of the last field. Any bytes give some list; only exactly kFieldCount fields
// make one worth reading.
QStringList ListaActualizacion(const QByteArray& bytes);

// The number a text starts with, as a lenient reading of a version: blanks, a sign, digits and a
// decimal part; 0 when it starts with none. "8" -> 8, " 7.5x" -> 7.5, "abc" -> 0.
double leadingNumber(const QString& text);

// `VersionMinima`: the command line's number rounded to an integer, minus 1 (a 16-bit number;
// 0 when out of range).
int VersionMinima(const QString& commandLine);

// Fields 2 to 6 all "0": the new version cannot be reached by replacing the executables.
bool needsFullDownload(const QStringList& fields);

// What the downloads need from a seven-field list, checked: each URL an absolute http or https
// address, each size plain decimal digits no larger than kMaxDownloadBytes. Nothing when any
// is not.
struct Download {
    QString program;
    QUrl url;
    qint64 size = 0;
};
inline constexpr qint64 kMaxDownloadBytes = 256LL * 1024 * 1024;
std::optional<std::array<Download, kReleaseFiles>> downloadsOf(const QStringList& fields);

}  // namespace zorvan::updater
