#pragma once
#include "net/FrameBuffer.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace zorvan::net {

// The classic socket state numbers, shown in the lobby's state line and read by its watchdog.
enum SocketState : int {
    Closed = 0,
    Open = 1,
    Listening = 2,
    ConnectionPending = 3,
    ResolvingHost = 4,
    HostResolved = 5,
    Connecting = 6,
    Connected = 7,
    Closing = 8,  // the other end closed
    Error = 9,
};

// One socket of a program (the lobby's wsS, wsC, wsM; the Bot's link) over QTcpServer and
// QTcpSocket, keeping the classic states 0 to 9. States 8 and 9 are latched until close(), so a
// watchdog sees them change exactly once. Received bytes are split into frames at the marker;
// text is Windows-1252 on the wire.
class Socket : public QObject {
    Q_OBJECT
public:
    explicit Socket(QObject* parent = nullptr);
    ~Socket() override;

    int state() const { return state_; }

    // Peer sockets disable Nagle's algorithm: every mouse move is a message.
    void setLowDelay(bool on) { lowDelay_ = on; }
    // Whether the connected socket really has TCP_NODELAY set.
    bool lowDelayActive() const;

    // Listens on the given address and port (state 2, or 9 when the port cannot be bound).
    void listen(const QHostAddress& address, quint16 port);
    // Starts connecting (state 4 then 6, then 7 and connected(), or 9).
    void connectToHost(const QString& host, quint16 port);
    // Takes the connection request announced by connectionRequest() (state 7). The listening
    // stops: call after close(), as the lobby does. Without a waiting request, nothing happens.
    void accept();
    // Back to state 0: drops the connection, the listening, a waiting request and unread frames.
    void close();

    // Sends one message followed by the frame marker. Nothing is sent unless connected.
    void sendMessage(const QString& text);
    // Sends raw bytes as they are (tests and the master link use it for exact bytes).
    void sendBytes(const QByteArray& bytes);

    // Complete frames received and not yet taken, decoded from Windows-1252, in order.
    QList<QString> takeFrames();

    QString localAddress() const;
    QString peerAddress() const;

signals:
    // A peer asks to connect while listening; accept() takes it, close() refuses it.
    void connectionRequest();
    // An outgoing connection is established.
    void connected();
    // Bytes arrived (whether or not they complete a frame); takeFrames() has what they finished.
    void dataArrival();
    // The state number changed.
    void stateChanged(int state);

private:
    void setState(int state);
    void attach(QTcpSocket* socket);
    void onReadyRead();
    void onError();
    void onDisconnected();
    void dropConnection();

    int state_ = Closed;
    bool lowDelay_ = false;
    QTcpServer* server_ = nullptr;
    QPointer<QTcpSocket> socket_;
    QPointer<QTcpSocket> pending_;  // a request waiting for accept()
    FrameBuffer buffer_;
    QList<QByteArray> frames_;
};

}  // namespace zorvan::net
