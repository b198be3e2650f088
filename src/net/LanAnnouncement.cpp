/*
 * Builds and reads the local-network announcement. Building joins the fields with the master
 * protocol's separator and bullet and encodes the result as Windows-1252. Reading decodes the
 * datagram, splits it with master::splitPiece, and checks each field against the rules the master
 * server applies to a log-in. The version is checked before the field count, so a datagram from
 * another version is reported as OtherVersion even when its other fields differ.
 */
#include "net/LanAnnouncement.h"

#include "net/MasterMessages.h"
#include "shared/Cp1252.h"
#include "shared/TextFilter.h"

#include <QStringList>

namespace zorvan::net::lan {
namespace {

// Sixteen hex digits hold exactly the 64 bits of the id.
constexpr int kIdDigits = 16;

// A decimal number as QString::number writes it (no sign, no leading zero), of at most `max`
// digits; -1 when it is not one. One writing per number keeps one announcement one datagram.
int decimal(QStringView text, qsizetype max) {
    // "0" passes and "07" fails. The max of 9 digits keeps the value within int range (at most
    // 999999999).
    if (text.isEmpty() || text.size() > max || (text.size() > 1 && text[0] == u'0')) return -1;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool isLowerHex(QStringView text) {
    if (text.size() != kIdDigits) return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

// The number is padded with '0' to 16 base-16 digits, so id 255 becomes "00000000000000ff".
QString idText(std::uint64_t id) { return QStringLiteral("%1").arg(id, kIdDigits, 16, QChar(u'0')); }

}  // namespace

QByteArray buildAnnouncement(const Announcement& a) {
    const QString text = kCode.toString() + master::kSeparator +
                         QStringList{QString::number(a.version), idText(a.id), a.nick, a.score, a.connectivity,
                                     QString::number(a.port)}
                             .join(master::kBullet);
    return cp1252::encode(text);
}

Reading readAnnouncement(QByteArrayView datagram, int ownVersion, std::uint64_t ownId) {
    // The byte length is checked before anything is decoded.
    if (datagram.size() > kMaxDatagramBytes) return {Refusal::TooLong, {}};
    const auto piece = master::splitPiece(cp1252::decode(datagram));
    // splitPiece refuses text with a second '#', so a '#' in any field makes the datagram
    // malformed.
    if (!piece || piece->code != kCode) return {Refusal::Malformed, {}};
    // split always returns at least one field, so f[0] exists even before the count is checked.
    const QStringList f = piece->payload.split(master::kBullet);
    const int version = decimal(f[0], 9);
    if (version < 0) return {Refusal::Malformed, {}};
    if (version != ownVersion) return {Refusal::OtherVersion, {}};
    if (f.size() != 6) return {Refusal::Malformed, {}};
    const QString& nick = f[2];
    // The nick must come out of FiltrarTexto unchanged; the text is never filtered here.
    const bool nickOk = !nick.isEmpty() && nick.size() <= master::kMaxNickLength && FiltrarTexto(nick) == nick;
    const int port = decimal(f[5], 5);
    if (!isLowerHex(f[1]) || !nickOk || !master::isScore(f[3]) || (f[4] != u"+" && f[4] != u"-") || port < 1 ||
        port > 65535)
        return {Refusal::Malformed, {}};
    // isLowerHex has already guaranteed 16 hex digits, so this conversion succeeds and fits in 64
    // bits.
    const std::uint64_t id = f[1].toULongLong(nullptr, 16);
    if (id == ownId) return {Refusal::Own, {}};
    // ownVersion equals the version that was read, because any other version was refused above.
    return {Refusal::None, {ownVersion, id, nick, f[3], f[4], quint16(port)}};
}

}  // namespace zorvan::net::lan
