#pragma once
#include "net/FrameBuffer.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <QString>

#include <vector>

class QSocketNotifier;
class QTcpSocket;

namespace zorvan::net {

class ProgramTurn;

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

// One socket of a program (the lobby's wsS, wsC, wsM; the Bot's link), keeping the classic states
// 0 to 9. States 8 and 9 are latched until close(), so a watchdog sees them change exactly once.
// Received bytes are split into frames at the marker; text is Windows-1252 on the wire.
//
// QTcpServer listens and QTcpSocket resolves and connects; once a connection is established this
// object owns its descriptor and reads and writes it directly, from a read notifier that stays
// enabled: a position's round trip then costs a few system calls, not a round of buffering and
// notifier switching in the event loop.
class Socket : public QObject {
    Q_OBJECT
public:
    // A peer that stops reading cannot make us hold its backlog without end: past this many
    // unsent bytes the link counts as broken (state 9), as a frame without end does.
    static constexpr qsizetype kMaxUnsent = 16 * 1024 * 1024;

    explicit Socket(QObject* parent = nullptr);
    ~Socket() override;

    int state() const { return state_; }

    // Peer sockets disable Nagle's algorithm: every mouse move is a message.
    void setLowDelay(bool on) { lowDelay_ = on; }
    // Whether the connected socket really has TCP_NODELAY set.
    bool lowDelayActive() const;

    // Listens on the given address and port (state 2, or 9 when the port cannot be bound).
    void listen(const QHostAddress& address, quint16 port);
    // Starts connecting (state 4 then 6, then 7 and connected(), or 9), from the given local
    // address when one is given.
    void connectToHost(const QString& host, quint16 port, const QHostAddress& from = {});
    // Takes the connection request announced by connectionRequest() (state 7). The listening
    // stops: call after close(), as the lobby does. Without a waiting request, nothing happens.
    void accept();
    // Refuses the request announced by connectionRequest(): only that connection closes, and
    // the listening goes on.
    void refuse();
    // Takes the request announced by connectionRequest() into another socket (state 7 there);
    // this one goes on listening. Without a waiting request, nothing happens.
    void acceptInto(Socket& into);
    // Takes over the established connection of another socket, with whatever it holds unread
    // and unsent; this socket's own listening or connection ends first, and `from` is left
    // closed without its connection ending.
    void adopt(Socket& from);
    // Back to state 0: drops the connection, the listening, a waiting request and unread frames.
    void close();

    // Sends one message followed by the frame marker. Nothing is sent unless connected.
    void sendMessage(const QString& text);
    // Sends raw bytes as they are (tests and the master link use it for exact bytes).
    void sendBytes(const QByteArray& bytes);

    // Complete frames received and not yet taken, decoded from Windows-1252, in order.
    QList<QString> takeFrames();

    // Why the last listen or connection attempt failed, in the system's words; empty when it did not.
    QString errorString() const { return error_; }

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
    class Listener;
    friend class ProgramTurn;

    // What is already waiting in the kernel, read as the read notifier would on the next turn of
    // the event loop (the program's turn does it before a paint).
    void readWaiting();

    void setState(int state);
    void onIncoming(qintptr descriptor);
    void watchConnecting(QTcpSocket* socket);
    void takeOver(int descriptor);
    void finishConnecting(QTcpSocket* socket, quint64 link);
    void onReadable();
    // Sends what the kernel takes now without waiting; answers how much, or -1 when the link
    // was lost (already reported).
    qsizetype sendNow(const QByteArray& bytes);
    void onWritable();
    void deliver(const QByteArray& bytes);
    // Splits arrived bytes into frames, decoded into frames_.
    void takeIn(QByteArrayView bytes);
    void linkLost(int state);
    void dropConnection();

    int state_ = Closed;
    QString error_;
    bool lowDelay_ = false;
    Listener* server_ = nullptr;
    int pending_ = -1;                   // a request waiting for accept(): its descriptor
    QPointer<QTcpSocket> connecting_;    // an outgoing connection until it is established
    // The established connection: its descriptor, read and written directly, and owned here.
    int fd_ = -1;
    quint64 link_ = 0;                   // counts connections made and dropped
    QSocketNotifier* readable_ = nullptr;
    QSocketNotifier* writable_ = nullptr;
    QByteArray unsent_;                  // what the kernel could not take yet, in order, at most kMaxUnsent
    std::vector<char> inbox_;            // kept between reads: no allocation per arrival
    FrameBuffer buffer_;
    QList<QString> frames_;  // decoded on arrival
    ProgramTurn* turn_ = nullptr;        // the turn this socket joined when it was made
};

// Call before the application object is made. Chooses Qt's own event dispatcher instead of the
// one over glib's main loop, unless the environment already chose (QT_NO_GLIB set, even empty):
// a turn of glib's loop costs more, and a position's reply waits for one turn on each side.
// Programs started from this one inherit the choice. Without glib's loop, Qt Multimedia's
// GStreamer backend reads its message bus every 250 ms instead of as messages come.
void chooseEventDispatcher();

}  // namespace zorvan::net
