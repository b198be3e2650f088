#include "shared/Cipher.h"

#include "shared/Cp1252.h"
#include "shared/TextFilter.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <array>

namespace zorvan {
namespace {

using cipher::kTablaResumen;
using cipher::kTablaTexto;

// The code of a character missing from a table; a password character missing from a table
// therefore shifts by 99.
constexpr int kMissing = 99;
constexpr int kHeaderLength = 33;
// The password length's symbol stands at this place of the header (the 16th character).
constexpr qsizetype kLengthAt = 15;
const QString kOpen = QStringLiteral("[");
const QString kClose = QStringLiteral("]");
const QString kSeparator = QStringLiteral("()");

int codeIn(QStringView table, QChar c) {
    const qsizetype at = table.indexOf(c);
    return at < 0 ? kMissing : int(at) + 1;
}

// The symbol of any code, wrapped into 1..N.
QChar symbolIn(QStringView table, int code) {
    const int n = int(table.size());
    const int wrapped = ((code - 1) % n + n) % n;
    return table[wrapped];
}

// The password's shifts and the back-and-forth walk over them. The position runs 1, 2, ..., L,
// L-1, ..., 1, 2, ...; it carries over from the header to the body, the direction starts again
// upwards at each pass.
class Walk {
public:
    explicit Walk(int length) : length_(length) {}

    // Entries 1 to L: the codes of the password's characters in the given table.
    void useTable(QStringView password, QStringView table) {
        shifts_.fill(0);
        for (int i = 0; i < length_; ++i) shifts_[i + 1] = codeIn(table, password[i]);
        direction_ = +1;
    }

    // One step; the shift of the position reached.
    int step() {
        position_ += direction_;
        if (direction_ == +1 && position_ == length_) direction_ = -1;
        else if (direction_ == -1 && position_ == 1) direction_ = +1;
        return shifts_[position_];
    }

private:
    int length_;
    int position_ = 0;
    int direction_ = +1;
    std::array<int, 16> shifts_{};
};

// Shifts every character of text that is in the table by the walk's shifts (sign +1 to encipher,
// -1 to decipher); other characters stay and only take their step.
void shift(QString& text, QStringView table, Walk& walk, int sign) {
    for (QChar& c : text) {
        const int shiftBy = walk.step();
        const int code = codeIn(table, c);
        if (code != kMissing) c = symbolIn(table, code + sign * shiftBy);
    }
}

QString reversed(QString text) {
    std::reverse(text.begin(), text.end());
    return text;
}

QString md5(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(cp1252::encode(text), QCryptographicHash::Md5).toHex());
}

QString encipher(const QString& texto, const QString& password) {
    if (texto.startsWith(kOpen) && texto.endsWith(kClose)) return {};
    const int length = int(password.size());
    QString plain = FiltroCifrado(texto);
    plain.replace(u'\r', u'&');

    Walk walk(length);
    walk.useTable(password, kTablaResumen);
    QString header = reversed(md5(plain));
    shift(header, kTablaResumen, walk, +1);
    walk.step();
    header.insert(kLengthAt, symbolIn(kTablaResumen, length));

    walk.useTable(password, kTablaTexto);
    QString body = reversed(plain);
    shift(body, kTablaTexto, walk, +1);
    return kOpen + header + kSeparator + body + kClose;
}

QString decipher(const QString& texto, const QString& password) {
    if (!texto.startsWith(kOpen) || !texto.endsWith(kClose)) return {};
    QString inner = texto;
    inner.remove(kOpen).remove(kClose);
    const QStringList parts = inner.split(kSeparator);
    if (parts.size() != 2) return {};
    QString header = parts[0];
    if (header.contains(u'*') || header.size() != kHeaderLength) return {};
    QString body = FiltroDescifrado(parts[1]);
    const int length = int(password.size());

    Walk walk(length);
    walk.useTable(password, kTablaResumen);
    const int storedLength = codeIn(kTablaResumen, header[kLengthAt]);
    header.remove(kLengthAt, 1);
    shift(header, kTablaResumen, walk, -1);
    walk.step();
    const QString digest = reversed(header);

    walk.useTable(password, kTablaTexto);
    shift(body, kTablaTexto, walk, -1);
    QString plain = reversed(body);
    if (digest != md5(plain) || storedLength != length) return {};
    return plain.replace(u'&', QStringLiteral("\r\n"));
}

}  // namespace

QString FiltroCifrado(const QString& text) {
    // FiltrarTexto line by line, so the carriage returns between the lines stay; then the three
    // characters the cipher has no symbol for go.
    QString out;
    out.reserve(text.size());
    const QStringList lines = text.split(u'\r');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) out.append(u'\r');
        for (const QChar c : FiltrarTexto(lines[i]))
            if (c != u'(' && c != u')' && c != u'¿') out.append(c);
    }
    return out;
}

QString FiltroDescifrado(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c == u'&' || kTablaTexto.contains(c)) out.append(c);
    return out;
}

QString Encriptar(const QString& texto, const QString& clave, bool desencriptar) {
    const QString password = FiltroCifrado(clave);
    if (texto.isEmpty() || password.size() > cipher::kMaxPassword ||
        password.size() < cipher::kMinPassword)
        return {};
    return desencriptar ? decipher(texto, password) : encipher(texto, password);
}

}  // namespace zorvan
