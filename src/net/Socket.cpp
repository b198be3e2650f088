#include "net/Socket.h"

#include "shared/Cp1252.h"
#include "net/ProgramTurn.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvan::net {
namespace {

// A turn of the event loop reads at most this much (one read), so the frames handled per
// arrival are bounded: a peer that floods the link cannot keep the program from its clock and
// its window. What is left waits in the kernel for the next turn, in order; the kernel's window
// then slows the sender down. 8 KiB are some 800 positions, a few milliseconds of work.
constexpr qsizetype kReadPerTurn = 8 * 1024;

void discard(QTcpSocket* socket) {
    if (!socket) return;
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}

void closeDescriptor(int fd) {
    if (fd >= 0) ::close(fd);
}

void stopNotifier(QSocketNotifier*& notifier) {
    if (!notifier) return;
    // Later, not now: the notifier may be the one whose signal is running.
    notifier->setEnabled(false);
    notifier->disconnect();
    notifier->deleteLater();
    notifier = nullptr;
}

bool latched(int state) { return state == Closing || state == Error; }

// errno after a failed read or write: the peer went away (8) or the link broke (9).
int lostState(int error) { return error == ECONNRESET || error == EPIPE ? Closing : Error; }

QString addressOf(int fd, bool peer) {
    sockaddr_storage at{};
    socklen_t size = sizeof at;
    auto* a = reinterpret_cast<sockaddr*>(&at);
    if ((peer ? ::getpeername(fd, a, &size) : ::getsockname(fd, a, &size)) != 0) return {};
    return QHostAddress(a).toString();
}

}  // namespace

// The listening socket hands each incoming connection over as a bare descriptor: a request
// that is refused is simply closed, one that is accepted becomes ours without a QTcpSocket.
class Socket::Listener : public QTcpServer {
public:
    explicit Listener(Socket* owner) : QTcpServer(owner), owner_(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override { owner_->onIncoming(descriptor); }

private:
    Socket* owner_;
};

Socket::Socket(QObject* parent) : QObject(parent), inbox_(std::size_t(kReadPerTurn)), turn_(ProgramTurn::current()) {
    if (turn_) turn_->join(this);
}

Socket::~Socket() {
    if (turn_) turn_->leave(this);
    discard(connecting_);
    closeDescriptor(pending_);
    delete readable_;
    delete writable_;
    closeDescriptor(fd_);
}

void Socket::setState(int state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged(state);
}

bool Socket::lowDelayActive() const {
    if (fd_ < 0) return false;
    int on = 0;
    socklen_t size = sizeof on;
    return ::getsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, &size) == 0 && on != 0;
}

void Socket::listen(const QHostAddress& address, quint16 port) {
    close();
    server_ = new Listener(this);
    const bool listening = server_->listen(address, port);
    error_ = listening ? QString() : server_->errorString();
    setState(listening ? Listening : Error);
}

void Socket::onIncoming(qintptr descriptor) {
    const int fd = static_cast<int>(descriptor);
    if (pending_ >= 0 || state_ != Listening) {  // one request at a time
        closeDescriptor(fd);
        return;
    }
    pending_ = fd;
    setState(ConnectionPending);
    setState(Listening);
    emit connectionRequest();
}

void Socket::connectToHost(const QString& host, quint16 port, const QHostAddress& from) {
    close();
    auto* socket = new QTcpSocket(this);
    connecting_ = socket;
    watchConnecting(socket);
    setState(ResolvingHost);
    // A local address that cannot be bound shows as the attempt's error (state 9).
    if (!from.isNull() && !socket->bind(from)) {
        error_ = socket->errorString();
        setState(Error);
        return;
    }
    socket->connectToHost(host, port);
}

void Socket::watchConnecting(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError e) {
        if (socket != connecting_ || latched(state_)) return;
        setState(e == QAbstractSocket::RemoteHostClosedError ? Closing : Error);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket != connecting_ || latched(state_)) return;
        setState(Closing);
    });
    connect(socket, &QTcpSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState s) {
        if (socket != connecting_ || latched(state_)) return;
        switch (s) {
        case QAbstractSocket::HostLookupState: setState(ResolvingHost); break;
        case QAbstractSocket::ConnectingState: setState(Connecting); break;
        case QAbstractSocket::ConnectedState: {
            // The descriptor becomes ours: a copy now, so messages go out at once; the
            // QTcpSocket is ended on the next turn, outside its own signal, after handing over
            // whatever it has read by then.
            const int fd = ::fcntl(int(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
            socket->disconnect(this);
            if (fd < 0) {
                discard(socket);
                connecting_ = nullptr;
                setState(Error);
                return;
            }
            takeOver(fd);
            QMetaObject::invokeMethod(
                this, [this, socket, link = link_] { finishConnecting(socket, link); }, Qt::QueuedConnection);
            setState(Connected);
            emit connected();
            break;
        }
        default: break;
        }
    });
}

void Socket::finishConnecting(QTcpSocket* socket, quint64 link) {
    if (socket != connecting_) return;  // close() ended it already
    const bool current = link == link_;  // not dropped meanwhile
    const QByteArray early = current ? socket->readAll() : QByteArray();
    discard(socket);  // closes the QTcpSocket's descriptor; ours stays open
    connecting_ = nullptr;
    if (!current) return;
    readable_->setEnabled(true);
    if (!early.isEmpty()) deliver(early);
}

void Socket::refuse() {
    closeDescriptor(pending_);
    pending_ = -1;
}

void Socket::accept() {
    if (pending_ < 0) return;
    const int fd = pending_;
    pending_ = -1;
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    takeOver(fd);
    readable_->setEnabled(true);
    setState(Connected);
}

void Socket::acceptInto(Socket& into) {
    if (pending_ < 0 || &into == this) return;
    const int fd = std::exchange(pending_, -1);
    into.close();
    into.takeOver(fd);
    into.readable_->setEnabled(true);
    into.setState(Connected);
}

void Socket::adopt(Socket& from) {
    if (&from == this || from.fd_ < 0 || from.connecting_) return;
    close();
    const int fd = std::exchange(from.fd_, -1);  // from's close() below leaves it open
    QByteArray unsent = std::exchange(from.unsent_, {});
    FrameBuffer buffer = std::exchange(from.buffer_, {});
    QList<QString> frames = std::exchange(from.frames_, {});
    from.close();
    takeOver(fd);
    unsent_ = std::move(unsent);
    buffer_ = std::move(buffer);
    frames_ = std::move(frames);
    readable_->setEnabled(true);
    if (!unsent_.isEmpty()) writable_->setEnabled(true);
    setState(Connected);
}

void Socket::takeOver(int descriptor) {
    fd_ = descriptor;
    ++link_;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK)) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    if (lowDelay_) {
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    readable_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    readable_->setEnabled(false);
    connect(readable_, &QSocketNotifier::activated, this, &Socket::onReadable);
    writable_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
    writable_->setEnabled(false);
    connect(writable_, &QSocketNotifier::activated, this, &Socket::onWritable);
}

void Socket::close() {
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    closeDescriptor(pending_);
    pending_ = -1;
    discard(connecting_);
    connecting_ = nullptr;
    dropConnection();
    frames_.clear();
    setState(Closed);
}

void Socket::onReadable() {
    if (fd_ < 0) return;
    const quint64 link = link_;
    const qsizetype had = frames_.size();
    qsizetype total = 0;
    int lost = 0;
    for (;;) {
        const ssize_t n = ::recv(fd_, inbox_.data(), inbox_.size(), MSG_DONTWAIT);
        if (n > 0) {
            // Read in place; each frame is decoded straight from the bytes read.
            takeIn(QByteArrayView(inbox_.data(), qsizetype(n)));
            if (buffer_.overflowed()) {
                // A frame without end: the peer is broken. The latched error makes the owner
                // reset; what this turn brought goes with the link.
                frames_.resize(had);
                linkLost(Error);
                return;
            }
            total = n;
        } else if (n == 0) {
            lost = Closing;  // the other end closed
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            lost = lostState(errno);
        }
        break;
    }
    if (total > 0) {
        const QPointer<Socket> alive(this);  // a quantum or a handler may end this socket, or even delete it
        // The program's turn: quanta that came due while the program was busy run before the
        // frames are handled.
        if (ProgramTurn* turn = ProgramTurn::current()) turn->beforeFrames();
        if (!alive || link != link_) return;
        emit dataArrival();
        if (!alive) return;
    }
    if (lost && link == link_) linkLost(lost);
}

void Socket::readWaiting() {
    if (fd_ < 0 || !readable_ || !readable_->isEnabled()) return;
    pollfd waiting{fd_, POLLIN, 0};
    if (::poll(&waiting, 1, 0) == 1 && (waiting.revents & (POLLIN | POLLHUP | POLLERR))) onReadable();
}

void Socket::takeIn(QByteArrayView bytes) {
    buffer_.append(bytes, [this](QByteArrayView frame) { frames_.append(cp1252::decode(frame)); });
}

void Socket::deliver(const QByteArray& bytes) {
    const qsizetype had = frames_.size();
    takeIn(bytes);
    if (buffer_.overflowed()) {
        frames_.resize(had);
        linkLost(Error);
        return;
    }
    emit dataArrival();
}

qsizetype Socket::sendNow(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.constData() + done, std::size_t(bytes.size() - done),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) done += n;
        else if (errno == EINTR) continue;
        else if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        else {
            linkLost(lostState(errno));
            return -1;
        }
    }
    return done;
}

void Socket::onWritable() {
    if (fd_ < 0) return;
    const qsizetype done = sendNow(unsent_);
    if (done < 0) return;
    unsent_.remove(0, done);
    if (unsent_.isEmpty()) writable_->setEnabled(false);
}

void Socket::linkLost(int state) {
    dropConnection();
    if (!latched(state_)) setState(state);
}

void Socket::dropConnection() {
    stopNotifier(readable_);
    stopNotifier(writable_);
    closeDescriptor(fd_);
    fd_ = -1;
    ++link_;
    unsent_.clear();
    buffer_.clear();
}

void Socket::sendMessage(const QString& text) {
    sendBytes(cp1252::encode(text, FrameBuffer::kMarker));
}

void Socket::sendBytes(const QByteArray& bytes) {
    if (fd_ < 0 || state_ != Connected || bytes.isEmpty()) return;
    if (!unsent_.isEmpty()) {  // behind what waits already
        if (unsent_.size() + bytes.size() > kMaxUnsent) {
            linkLost(Error);
            return;
        }
        unsent_.append(bytes);
        return;
    }
    // Out now, not on a later turn of the event loop: a position must not wait.
    const qsizetype done = sendNow(bytes);
    if (done < 0) return;
    if (done < bytes.size()) {
        if (bytes.size() - done > kMaxUnsent) {
            linkLost(Error);
            return;
        }
        unsent_ = bytes.mid(done);
        writable_->setEnabled(true);
    }
}

QList<QString> Socket::takeFrames() { return std::exchange(frames_, {}); }

QString Socket::localAddress() const {
    if (fd_ >= 0) return addressOf(fd_, false);
    return connecting_ ? connecting_->localAddress().toString() : QString();
}

QString Socket::peerAddress() const {
    if (fd_ >= 0) return addressOf(fd_, true);
    return connecting_ ? connecting_->peerAddress().toString() : QString();
}

void chooseEventDispatcher() {
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
}

}  // namespace zorvan::net
