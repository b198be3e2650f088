/*
 * Builds and parses the master-server texts. splitPiece cuts a piece at its single '#'.
 * parseServerPiece and parseClientPiece then dispatch on the code and run the payload readers, and
 * a known code whose payload fails its reader ends as Ignored. checkLogIn is the server's stricter
 * check of the six log-in fields, using isDottedDecimal, isScore and the nick filter. The builders
 * neither check nor filter, so a field holding '#' or the bullet produces text the readers refuse
 * or split differently.
 */
#include "net/MasterMessages.h"

#include "shared/TextFilter.h"

#include <QStringList>

namespace zorvan::net::master {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The extra 1 is for the separator. With the default empty payload the result is just the code and
// '#', e.g. "-OK-#".
QString withCode(QStringView code, const QString& payload = {}) {
    QString text;
    text.reserve(code.size() + 1 + payload.size());
    text += code;
    text += kSeparator;
    text += payload;
    return text;
}

QString joinPairing(const Pairing& p) {
    return QStringList{p.token, p.host, QString::number(p.port), p.nick}.join(kBullet);
}

}  // namespace

std::optional<Piece> splitPiece(const QString& piece) {
    const qsizetype hash = piece.indexOf(kSeparator);
    // Refuses text with no '#' and text with two or more: "a#b#c" gives nothing, while "#" gives
    // an empty code and payload.
    if (hash < 0 || piece.indexOf(kSeparator, hash + 1) >= 0) return std::nullopt;
    return Piece{piece.left(hash), piece.mid(hash + 1)};
}

std::optional<LogIn> readLogInFields(const QString& payload) {
    const QStringList f = payload.split(kBullet);
    // split keeps empty fields, so five bullets with nothing between them still make six fields.
    if (f.size() != 6) return std::nullopt;
    return LogIn{f[0], f[1], f[2], f[3], f[4], f[5]};
}

bool isToken(QStringView text) {
    if (text.size() != kTokenLength) return false;
    for (QChar c : text)
        if (!isDigit(c) && !(c >= u'a' && c <= u'f')) return false;
    return true;
}

std::optional<quint16> readPort(QStringView text) {
    // A leading zero fails, so "0" and port 0 are refused. Five digits at most keeps the int in
    // range, and "65536" fails below.
    if (text.isEmpty() || text.size() > 5 || text[0] == u'0') return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 65535) return std::nullopt;
    return quint16(value);
}

std::optional<Pairing> readPairing(const QString& payload) {
    const QStringList f = payload.split(kBullet);
    if (f.size() != 4 || !isToken(f[0])) return std::nullopt;
    // An empty host passes because the loop does not run.
    for (QChar c : f[1])
        if (c.isSpace()) return std::nullopt;
    const std::optional<quint16> port = readPort(f[2]);
    // The nick only has to be non-empty; it is not filtered.
    if (!port || f[3].isEmpty()) return std::nullopt;
    return Pairing{f[0], f[1], *port, f[3]};
}

ServerMessage parseServerPiece(const QString& piece) {
    const auto p = splitPiece(piece);
    if (!p) return Ignored{};
    if (p->code == kIdentificate) return Identificate{};
    if (p->code == kVersion) return WrongVersion{};
    if (p->code == kYaHayUno) return YaHayUno{};
    if (p->code == kOK) return OK{};
    if (p->code == kSalio) return Salio{p->payload};
    if (p->code == kTePiden) return TePiden{p->payload};
    // When the fields fail, control falls through the remaining comparisons to Ignored.
    if (p->code == kEntro) {
        if (auto f = readLogInFields(p->payload)) return Entro{std::move(*f)};
    }
    if (p->code == kHayPuente) {
        if (auto port = readPort(p->payload)) return HayPuente{*port};
    }
    if (p->code == kPuenteListo) {
        if (auto pairing = readPairing(p->payload)) return PuenteListo{std::move(*pairing)};
    }
    if (p->code == kTeBuscan) {
        if (auto pairing = readPairing(p->payload)) return TeBuscan{std::move(*pairing)};
    }
    if (p->code == kSinPuente) return SinPuente{p->payload};
    return Ignored{};
}

ClientMessage parseClientPiece(const QString& piece) {
    const auto p = splitPiece(piece);
    if (!p) return Ignored{};
    if (p->code == kPedir) return Pedir{p->payload};
    if (p->code == kPuente) return Puente{p->payload};
    if (p->code == kLogIn) {
        if (auto f = readLogInFields(p->payload)) return LogInMessage{std::move(*f)};
    }
    return Ignored{};
}

bool isDottedDecimal(QStringView text) {
    int parts = 0;
    qsizetype at = 0;
    while (true) {
        const qsizetype start = at;
        int value = 0;
        while (at < text.size() && isDigit(text[at]) && at - start < 3) value = value * 10 + (text[at++].unicode() - u'0');
        if (at == start || value > 255) return false;
        ++parts;
        // "1.2.3" ends after three parts and fails.
        if (at == text.size()) return parts == 4;
        // "1.2.3.4." fails here. "1.2.3." fails above, because the empty part after its last dot
        // reads no digit.
        if (text[at] != u'.' || parts == 4) return false;
        ++at;
    }
}

bool isScore(QStringView text) {
    // "-" alone leaves no digits and fails. "+5" fails on the '+'. "-0" and "00001" pass.
    qsizetype at = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = text.size() - at;
    if (digits < 1 || digits > 5) return false;
    int value = 0;
    for (; at < text.size(); ++at) {
        if (!isDigit(text[at])) return false;
        value = value * 10 + (text[at].unicode() - u'0');
    }
    // The negative side allows one more, so "-32768" passes and "32768" fails.
    return text.startsWith(u'-') ? value <= 32768 : value <= 32767;
}

LogInCheck checkLogIn(const LogIn& f, int ownVersion) {
    // The version is compared as text, so "07" against version 7 is WrongVersion.
    if (f.version != QString::number(ownVersion)) return LogInCheck::WrongVersion;
    const bool nickOk = !f.nick.isEmpty() && f.nick.size() <= kMaxNickLength && FiltrarTexto(f.nick) == f.nick;
    if (!nickOk || !isDottedDecimal(f.publicAddress) || !isDottedDecimal(f.networkAddress) || !isScore(f.score) ||
        (f.connectivity != u"+" && f.connectivity != u"-"))
        return LogInCheck::Malformed;
    return LogInCheck::Accepted;
}

// The field order matches readLogInFields, so a joined payload reads back into equal fields.
QString joinLogInFields(const LogIn& f) {
    return QStringList{f.nick, f.version, f.publicAddress, f.networkAddress, f.score, f.connectivity}.join(kBullet);
}

QString buildLogIn(const LogIn& fields) { return withCode(kLogIn, joinLogInFields(fields)); }
QString buildPedir(const QString& nick) { return withCode(kPedir, nick); }
QString buildIdentificate() { return withCode(kIdentificate); }
QString buildVersion() { return withCode(kVersion); }
QString buildYaHayUno() { return withCode(kYaHayUno); }
QString buildOK() { return withCode(kOK); }
QString buildEntro(const LogIn& fields) { return withCode(kEntro, joinLogInFields(fields)); }
QString buildSalio(const QString& nick) { return withCode(kSalio, nick); }
QString buildTePiden(const QString& nick) { return withCode(kTePiden, nick); }
QString buildPuente(const QString& nick) { return withCode(kPuente, nick); }
QString buildHayPuente(quint16 port) { return withCode(kHayPuente, QString::number(port)); }
QString buildPuenteListo(const Pairing& pairing) { return withCode(kPuenteListo, joinPairing(pairing)); }
QString buildTeBuscan(const Pairing& pairing) { return withCode(kTeBuscan, joinPairing(pairing)); }
QString buildSinPuente(const QString& nick) { return withCode(kSinPuente, nick); }

}  // namespace zorvan::net::master
