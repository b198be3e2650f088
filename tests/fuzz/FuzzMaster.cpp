// Arbitrary bytes from up to eight clients, cut into arbitrary arrivals, through the master
// server's hall: the framing with its 1 KiB bound, the log-in checks, the player list handed
// out in pieces, requests, leaving, time passing. The fuzzer plays the network layer: after each
// step it takes what the hall queued and what it ended. Any crash, sanitizer report or broken
// property below is a finding.
#include "master/Hall.h"
#include "net/MasterMessages.h"
#include "shared/Cp1252.h"

#include <QHostAddress>
#include <QStringList>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdlib>
#include <set>

namespace {

using zorvan::master::Hall;
using zorvan::master::Limits;
namespace msg = zorvan::net::master;

void check(bool property) {
    if (!property) std::abort();
}

constexpr int kVersion = 8;

// Every frame the hall writes is a message a lobby reads, and an announced player is one whose
// log-in passed every check.
void checkOutbox(const QByteArray& outbox) {
    if (outbox.isEmpty()) return;
    check(outbox.endsWith(char(0xF0)));
    const QList<QByteArray> frames = outbox.chopped(1).split(char(0xF0));
    for (const QByteArray& frame : frames) {
        const msg::ServerMessage m = msg::parseServerPiece(zorvan::cp1252::decode(frame));
        check(!std::holds_alternative<msg::Ignored>(m));
        if (const auto* e = std::get_if<msg::Entro>(&m)) check(msg::checkLogIn(e->player, kVersion) == msg::LogInCheck::Accepted);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Limits limits;
    limits.maxClients = 6;
    limits.maxPerAddress = 4;
    limits.logInTimeoutMs = 1000;
    Hall hall(limits, kVersion, [](const QString&) {});
    std::array<Hall::Client*, 8> clients{};
    std::set<Hall::Client*> live;
    qint64 now = 0;

    auto settle = [&] {
        for (Hall::Client* c : hall.takeQueued()) {
            check(live.count(c) == 1);
            // A newcomer's list goes out in pieces, as its connection drains.
            while (c->ending == Hall::Ending::None && hall.fillList(c, 64)) {
            }
            checkOutbox(c->outbox);
            c->outbox.clear();
        }
        for (Hall::Client* c : hall.takeEnded()) {
            check(live.erase(c) == 1);
            for (Hall::Client*& slot : clients)
                if (slot == c) slot = nullptr;
            hall.release(c);
        }
        check(hall.players() <= hall.connections());
        check(hall.connections() == int(live.size()));
        check(hall.connections() <= limits.maxClients);
    };

    while (in.remaining_bytes() > 0) {
        const auto who = in.ConsumeIntegralInRange<std::size_t>(0, clients.size() - 1);
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:  // a connection from one of three addresses
            if (!clients[who]) {
                const QHostAddress from(quint32(0x0A000001 + in.ConsumeIntegralInRange<int>(0, 2)));
                clients[who] = hall.open(from, now);
                if (clients[who]) live.insert(clients[who]);
            }
            break;
        case 1:
        case 2: {  // an arrival, often a log-in with fuzzed fields
            if (!clients[who]) break;
            QByteArray bytes;
            if (in.ConsumeBool()) {
                QStringList fields;
                for (int i = 0; i < 6; ++i) fields.append(QString::fromStdString(in.ConsumeRandomLengthString(24)));
                bytes = zorvan::cp1252::encode(QStringLiteral("-LogIn-#") + fields.join(QChar(0x2022))) + char(0xF0);
            } else {
                const std::string chunk = in.ConsumeRandomLengthString(1400);
                bytes = QByteArray(chunk.data(), qsizetype(chunk.size()));
            }
            hall.receive(clients[who], bytes.constData(), bytes.size(), now);
            break;
        }
        case 3:  // the connection ends
            if (clients[who]) hall.leave(clients[who], QStringLiteral("closed"));
            break;
        case 4:  // a request for another slot's nick
            if (clients[who] && clients[who]->ending == Hall::Ending::None) {
                const auto other = in.ConsumeIntegralInRange<std::size_t>(0, clients.size() - 1);
                const QString nick = clients[other] ? clients[other]->nick : QStringLiteral("x");
                const QByteArray bytes = zorvan::cp1252::encode(QStringLiteral("-Pedir-#") + nick) + char(0xF0);
                hall.receive(clients[who], bytes.constData(), bytes.size(), now);
            }
            break;
        case 5:  // time passes
            now += in.ConsumeIntegralInRange<int>(0, 1500);
            hall.sweep(now);
            break;
        }
        settle();
    }
    return 0;
}
