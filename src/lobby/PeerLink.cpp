#include "lobby/PeerLink.h"

#include "lobby/RunContext.h"
#include "net/Messages.h"
#include "net/Socket.h"

#include <QHostAddress>

#include <algorithm>

namespace zorvan {

using net::Socket;

namespace {

bool isFree(int state) { return state == net::Closed; }
bool isBroken(int state) { return state == net::Closing || state == net::Error; }

}  // namespace

PeerLink::PeerLink(RunContext& game, QObject* parent)
    : QObject(parent),
      tmrState(game.clock, 1, [this] { tmrState_Timer(); }, false),
      game_(game),
      tmrIdleIncoming(game.clock, kIdleIncomingMs, [this] { idleIncoming_Timer(); }, false) {
    wsS = new Socket(this);
    wsC = new Socket(this);
    wsM = new Socket(this);
    wsS->setObjectName(QStringLiteral("wsS"));
    wsC->setObjectName(QStringLiteral("wsC"));
    wsM->setObjectName(QStringLiteral("wsM"));
    // Every mouse move is a message: the peer sockets send without delay.
    wsS->setLowDelay(true);
    wsC->setLowDelay(true);
    connect(wsS, &Socket::connectionRequest, this, &PeerLink::wsS_ConnectionRequest);
    connect(wsS, &Socket::dataArrival, this, &PeerLink::wsS_DataArrival);
    connect(wsC, &Socket::dataArrival, this, &PeerLink::wsC_DataArrival);
    connect(wsC, &Socket::connected, this, &PeerLink::wsC_Connected);
    connect(wsM, &Socket::dataArrival, this, &PeerLink::wsM_DataArrival);
    connect(wsS, &Socket::stateChanged, this, [this](int s) {
        if (s == net::Closed) {
            ++closesS_;
            tmrIdleIncoming.setEnabled(false);
        }
    });
    connect(wsC, &Socket::stateChanged, this, [this](int s) {
        if (s != net::Closed) return;
        ++closesC_;
        relayToken_.clear();
        awaitingJoin_ = relayedOut_ = false;
    });
    // Every change of a socket's state makes the watchdog look in the next quantum.
    for (Socket* s : {wsS, wsC, wsM})
        connect(s, &Socket::stateChanged, this, [this] {
            if (watching_) tmrState.setEnabled(true);
        });
}

void PeerLink::startWatching() {
    watching_ = true;
    tmrState.setEnabled(true);
}

PeerLink::~PeerLink() = default;  // the waiting sockets are children

QHostAddress PeerLink::bindAddress() const {
    const QString& bind = game_.settings.bindAddress;
    return bind.isEmpty() ? QHostAddress() : QHostAddress(bind);
}

void PeerLink::listen() {
    const QString& bind = game_.settings.bindAddress;
    wsS->listen(bind.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(bind),
                static_cast<quint16>(game_.settings.peerPort));
    listenFailed_ = wsS->state() != net::Listening;
    if (listenFailed_) listenError_ = wsS->errorString();
}

bool PeerLink::peerAttachedIn() const {
    const int s = wsS->state();
    return !(s == net::Listening || s == net::Closed || listenFailed_);
}

bool PeerLink::connectingOut() const { return !isFree(wsC->state()); }

void PeerLink::closePeers() {
    dropIncoming();
    wsC->close();
}

// The frame marker is taken out of the text first: whatever a player typed, one call sends one
// message. Characters the code page lacks go out as "?".
void PeerLink::Send(const QString& Data, bool MainServer) {
    const QString text = Data.contains(net::kFrameMarker) ? QString(Data).remove(net::kFrameMarker) : Data;
    if (MainServer) {
        wsM->sendMessage(text);
        return;
    }
    if (wsS->state() == net::Connected) wsS->sendMessage(text);
    if (wsC->state() == net::Connected) wsC->sendMessage(text);
}

// A request while this side connects out is refused by closing only that connection: the
// listening, an invitation of ours and a match over wsC go on as they were. Any other waits for
// its invitation while wsS goes on listening.
void PeerLink::wsS_ConnectionRequest() {
    if (connectingOut()) {
        wsS->refuse();
        return;
    }
    auto* socket = new Socket(this);
    socket->setLowDelay(true);
    wsS->acceptInto(*socket);
    if (socket->state() != net::Connected) {
        delete socket;
        return;
    }
    addWaiting(socket, socket->peerAddress(), kWaitingMs);
}

void PeerLink::addWaiting(Socket* socket, const QString& address, int waitMs) {
    const auto fromThere = [&] {
        return std::count_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.address == address; });
    };
    if (fromThere() >= kWaitingPerAddress)
        dropWaiting(std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
                        return w.address == address;
                    })->socket);
    if (int(waiting_.size()) >= kWaitingMax) dropWaiting(waiting_.front().socket);
    waiting_.push_back({socket, address,
                        std::make_unique<Timer>(game_.clock, waitMs, [this, socket] { dropWaiting(socket); }, true)});
    connect(socket, &Socket::dataArrival, this, [this, socket] { waiting_DataArrival(socket); });
    connect(socket, &Socket::stateChanged, this, [this, socket](int s) {
        if (isBroken(s)) dropWaiting(socket);
    });
}

void PeerLink::connectRelayed(const QString& host, quint16 port, const QString& token) {
    wsC->close();
    relayToken_ = token;
    relayedOut_ = true;
    wsC->connectToHost(host, port, bindAddress());
}

// The relay joins the inviter, whose invitation then arrives here like any other. Its address in
// the caps is the relay's: invitations through it take one place however many come.
void PeerLink::joinRelay(const QString& host, quint16 port, const QString& token, int waitMs) {
    auto* socket = new Socket(this);
    socket->setLowDelay(true);
    connect(socket, &Socket::connected, this, [socket, token] { socket->sendMessage(token); });
    addWaiting(socket, QStringLiteral("relay ") + host, waitMs);
    socket->connectToHost(host, port, bindAddress());
}

// The first whole message decides: an invitation the lobby takes moves the connection into wsS,
// anything else closes it. Empty frames decide nothing.
void PeerLink::waiting_DataArrival(Socket* socket) {
    const QList<QString> pieces = socket->takeFrames();
    qsizetype first = 0;
    while (first < pieces.size() && pieces[first].isEmpty()) ++first;
    if (first == pieces.size()) return;
    if (connectingOut() || !takesInvitation || !takesInvitation(pieces[first])) {
        dropWaiting(socket);
        return;
    }
    socket->disconnect(this);
    wsS->adopt(*socket);  // the listening stops: later requests are refused
    dropWaiting(socket);
    dropAllWaiting();
    listenFailed_ = false;
    tmrIdleIncoming.setEnabled(true);
    const quint64 connection = closesS_;
    for (qsizetype i = first; i < pieces.size(); ++i) {
        if (closesS_ != connection) break;  // the connection was dropped by an earlier piece
        emit pieceArrived(pieces[i]);
    }
}

void PeerLink::dropWaiting(Socket* socket) {
    const auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.socket == socket; });
    if (it == waiting_.end()) return;
    Waiting gone = std::move(*it);
    waiting_.erase(it);
    gone.socket->disconnect(this);
    gone.socket->close();
    gone.socket->deleteLater();  // its own handler may be running
}

void PeerLink::dropAllWaiting() {
    while (!waiting_.empty()) dropWaiting(waiting_.front().socket);
}

void PeerLink::wsS_DataArrival() {
    const QList<QString> pieces = wsS->takeFrames();
    if (connectingOut()) {
        wsS->close();
        listen();
        emit connectionLost();
        return;
    }
    const quint64 connection = closesS_;
    for (const QString& piece : pieces) {
        if (closesS_ != connection) break;  // the connection was dropped by an earlier piece
        emit pieceArrived(piece);
    }
}

void PeerLink::wsC_DataArrival() {
    const QList<QString> pieces = wsC->takeFrames();
    if (peerAttachedIn()) {
        wsC->close();
        emit connectionLost();
        return;
    }
    if (awaitingJoin_) {
        if (pieces.isEmpty()) return;
        // The relay's empty frame: the other player is there (the frame itself is skipped below
        // like every empty one).
        awaitingJoin_ = false;
        const quint64 connection = closesC_;
        emit outgoingConnected();
        if (closesC_ != connection) return;
    }
    const quint64 connection = closesC_;
    for (const QString& piece : pieces) {
        if (closesC_ != connection) break;
        emit pieceArrived(piece);
    }
}

void PeerLink::wsC_Connected() {
    if (peerAttachedIn()) {  // a peer connected in meanwhile: ours loses
        wsC->close();
        emit connectionLost();
        return;
    }
    if (!relayToken_.isEmpty()) {
        wsC->sendMessage(std::exchange(relayToken_, {}));
        awaitingJoin_ = true;
        return;
    }
    emit outgoingConnected();
}

void PeerLink::wsM_DataArrival() {
    for (const QString& piece : wsM->takeFrames()) emit serverPieceArrived(piece);
}

// The stranger who connected has had its time: in an idle lobby its connection closes and the
// port listens again. Nothing else of the lobby changes.
void PeerLink::idleIncoming_Timer() {
    tmrIdleIncoming.setEnabled(false);
    if (wsS->state() == net::Connected) emit incomingIdle();
}

void PeerLink::dropIncoming() {
    wsS->close();
    listen();
}

// Runs in the quantum after a socket's state changed, and goes on while the states change. Only
// a change into 8 (the other end closed) or 9 (error) counts, so a broken socket is handled once.
void PeerLink::tmrState_Timer() {
    const Seen before = seen_;
    if (wsS->state() != before.S && isBroken(wsS->state())) {
        emit peerClosed();
        wsS->close();
        listen();
        emit connectionLost();
    }
    if (wsC->state() != before.C && isBroken(wsC->state())) {
        emit peerClosed();
        wsC->close();
        emit connectionLost();
    }
    if (wsM->state() != before.M && isBroken(wsM->state())) {
        emit masterBroken();
        wsM->close();
        emit connectionLost();
    }
    seen_ = {wsS->state(), wsC->state(), wsM->state()};
    if (!std::exchange(watched_, true) || seen_.S != before.S || seen_.C != before.C || seen_.M != before.M) {
        emit statesSeen();
        return;  // and looks once more in the next quantum
    }
    tmrState.setEnabled(false);  // nothing changed: rests until a socket's state changes
}

}  // namespace zorvan
