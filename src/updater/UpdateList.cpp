/*
 * Reads the published update list. It decodes the fetched bytes as Windows-1252, splits them into
 * fields, and checks the three download URLs and sizes in the order the releaseFiles table gives,
 * while version texts are read leniently as numbers. releaseFiles and releasePrograms share one
 * static table, so both give the same program order.
 */
#include "updater/UpdateList.h"

#include "shared/Cp1252.h"

#include <cmath>
#include <limits>

namespace zorvan::updater {

const std::array<ReleaseFile, kReleaseFiles>& releaseFiles() {
    // Each urlField is the list index of that program's URL, with its size one field later, so the
    // table covers fields 1 to 6 and leaves field 0 for the version.
    static const std::array<ReleaseFile, kReleaseFiles> files{{
        {QStringLiteral("Zorvan"), 1},
        {QStringLiteral("Dirvela"), 3},
        {QStringLiteral("Bot"), 5},
    }};
    return files;
}

QStringList releasePrograms() {
    QStringList names;
    for (const ReleaseFile& file : releaseFiles()) names.append(file.program);
    return names;
}

QStringList ListaActualizacion(const QByteArray& bytes) {
    QString text = cp1252::decode(bytes);
    // Only one trailing break is dropped: "a|b\r\n" gives "a|b", while "a|b\n\n" keeps one "\n" at
    // the end of its last field.
    if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
    else if (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
    return text.split(u'|');
}

double leadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    double sign = 1;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-') sign = -1;
        ++i;
    }
    double value = 0;
    // Digits accumulate into a double, so an extremely long run of digits can reach infinity; the
    // isfinite check at the end then gives 0.
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i].unicode() - u'0');
    if (i < n && text[i] == u'.') {
        double scale = 0.1;
        // Each further decimal digit weighs a tenth of the one before: " 7.25" gives 7 + 0.2 +
        // 0.05.
        for (++i; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, scale /= 10)
            value += (text[i].unicode() - u'0') * scale;
    }
    return std::isfinite(value) ? sign * value : 0;
}

int VersionMinima(const QString& commandLine) {
    // Rounded half to even, as a conversion of a number to a 16-bit integer does.
    const double rounded = std::nearbyint(leadingNumber(commandLine));
    // "8" gives 8 and returns 7; "2.5" rounds to 2 and returns 1; "40000" is beyond 32767 and
    // returns 0.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return 0;
    return static_cast<int>(rounded) - 1;
}

bool needsFullDownload(const QStringList& fields) {
    // Neither the version in field 0 nor the link in field 1 is checked; only fields 2 to 6 must
    // be exactly the text "0".
    if (fields.size() != list::kFieldCount) return false;
    for (int i = 2; i < list::kFieldCount; ++i)
        if (fields[i] != u"0") return false;
    return true;
}

namespace {

std::optional<qint64> sizeOf(const QString& field) {
    // Twelve digits already exceed kMaxDownloadBytes, so refusing longer fields keeps the
    // accumulation from overflowing; an empty field, a sign or a blank fails.
    if (field.isEmpty() || field.size() > 12) return std::nullopt;
    qint64 value = 0;
    for (const QChar c : field) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > kMaxDownloadBytes) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::array<Download, kReleaseFiles>> downloadsOf(const QStringList& fields) {
    if (fields.size() != list::kFieldCount) return std::nullopt;
    std::array<Download, kReleaseFiles> downloads;
    for (int i = 0; i < kReleaseFiles; ++i) {
        const ReleaseFile& file = releaseFiles()[i];
        // StrictMode makes malformed URL text invalid instead of repaired, and the empty-host
        // check refuses relative addresses.
        const QUrl url(fields[file.urlField], QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
            return std::nullopt;
        const std::optional<qint64> size = sizeOf(fields[file.urlField + 1]);
        if (!size) return std::nullopt;
        downloads[i] = {file.program, url, *size};
    }
    return downloads;
}

}  // namespace zorvan::updater
