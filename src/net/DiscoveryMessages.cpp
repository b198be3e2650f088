/*
 * Builds and parses the request and answer lines of the address-discovery protocol. The readers
 * strip one trailing CR first, so CRLF lines parse. stateName works in both directions: building
 * writes the name directly, and reading compares the received word against the name of each of the
 * three states.
 */
#include "net/DiscoveryMessages.h"

#include <QHostAddress>
#include <QList>

namespace zorvan::net::discovery {
namespace {

// Only one CR is removed, and only at the end.
QByteArrayView withoutCr(QByteArrayView line) { return line.endsWith('\r') ? line.chopped(1) : line; }

constexpr QByteArrayView kCheck = "check ";
constexpr QByteArrayView kAddress = "address ";

QByteArray stateName(PortState state) {
    switch (state) {
    case PortState::Open: return "open";
    case PortState::Closed: return "closed";
    case PortState::Busy: return "busy";
    }
    // Reached only with a value outside the enum, which is then written as "closed".
    return "closed";
}

}  // namespace

QByteArray buildCheckRequest(quint16 port) { return kCheck.toByteArray() + QByteArray::number(port) + '\n'; }

std::optional<quint16> readCheckRequest(QByteArrayView line) {
    line = withoutCr(line);
    if (!line.startsWith(kCheck)) return std::nullopt;
    const QByteArrayView digits = line.sliced(kCheck.size());
    // At most five digits keeps the int small (at most 99999) before the range check. Leading
    // zeros pass here: "check 080" reads as 80, while "check 0" and "check 65536" fail.
    if (digits.isEmpty() || digits.size() > 5) return std::nullopt;
    int port = 0;
    for (const char d : digits) {
        if (d < '0' || d > '9') return std::nullopt;
        port = port * 10 + (d - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return quint16(port);
}

QByteArray buildCheckAnswer(const QString& address, PortState state) {
    // The address is not checked when the answer is built.
    return kAddress.toByteArray() + address.toLatin1() + ' ' + stateName(state) + '\n';
}

std::optional<CheckAnswer> readCheckAnswer(QByteArrayView line) {
    line = withoutCr(line);
    if (!line.startsWith(kAddress)) return std::nullopt;
    // Exactly one space is required. A double space produces an empty third part, and the line is
    // refused.
    const QList<QByteArray> parts = line.sliced(kAddress.size()).toByteArray().split(' ');
    if (parts.size() != 2) return std::nullopt;
    QHostAddress address;
    // The answer carries QHostAddress's own writing of the address, which need not match the
    // received bytes.
    if (!address.setAddress(QString::fromLatin1(parts[0]))) return std::nullopt;
    for (const PortState s : {PortState::Open, PortState::Closed, PortState::Busy})
        if (parts[1] == stateName(s)) return CheckAnswer{address.toString(), s};
    return std::nullopt;
}

}  // namespace zorvan::net::discovery
