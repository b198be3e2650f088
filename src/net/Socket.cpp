#include "net/Socket.h"

#include "shared/Cp1252.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace zorvan::net {
namespace {

void discard(QTcpSocket* socket) {
    if (!socket) return;
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}

}  // namespace

Socket::Socket(QObject* parent) : QObject(parent) {}

Socket::~Socket() {
    discard(socket_);
    discard(pending_);
}

void Socket::setState(int state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

bool Socket::lowDelayActive() const {
    return socket_ && socket_->socketOption(QAbstractSocket::LowDelayOption).toInt() != 0;
}

void Socket::listen(const QHostAddress& address, quint16 port) {
    close();
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (server_ && server_->hasPendingConnections()) {
            QTcpSocket* next = server_->nextPendingConnection();
            if (pending_ || state_ != Listening) {  // one request at a time
                discard(next);
                continue;
            }
            next->setParent(this);
            next->setReadBufferSize(FrameBuffer::kMaxPending);
            pending_ = next;
            setState(ConnectionPending);
            setState(Listening);
            emit connectionRequest();
        }
    });
    setState(server_->listen(address, port) ? Listening : Error);
}

void Socket::connectToHost(const QString& host, quint16 port) {
    close();
    auto* socket = new QTcpSocket(this);
    attach(socket);
    setState(ResolvingHost);
    socket->connectToHost(host, port);
}

void Socket::accept() {
    if (!pending_) return;
    QTcpSocket* socket = pending_;
    pending_ = nullptr;
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    socket->setReadBufferSize(0);
    attach(socket);
    setState(Connected);
    if (lowDelay_) socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Socket::onReadyRead, Qt::QueuedConnection);
}

void Socket::close() {
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    discard(socket_);
    discard(pending_);
    socket_ = nullptr;
    pending_ = nullptr;
    buffer_.clear();
    frames_.clear();
    setState(Closed);
}

void Socket::attach(QTcpSocket* socket) {
    socket_ = socket;
    connect(socket, &QTcpSocket::readyRead, this, &Socket::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &Socket::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &Socket::onError);
    connect(socket, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
        if (state_ == Closing || state_ == Error) return;  // latched until close()
        switch (s) {
        case QAbstractSocket::HostLookupState: setState(ResolvingHost); break;
        case QAbstractSocket::ConnectingState: setState(Connecting); break;
        case QAbstractSocket::ConnectedState:
            if (state_ != Connected) {
                if (lowDelay_) socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                setState(Connected);
                emit connected();
            }
            break;
        default: break;
        }
    });
}

void Socket::onReadyRead() {
    if (!socket_) return;
    const QList<QByteArray> frames = buffer_.append(socket_->readAll());
    if (buffer_.overflowed()) {
        // A frame without end: the peer is broken. The latched error makes the owner reset.
        dropConnection();
        setState(Error);
        return;
    }
    frames_.append(frames);
    emit dataArrival();
}

void Socket::onError() {
    if (!socket_ || state_ == Closing || state_ == Error) return;
    setState(socket_->error() == QAbstractSocket::RemoteHostClosedError ? Closing : Error);
}

void Socket::onDisconnected() {
    if (state_ == Closing || state_ == Error) return;
    setState(Closing);
}

void Socket::dropConnection() {
    discard(socket_);
    socket_ = nullptr;
    buffer_.clear();
}

void Socket::sendMessage(const QString& text) {
    QByteArray bytes = cp1252::encode(text);
    bytes.append(FrameBuffer::kMarker);
    sendBytes(bytes);
}

void Socket::sendBytes(const QByteArray& bytes) {
    if (!socket_ || state_ != Connected) return;
    socket_->write(bytes);
    // Out now, not on the next turn of the event loop: a position must not wait for it.
    socket_->flush();
}

QList<QString> Socket::takeFrames() {
    QList<QString> texts;
    texts.reserve(frames_.size());
    for (const QByteArray& f : frames_) texts.append(cp1252::decode(f));
    frames_.clear();
    return texts;
}

QString Socket::localAddress() const { return socket_ ? socket_->localAddress().toString() : QString(); }

QString Socket::peerAddress() const { return socket_ ? socket_->peerAddress().toString() : QString(); }

}  // namespace zorvan::net
