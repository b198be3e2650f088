// The relay's messages, both ways. Arbitrary text through the lobby's reader of server messages
// (a pairing read is one that builds back to the same text), and arbitrary "-Puente-" requests
// and arrivals from up to six logged-in clients through the hall with a relay desk that issues
// tokens or refuses. Any crash, sanitizer report or broken property below is a finding.
#include "master/Hall.h"
#include "net/MasterMessages.h"
#include "shared/Cp1252.h"

#include <QHostAddress>
#include <QSet>
#include <QStringList>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdlib>

namespace {

using zorvan::master::Hall;
using zorvan::master::Limits;
namespace msg = zorvan::net::master;

void check(bool property) {
    if (!property) std::abort();
}

// A desk that refuses when told to and otherwise issues numbered tokens, one pairing per player.
class FakeDesk : public zorvan::master::RelayDesk {
public:
    bool refuse = false;
    QSet<QString> busy;
    int issued = 0;
    QString issue(const QString& inviter, const QString& invitee) override {
        const QString a = zorvan::master::nickKey(inviter), b = zorvan::master::nickKey(invitee);
        if (refuse || a == b || busy.contains(a) || busy.contains(b)) return {};
        busy.insert(a);
        busy.insert(b);
        return QStringLiteral("%1").arg(++issued, msg::kTokenLength, 16, QLatin1Char('0'));
    }
    quint16 port() const override { return 526; }
    QString host() const override { return {}; }
};

// Every frame the hall writes is a message a lobby reads; the pairings it hands out carry the
// desk's tokens, and each token goes to exactly one inviter and one invited player.
void checkOutbox(const QByteArray& outbox, QHash<QString, int>& handedOut) {
    if (outbox.isEmpty()) return;
    check(outbox.endsWith(char(0xF0)));
    for (const QByteArray& frame : outbox.chopped(1).split(char(0xF0))) {
        const msg::ServerMessage m = msg::parseServerPiece(zorvan::cp1252::decode(frame));
        check(!std::holds_alternative<msg::Ignored>(m));
        if (const auto* r = std::get_if<msg::PuenteListo>(&m)) handedOut[r->pairing.token] += 1;
        if (const auto* s = std::get_if<msg::TeBuscan>(&m)) handedOut[s->pairing.token] += 100;
    }
}

void readServerText(const std::string& text) {
    const QString piece = zorvan::cp1252::decode(QByteArray(text.data(), qsizetype(text.size())));
    const msg::ServerMessage m = msg::parseServerPiece(piece);
    if (const auto* r = std::get_if<msg::PuenteListo>(&m)) check(msg::buildPuenteListo(r->pairing) == piece);
    if (const auto* s = std::get_if<msg::TeBuscan>(&m)) check(msg::buildTeBuscan(s->pairing) == piece);
    if (const auto* h = std::get_if<msg::HayPuente>(&m)) check(h->port != 0 && msg::buildHayPuente(h->port) == piece);
    const auto c = msg::parseClientPiece(piece);
    if (const auto* p = std::get_if<msg::Puente>(&c)) check(msg::buildPuente(p->nick) == piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Limits limits;
    limits.maxPerAddress = 8;
    Hall hall(limits, 8, [](const QString&) {});
    FakeDesk desk;
    hall.offerRelay(&desk);
    std::array<Hall::Client*, 6> clients{};
    QHash<QString, int> handedOut;
    qint64 now = 0;

    auto settle = [&] {
        for (Hall::Client* c : hall.takeQueued()) {
            while (c->ending == Hall::Ending::None && hall.fillList(c, 256)) {
            }
            checkOutbox(c->outbox, handedOut);
            c->outbox.clear();
        }
        for (Hall::Client* c : hall.takeEnded()) {
            for (Hall::Client*& slot : clients)
                if (slot == c) slot = nullptr;
            hall.release(c);
        }
    };
    auto say = [&](Hall::Client* c, const QString& text) {
        const QByteArray bytes = zorvan::cp1252::encode(text) + char(0xF0);
        hall.receive(c, bytes.constData(), bytes.size(), now);
    };
    for (std::size_t i = 0; i < clients.size(); ++i) {
        clients[i] = hall.open(QHostAddress(quint32(0x0A000001)), now);
        say(clients[i], QStringLiteral("-LogIn-#P%1\u20228\u20221.2.3.4\u202210.0.0.1\u20220\u2022-").arg(i));
    }
    settle();

    while (in.remaining_bytes() > 0) {
        const auto who = in.ConsumeIntegralInRange<std::size_t>(0, clients.size() - 1);
        switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:  // a pairing with another slot's nick, or with fuzzed text
            if (clients[who]) {
                const auto other = in.ConsumeIntegralInRange<std::size_t>(0, clients.size() - 1);
                const QString nick = in.ConsumeBool() && clients[other]
                                         ? clients[other]->nick
                                         : QString::fromStdString(in.ConsumeRandomLengthString(30));
                say(clients[who], msg::buildPuente(nick));
            }
            break;
        case 1: {  // raw bytes from a client
            const std::string chunk = in.ConsumeRandomLengthString(600);
            if (clients[who]) hall.receive(clients[who], chunk.data(), qsizetype(chunk.size()), now);
            break;
        }
        case 2:  // the desk changes its mind; players are free again
            desk.refuse = in.ConsumeBool();
            if (in.ConsumeBool()) desk.busy.clear();
            break;
        case 3:  // arbitrary text through the readers
            readServerText(in.ConsumeRandomLengthString(200));
            break;
        case 4:  // time passes
            now += in.ConsumeIntegralInRange<int>(0, 1500);
            hall.sweep(now);
            break;
        }
        settle();
    }
    // Each token went to one inviter and one invited player, never twice.
    for (int count : handedOut) check(count == 101);
    return 0;
}
