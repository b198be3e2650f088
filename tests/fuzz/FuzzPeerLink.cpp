// Arbitrary bytes, cut into arbitrary arrivals, through everything a peer's data meets: the frame
// buffer, the Windows-1252 decoding, the message catalogue, and then the game's dispatcher in a
// real lobby model whose battle is hidden (invitations, acceptances, refusals), open (every
// battle message, the powers, the clock stepped between arrivals), or awaiting the Bot or an
// acceptance; or, as the master server's messages, into a lobby logged in to it (the player list,
// requests to be invited). No widget is involved: the lobby and the battle are models. Any crash,
// sanitizer report, hang or broken property below is a finding.
#include "lobby/FakePlatform.h"
#include "battle/Battle.h"
#include "lobby/RunContext.h"
#include "support/HeadlessBattle.h"
#include "lobby/Lobby.h"
#include "net/FrameBuffer.h"
#include "net/MatchConditions.h"
#include "net/Messages.h"
#include "shared/Clock.h"
#include "shared/Cp1252.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using namespace zorvan::net;

void check(bool property) {
    if (!property) std::abort();
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

// A read message built again reads back as the same message (numbers to the 6 decimals the
// builder writes).
void checkRoundTrip(const Message& m) {
    const Message again = [&]() -> Message {
        if (const auto* c = std::get_if<ChatMessage>(&m)) return parsePiece(buildChat(c->line));
        if (const auto* p = std::get_if<PositionMessage>(&m)) return parsePiece(buildPosition(p->x, p->y));
        if (const auto* h = std::get_if<HealthMessage>(&m)) return parsePiece(buildHealth(h->health));
        if (const auto* a = std::get_if<AttackMessage>(&m)) return parsePiece(buildAttack(*a));
        if (const auto* k = std::get_if<AttackAckMessage>(&m)) return parsePiece(buildAttackAck(k->numId));
        if (const auto* i = std::get_if<InviteMessage>(&m)) return parsePiece(buildInvite(*i));
        if (const auto* e = std::get_if<AcceptMessage>(&m)) return parsePiece(buildAccept(e->nick));
        if (std::holds_alternative<SpaceReply>(m)) return parsePiece(QString(kSpaceReply));
        return Ignored{};
    }();
    check(again.index() == m.index());
    if (const auto* p = std::get_if<PositionMessage>(&m)) {
        const auto& q = std::get<PositionMessage>(again);
        check(near(p->x, q.x) && near(p->y, q.y));
    } else if (const auto* a = std::get_if<AttackMessage>(&m)) {
        const auto& b = std::get<AttackMessage>(again);
        check(near(a->x, b.x) && near(a->y, b.y) && a->grupoAtaque == b.grupoAtaque &&
              a->button == b.button && a->movimiento == b.movimiento && a->numId == b.numId);
    } else {
        check(again == m);
    }
}

QString readPiece(const QByteArray& frame) {
    const QString text = zorvan::cp1252::decode(frame);
    check(zorvan::cp1252::encode(text) == frame);
    const Message m = parsePiece(text);
    checkRoundTrip(m);
    if (const auto* i = std::get_if<InviteMessage>(&m)) {
        if (const auto codes = readCodes(i->healthCode, i->intervalCode, i->extrasCode)) {
            check(readCodesTag(codesTag(*codes)) == codes);
            (void)describeConditions(*codes);
        }
    }
    return text;
}

// One game for the whole run: a lobby model with the battle, listening on a loopback port of its
// own, and a loopback peer that takes its invitations. Every input starts it from a clean lobby.
struct Match {
    QTemporaryDir dir;
    zorvan::Clock clock;
    zorvan::testing::FakePlatform fake;
    QTcpServer peer;  // takes the lobby's own invitations, so one can wait for its answer
    zorvan::RunContext game{dir.path(), settings(), clock, fake.services()};
    zorvan::Lobby lobby{game};

    zorvan::Settings settings() {
        peer.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        zorvan::Settings s;
        s.bindAddress = QStringLiteral("127.0.0.1");
        s.peerPort = peer.serverPort();  // both listen and invite on it: the peer took it first
        return s;
    }

    Match() {
        lobby.setBattleFactory([](zorvan::Lobby& l) -> std::unique_ptr<zorvan::BattleSeat> {
            return std::make_unique<zorvan::HeadlessBattle>(l.game(), l);
        });
        lobby.initialize({});
        clock.advance(1);  // the load step: the battle is made
        lobby.nick().set(QStringLiteral("Ana"));
        // Once through every state, so what is loaded on first use is loaded before the first
        // input (it is kept for the run, not leaked by an input).
        for (std::uint8_t mode = 0; mode < 4; ++mode) prepare(mode);
        lobby.Restart(false);
    }

    zorvan::HeadlessBattle& battle() { return *dynamic_cast<zorvan::HeadlessBattle*>(lobby.battle()); }

    // The state an input starts from, chosen by one byte.
    void prepare(std::uint8_t mode) {
        lobby.single().tmrEsperarBot.setEnabled(false);
        if (lobby.handshake().outgoing() != zorvan::Handshake::Outgoing::None) lobby.handshake().cmdEnviar_Click();  // cancels ours
        lobby.Restart(false);
        while (peer.hasPendingConnections()) delete peer.nextPendingConnection();
        check(!battle().isShown());
        check(lobby.handshake().outgoing() == zorvan::Handshake::Outgoing::None);
        check(game.state.Condiciones == (std::array<QString, 3>{}));
        game.random.seed(mode);
        battle().battle().random().seed(mode);
        fake.front = mode & 0x10;
        game.state.BajoConsumo = mode & 0x20;
        switch (mode & 3) {
        case 0: break;  // the lobby, waiting for an invitation
        case 1: {       // a match under way with one of the nine condition sets
            const MatchCodes codes{1 + (mode >> 2) % 3, 1 + (mode >> 4) % 4, 1 + (mode >> 6) % 2};
            game.state.Condiciones = toCondiciones(codes);
            battle().AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
            check(battle().isShown());
            break;
        }
        case 2: lobby.single().tmrEsperarBot.setEnabled(true); break;
        case 3:  // our invitation went out and waits for its answer
            lobby.chooseTab(zorvan::Lobby::Tab::Invitations);
            lobby.handshake().setInviteTarget(QStringLiteral("127.0.0.1"));
            lobby.handshake().cmdEnviar_Click();
            for (int i = 0; i < 200 && lobby.handshake().outgoing() != zorvan::Handshake::Outgoing::WaitingAnswer; ++i)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            break;
        }
    }
};

Match* match = nullptr;

}  // namespace

// The application and the game live until the process ends; they are never torn down (the
// platform's own clean-up at exit is not what is tested here).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);
    match = new Match;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    match->prepare(in.ConsumeIntegral<std::uint8_t>());
    // The same bytes as the master server's messages instead, to a lobby logged in to it.
    const bool fromServer = in.ConsumeBool();
    if (fromServer) match->lobby.session().setState(zorvan::MasterSession::State::LoggedIn);
    FrameBuffer buffer;
    qsizetype fed = 0;
    qsizetype framed = 0;  // bytes handed out as frames, each with its marker
    while (in.remaining_bytes() > 0) {
        // An arrival: a chunk of the input, sometimes repeated. A chunk without a marker is
        // repeated up to 300 times, so an unfinished frame reaches the buffer's bound; one with
        // markers a few times (thousands of copies of the same messages find nothing new and
        // only slow the run down).
        const auto length = in.ConsumeIntegralInRange<std::size_t>(0, 512);
        const auto repeat = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(1, 300) : 1;
        const auto quanta = in.ConsumeIntegralInRange<int>(0, 3);
        const std::string chunk = in.ConsumeBytesAsString(length);
        const QByteArray bytes(chunk.data(), qsizetype(chunk.size()));
        QByteArray arrival = bytes.repeated(bytes.contains(FrameBuffer::kMarker) ? 1 + repeat % 4 : repeat);
        const bool wasOverflowed = buffer.overflowed();
        const auto frames = buffer.append(arrival);
        fed += arrival.size();
        for (const QByteArray& frame : frames) {
            check(!frame.contains(FrameBuffer::kMarker));
            framed += frame.size() + 1;
            if (fromServer) match->lobby.session().ProcesarServidor(zorvan::cp1252::decode(frame));
            else match->lobby.ProcesarMensaje(readPiece(frame));
        }
        check(buffer.pending() <= FrameBuffer::kMaxPending);
        if (wasOverflowed) check(frames.isEmpty());
        // Until an overflow every byte is either in a frame or waiting for its marker.
        if (!buffer.overflowed()) check(framed + buffer.pending() == fed);
        // Time passes between arrivals: the battle's timers and the powers run.
        match->clock.advance(quanta);
    }
    // What the program's event loop does between arrivals: posted calls run, closed sockets
    // are deleted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
