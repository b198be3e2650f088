/*
 * Chooses an IPv4 address for the local network by walking Qt's interface list in the order Qt
 * gives. When several interfaces qualify, that order decides the result.
 */
#include "net/LocalAddress.h"

#include <QNetworkInterface>

namespace zorvan::net {

QString localNetworkAddress() {
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) return e.ip().toString();
    }
    // Returned when no interface qualifies, for example when only the loopback is up.
    return QStringLiteral("127.0.0.1");
}

}  // namespace zorvan::net
