// Arbitrary bytes, cut into arbitrary arrivals, through everything a peer's data meets: the frame
// buffer, the Windows-1252 decoding, the message catalogue, and then the game's dispatcher in a
// real lobby whose battle window is hidden (invitations, acceptances, refusals), open (every
// battle message, the powers, the clock stepped between arrivals), or awaiting the Bot or an
// acceptance. Any crash, sanitizer report, hang or broken property below is a finding.
#include "game/FakePlatform.h"
#include "game/GameBattle.h"
#include "game/Juego.h"
#include "game/frmMain.h"
#include "battle/Battle.h"
#include "net/FrameBuffer.h"
#include "net/MatchConditions.h"
#include "net/Messages.h"
#include "shared/Clock.h"
#include "shared/Cp1252.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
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

// One game for the whole run: a lobby with the game's battle window, on the offscreen platform,
// listening on a loopback port of its own. Every input starts it from a clean lobby.
struct Partida {
    QTemporaryDir dir;
    zorvan::Clock clock;
    zorvan::testing::FakePlatform fake;
    zorvan::Juego juego{dir.path(), ajustes(), clock, fake.services()};
    zorvan::frmMain lobby{juego};

    static zorvan::Settings ajustes() {
        zorvan::Settings s;
        s.bindAddress = QStringLiteral("127.0.0.1");
        s.peerPort = 0;  // any free port: the refusals listen again, many times a second
        return s;
    }

    Partida() {
        lobby.UsarBatallaDelJuego();
        lobby.Inicializar({});
        clock.advance(1);  // the load step: the battle window is made, wsS listens
        lobby.txtNick->setText(QStringLiteral("Ana"));
        // Once through every state, so what the windows load on first use is loaded before the
        // first input (it is kept for the run, not leaked by an input).
        for (std::uint8_t modo = 0; modo < 4; ++modo) preparar(modo);
        lobby.Restart(false);
    }

    zorvan::GameBattle& batalla() { return *dynamic_cast<zorvan::GameBattle*>(lobby.batalla()); }

    // The state an input starts from, chosen by one byte.
    void preparar(std::uint8_t modo) {
        lobby.tmrEsperarBot.setEnabled(false);
        lobby.Restart(false);
        check(!batalla().isShown());
        check(juego.estado.Condiciones == (std::array<QString, 3>{}));
        juego.random.seed(modo);
        batalla().battle().random().seed(modo);
        fake.front = modo & 0x10;
        juego.estado.BajoConsumo = modo & 0x20;
        switch (modo & 3) {
        case 0: break;  // the lobby, waiting for an invitation
        case 1: {       // a match under way with one of the nine condition sets
            const MatchCodes codes{1 + (modo >> 2) % 3, 1 + (modo >> 4) % 4, 1 + (modo >> 6) % 2};
            juego.estado.Condiciones = toCondiciones(codes);
            batalla().AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Beto"));
            check(batalla().isShown());
            break;
        }
        case 2: lobby.tmrEsperarBot.setEnabled(true); break;
        case 3: lobby.cmdEnviar->setText(QStringLiteral("Esperando respuesta...")); break;
        }
    }
};

Partida* partida = nullptr;

}  // namespace

// The application and the game live until the process ends; they are never torn down (the
// platform's own clean-up at exit is not what is tested here).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    partida = new Partida;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    partida->preparar(in.ConsumeIntegral<std::uint8_t>());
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
            partida->lobby.DespacharMensaje(readPiece(frame));
        }
        check(buffer.pending() <= FrameBuffer::kMaxPending);
        if (wasOverflowed) check(frames.isEmpty());
        // Until an overflow every byte is either in a frame or waiting for its marker.
        if (!buffer.overflowed()) check(framed + buffer.pending() == fed);
        // Time passes between arrivals: the battle's timers and the powers run.
        partida->clock.advance(quanta);
    }
    // What the program's event loop does between arrivals: the windows' own events (shown,
    // hidden, activated) are delivered, closed sockets deleted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
