#pragma once
#include "shared/Clock.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zorvan {

struct RunContext;
namespace net {
class Socket;
}

// The lobby's three sockets and the rules that keep one peer connection at a time:
//   wsS  listens for a peer on the game's port and carries the connection of the peer whose
//        invitation the lobby took;
//   wsC  connects to a peer's wsS and carries the connection this side opened;
//   wsM  connects to the master server.
// Whenever a second connection could appear the newer one loses: a request that comes in while
// wsC is busy is refused (only that connection closes, a match or an invitation goes on), and
// wsC gives way to a peer already attached to wsS. The watchdog (tmrState, one quantum) sees a
// socket change into 8 (the other end closed) or 9 (error) once and resets the lobby; it keeps
// the three states it saw last, which the state line shows. It looks in the quantum after a
// socket's state changed (and once more), and rests while nothing changes, so that an idle
// lobby does not wake 64 times a second for it.
//
// A connection that comes in does not take the port: it waits beside the listening wsS (at most
// kWaitingMax of them, kWaitingPerAddress from one address, the oldest going first to make room)
// until its first message. An invitation the lobby takes moves it into wsS, which stops listening
// (later requests are refused by the system) and every other waiting connection closes; anything
// else, or kWaitingMs of silence, closes it. So one stranger that reconnects without end never
// keeps a real invitation out.
//
// Through the master server's relay (for players who cannot reach each other's port) both sides
// connect out: wsC presents its pairing's token and counts as connected only once the relay
// joined the other player (the relay's one empty frame), and the invited side's connection waits
// beside wsS for its invitation exactly as one that came in, with the same rules from then on.
//
// It reports by signals, each emitted from inside the socket's handler, so a receiver acts before
// the next piece is read.
class PeerLink : public QObject {
    Q_OBJECT
public:
    // A connection whose invitation the lobby took and that has carried nothing the lobby shows
    // within this time is closed.
    static constexpr int kIdleIncomingMs = 10'000;
    // Connections that came in and wait for their invitation, in all and from one address.
    static constexpr int kWaitingMax = 8;
    static constexpr int kWaitingPerAddress = 2;
    // A waiting connection that has sent no invitation within this time is closed.
    static constexpr int kWaitingMs = 3'000;

    PeerLink(RunContext& game, QObject* parent = nullptr);
    ~PeerLink() override;

    net::Socket* wsS = nullptr;
    net::Socket* wsC = nullptr;
    net::Socket* wsM = nullptr;

    // wsS listens on the game's port (again).
    void listen();
    // The last listen failed (the port could not be bound): wsS holds no peer, and the lobby can
    // still invite out.
    bool listenFailed() const { return listenFailed_; }
    QString listenError() const { return listenError_; }
    // A peer opened a connection to us and it is still attached.
    bool peerAttachedIn() const;
    // An outgoing connection exists in any state.
    bool connectingOut() const;

    // One message without its frame marker, to the master server or to every connected peer.
    // (Once a match has ended only chat goes out: the battle itself holds the rest back.)
    void Send(const QString& Data, bool MainServer);

    // Decides whether a message from a waiting connection is an invitation the lobby takes (it
    // is then handed on by pieceArrived, from wsS). Set by the lobby; unset, none is taken.
    std::function<bool(const QString& piece)> takesInvitation;
    // Connections that came in and wait for their invitation.
    int waitingCount() const { return int(waiting_.size()); }

    // wsC connects to the relay and presents the token; outgoingConnected once the other player
    // is joined.
    void connectRelayed(const QString& host, quint16 port, const QString& token);
    // A connection out to the relay for an invitation that comes through it: it presents the
    // token and waits for its invitation, for at most waitMs, as a connection that came in.
    void joinRelay(const QString& host, quint16 port, const QString& token, int waitMs);
    // wsC goes through the relay (from connectRelayed until it closes).
    bool relayedOut() const { return relayedOut_; }

    // Closes both peer sockets; wsS listens again.
    void closePeers();
    // Closes the connection a peer opened to us; wsS listens again.
    void dropIncoming();

    // The states the watchdog saw last, as the state line shows them.
    struct Seen {
        int S = 0;
        int C = 0;
        int M = 0;
    };
    Seen seen() const { return seen_; }
    // The watchdog has looked at least once (the state line shows its numbers from then on).
    bool watched() const { return watched_; }
    // The watchdog watches from the end of the load step on.
    void startWatching();
    bool watching() const { return watching_; }

    Timer tmrState;

signals:
    // One received peer message (a piece between frame markers), in order.
    void pieceArrived(const QString& piece);
    // One received master-server message, in order.
    void serverPieceArrived(const QString& piece);
    // wsC's connection is up and no peer is attached to wsS: the invitation can go out.
    void outgoingConnected();
    // A peer connection the other end closed, or one that failed (refused, unreachable); emitted
    // just before connectionLost, while the lobby still shows what it was doing.
    void peerClosed();
    // A connection ended or was refused: the lobby goes back to a clean state (its peer side).
    void connectionLost();
    // wsM broke (closed by the server, or never reached); emitted before the lobby's reset.
    void masterBroken();
    // The connection a peer opened has sent no whole invitation within kIdleIncomingMs; the
    // receiver drops it (dropIncoming) unless an invitation of it is on display or a match runs.
    void incomingIdle();
    // The watchdog saw other states than before (the state line changes).
    void statesSeen();

private:
    void tmrState_Timer();
    void wsS_ConnectionRequest();
    void wsS_DataArrival();
    void wsC_DataArrival();
    void wsC_Connected();
    void wsM_DataArrival();
    void idleIncoming_Timer();
    void waiting_DataArrival(net::Socket* socket);
    // Closes a waiting connection (already closed by its peer, or not).
    void dropWaiting(net::Socket* socket);
    void dropAllWaiting();
    // A connection that waits for its invitation; past the caps the oldest go first.
    void addWaiting(net::Socket* socket, const QString& address, int waitMs);
    QHostAddress bindAddress() const;

    RunContext& game_;
    Seen seen_;
    bool watched_ = false;
    bool watching_ = false;
    bool listenFailed_ = false;
    QString relayToken_;       // to present once wsC is connected to the relay
    bool awaitingJoin_ = false;  // wsC presented it; the relay's empty frame is still to come
    bool relayedOut_ = false;
    QString listenError_;
    // Times each peer socket was closed: a piece handed on after its connection was dropped (a
    // refusal in the middle of a chunk) must not act on the lobby.
    quint64 closesS_ = 0;
    quint64 closesC_ = 0;
    Timer tmrIdleIncoming;
    struct Waiting {
        net::Socket* socket;  // a child of this link, deleted later when it goes
        QString address;
        std::unique_ptr<Timer> deadline;
    };
    std::vector<Waiting> waiting_;  // oldest first
};

}  // namespace zorvan
