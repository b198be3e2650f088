#pragma once
#include "shared/Clock.h"

#include <QObject>
#include <QString>

namespace zorvan {

struct RunContext;
namespace net {
class Socket;
}

// The lobby's three sockets and the rules that keep one peer connection at a time:
//   wsS  listens for a peer on the game's port and carries the connection a peer opened;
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
// It reports by signals, each emitted from inside the socket's handler, so a receiver acts before
// the next piece is read.
class PeerLink : public QObject {
    Q_OBJECT
public:
    // A connection that came in and has sent no whole invitation within this time is closed, so
    // a silent stranger cannot hold the port.
    static constexpr int kIdleIncomingMs = 10'000;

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

    RunContext& game_;
    Seen seen_;
    bool watched_ = false;
    bool watching_ = false;
    bool listenFailed_ = false;
    QString listenError_;
    // Times each peer socket was closed: a piece handed on after its connection was dropped (a
    // refusal in the middle of a chunk) must not act on the lobby.
    quint64 closesS_ = 0;
    quint64 closesC_ = 0;
    Timer tmrIdleIncoming;
};

}  // namespace zorvan
