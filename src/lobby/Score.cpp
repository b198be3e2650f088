#include "lobby/Score.h"

#include "BuildSettings.h"
#include "shared/Cipher.h"
#include "shared/Files.h"

#include <QDir>
#include <QStringList>

#include <optional>

namespace zorvan {
namespace {

const QString kFileName = QStringLiteral("stats.dat");
const QString kSeparator = QStringLiteral("*");

QString password() { return QString::fromLatin1(build::kScorePassword); }

// The score field as written: an optional sign and decimal digits, within the 16-bit range.
std::optional<std::int16_t> readScore(const QString& field) {
    if (field.isEmpty() || field.size() > 7) return std::nullopt;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        const bool sign = i == 0 && (c == u'-' || c == u'+') && field.size() > 1;
        if (!sign && (c < u'0' || c > u'9')) return std::nullopt;
    }
    const int value = field.toInt();
    if (value < Score::kMin || value > Score::kMax) return std::nullopt;
    return std::int16_t(value);
}

}  // namespace

Score::Score(QString programFolder, QString computerName, QString userName)
    : folder_(std::move(programFolder)),
      computerName_(std::move(computerName)),
      userName_(std::move(userName)) {}

QString Score::filePath() const { return QDir(folder_).filePath(kFileName); }

QString Score::record() const {
    return computerName_ + kSeparator + userName_ + kSeparator + QString::number(Puntaje);
}

void Score::LeerPuntaje() {
    const QString path = filePath();
    if (!ExisteArchivo(path)) return;
    const QString text = LeerArchivo(path);
    const qsizetype close = text.indexOf(u']');
    const QString kept = close < 0 ? QString() : text.left(close + 1);
    const QStringList fields = Encriptar(kept, password(), true).split(kSeparator);
    // The record comes back through the cipher's filter, so the names are compared as the
    // filter left them: a user name with a character outside its set ("_", an accent) would
    // otherwise never find its own score again.
    const std::optional<std::int16_t> value =
        fields.size() == 3 ? readScore(fields[2]) : std::nullopt;
    if (!value || fields[0] != FiltroCifrado(computerName_) ||
        fields[1] != FiltroCifrado(userName_)) {
        Puntaje = 0;
        return;
    }
    Puntaje = *value;
}

void Score::GuardarPuntaje() const {
    // The file write adds the line's CR LF and replaces the file only once the new text is
    // wholly written.
    EscribirArchivo(Encriptar(record(), password(), false), filePath());
}

void Score::recordWin() { step(+1); }
void Score::recordLoss() { step(-1); }

void Score::step(int by) {
    const int next = Puntaje + by;
    if (next >= kMin && next <= kMax) Puntaje = std::int16_t(next);
    GuardarPuntaje();
}

}  // namespace zorvan
