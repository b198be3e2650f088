// A small program around the game's port forward, for the test that runs it behind a real router
// daemon: it listens on the port (so that a connection from the internet side can prove the
// forward), asks the router, prints what it got, and removes the forward when its standard input
// gives a line or ends.
//   zorvan-portmap-probe <port>
// prints "mapped <upnp|natpmp|none> <external address or -> <milliseconds> <lease seconds>", then
// "removed <1|0>".
#include "lobby/PortMapping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const quint16 port = quint16(QByteArray(argv[1]).toUShort());
    QTcpServer listener;
    if (!listener.listen(QHostAddress::AnyIPv4, port)) return 3;

    QElapsedTimer took;
    took.start();
    zorvan::PortMapping mapping(port, QString());
    QObject::connect(&mapping, &zorvan::PortMapping::finished, &app, &QCoreApplication::quit);
    mapping.start();
    QCoreApplication::exec();

    const auto& r = mapping.result();
    const char* via = r.via == zorvan::PortMapping::Via::Upnp     ? "upnp"
                      : r.via == zorvan::PortMapping::Via::NatPmp ? "natpmp"
                                                                  : "none";
    std::printf("mapped %s %s %lld %d\n", via, r.externalAddress.isEmpty() ? "-" : qPrintable(r.externalAddress),
                took.elapsed(), r.leaseSeconds);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    std::printf("removed %d\n", mapping.remove() ? 1 : 0);
    return 0;
}
