#include "master/MasterServer.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <thread>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvan::master {
namespace {

// Bytes read from one client per turn of the event loop: a client that floods cannot keep the
// others waiting; the rest is read at the next turn.
constexpr qsizetype kReadChunk = 16 * 1024;
constexpr int kReadsPerTurn = 4;
// Connections whose events are handled per turn of the event loop; the rest wait for the next.
constexpr int kEventsPerTurn = 1024;
// A newcomer's player list is handed to its connection in pieces of this size, each one only
// once the kernel took the previous one.
constexpr qsizetype kListChunk = 32 * 1024;
// An announcement to many players is sent by up to this many threads at once (one per core):
// one send per player is most of the cost of a log-in. Below kParallelFrom sends, starting the
// helpers costs more than it saves.
constexpr unsigned kSendThreads = 4;
constexpr std::size_t kParallelFrom = 256;
std::size_t sendThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, kSendThreads); }
// Connections the kernel may hold waiting for accept: a crowd logging in at once.
constexpr int kListenBacklog = 1024;
// Keep-alive: first probe after a minute of silence, then every 10 s, given up after 6.
constexpr int kKeepAliveIdleS = 60;
constexpr int kKeepAliveIntervalS = 10;
constexpr int kKeepAliveProbes = 6;

}  // namespace

struct MasterServer::Link {
    Link(int descriptor, Hall::Client* owner, std::size_t at) : fd(descriptor), client(owner), slot(at) {}
    ~Link() { ::close(fd); }  // which also takes it out of the epoll set
    qsizetype backlog() const { return unsent.size() - sent; }

    int fd;
    Hall::Client* client;
    std::size_t slot;
    bool writing = false;  // watched for room to write: only while the kernel cannot take more
    QByteArray unsent;
    qsizetype sent = 0;  // bytes at the front of `unsent` that the kernel has taken
};

MasterServer::Link* MasterServer::linkOf(Hall::Client* c) { return static_cast<Link*>(c->link); }

MasterServer::MasterServer(const Limits& limits, int version, Hall::Log log, QObject* parent)
    : QTcpServer(parent),
      hall_(limits, version, log),
      log_(log),
      sender_(sendThreads()),
      acceptor_(QStringLiteral("master server"), std::move(log), [this](int fd) { welcome(fd); }) {
    clock_.start();
    // Every client connection is watched through one epoll set, itself watched by one notifier:
    // a turn of the event loop costs the connections with something to say, not all of them.
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ >= 0) {
        ready_ = std::make_unique<QSocketNotifier>(epoll_, QSocketNotifier::Read);
        connect(ready_.get(), &QSocketNotifier::activated, this, &MasterServer::dispatch);
    }
    sweeper_.setInterval(int(std::clamp<qint64>(limits.logInTimeoutMs / 4, 1, 1000)));
    connect(&sweeper_, &QTimer::timeout, this, [this] {
        hall_.sweep(now());
        schedulePump();
        releaseFreedMemory();
    });
}

MasterServer::~MasterServer() {
    stop();
    ready_.reset();
    if (epoll_ >= 0) ::close(epoll_);
}

void MasterServer::dispatch() {
    epoll_event events[kEventsPerTurn];
    const int n = ::epoll_wait(epoll_, events, kEventsPerTurn, 0);
    for (int i = 0; i < n; ++i) {
        // Links are only deleted by the pump, never while their events are handled here.
        auto* link = static_cast<Link*>(events[i].data.ptr);
        if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) onReadable(link->client);
        if ((events[i].events & EPOLLOUT) && link->writing) onWritable(link->client);
    }
    schedulePump();
}

void MasterServer::watchWrites(Link* link, bool on) {
    if (link->writing == on) return;
    link->writing = on;
    epoll_event e{};
    e.events = EPOLLIN | (on ? EPOLLOUT : 0u);
    e.data.ptr = link;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, link->fd, &e);
}

void MasterServer::shareThrough(const RedisSettings& settings) {
    shared_ = std::make_unique<RedisHall>(settings, hall_, log_, [this] { schedulePump(); });
    hall_.attach(shared_.get());
}

bool MasterServer::start(const QHostAddress& address, quint16 port) {
    setListenBacklogSize(kListenBacklog);
    if (!listen(address, port)) return false;
    if (shared_) shared_->start();
    // QTcpServer only opens the socket; the acceptor takes the connections.
    pauseAccepting();
    acceptor_.watch(int(socketDescriptor()));
    sweeper_.start();
    return true;
}

void MasterServer::stop() {
    stopped_ = true;
    acceptor_.stop();
    close();
    sweeper_.stop();
    // Every connection closes at once; nobody is told of anybody leaving.
    for (Hall::Client*& c : linked_) {
        if (!c) continue;
        delete linkOf(c);
        c->link = nullptr;
        c = nullptr;
    }
    linked_.clear();
    freeSlots_.clear();
}

void MasterServer::welcome(int fd) {
    const QHostAddress address = peerAddress(fd);
    Hall::Client* c = address.isNull() || epoll_ < 0 ? nullptr : hall_.open(address, now());
    if (!c) {
        ::close(fd);
        return;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A player whose computer vanished without closing (power cut, cable pulled) is found by the
    // kernel's keep-alive probes and leaves like any other ("Connection timed out").
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleS, sizeof kKeepAliveIdleS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalS, sizeof kKeepAliveIntervalS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
    const int sendBuffer = hall_.limits().kernelSendBuffer;
    if (sendBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);

    std::size_t slot = linked_.size();
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        linked_[slot] = c;
    } else {
        linked_.push_back(c);
    }
    auto* link = new Link(fd, c, slot);
    c->link = link;
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = link;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);
    schedulePump();
}

void MasterServer::onReadable(Hall::Client* c) {
    char buffer[kReadChunk];
    for (int turn = 0; turn < kReadsPerTurn && c->ending == Hall::Ending::None; ++turn) {
        const ssize_t n = ::recv(linkOf(c)->fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            hall_.leave(c, n == 0 ? QStringLiteral("closed") : QString::fromLocal8Bit(strerror(errno)));
            break;
        }
        if (n < 0) break;
        hall_.receive(c, buffer, n, now());
        if (n < kReadChunk) break;
    }
    schedulePump();
}

bool MasterServer::write(Link* link, const QByteArray& bytes) {
    if (bytes.isEmpty()) return true;
    if (link->backlog() > 0) {
        link->unsent.append(bytes);
        return true;
    }
    const ssize_t n = ::send(link->fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    return keepRest(link, bytes, n, errno);
}

bool MasterServer::keepRest(Link* link, const QByteArray& bytes, ssize_t n, int error) {
    if (n < 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
        errno = error;
        return false;
    }
    const qsizetype taken = std::max<qsizetype>(n, 0);
    if (taken == bytes.size()) return true;
    link->unsent = bytes.sliced(taken);
    link->sent = 0;
    watchWrites(link, true);
    return true;
}

void MasterServer::onWritable(Hall::Client* c) {
    Link* link = linkOf(c);
    const ssize_t n = ::send(link->fd, link->unsent.constData() + link->sent, size_t(link->backlog()), MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        hall_.leave(c, QString::fromLocal8Bit(strerror(errno)));
    } else if (n > 0) {
        link->sent += n;
        if (link->backlog() == 0) {
            link->unsent.clear();
            link->sent = 0;
            watchWrites(link, false);
            flush(c);  // the next piece of a newcomer's list
        }
    }
    schedulePump();
}

void MasterServer::flush(Hall::Client* c) {
    if (c->ending == Hall::Ending::Now) return;
    Link* link = linkOf(c);
    bool ok = write(link, c->outbox);
    c->outbox.clear();
    while (ok && c->listCursor != 0 && c->ending == Hall::Ending::None && link->backlog() == 0) {
        hall_.fillList(c, kListChunk);
        ok = write(link, c->outbox);
        c->outbox.clear();
    }
    if (!ok) hall_.leave(c, QString::fromLocal8Bit(strerror(errno)));
    else if (c->ending == Hall::Ending::None && link->backlog() > hall_.limits().maxBacklog)
        hall_.leave(c, QStringLiteral("stopped reading"));
}

void MasterServer::closeLink(Hall::Client* c) {
    Link* link = linkOf(c);
    if (!link) return;
    // A refusal's last frame is in the kernel (the client's own frames were all read), so a
    // plain close delivers it before the end of the stream.
    linked_[link->slot] = nullptr;
    freeSlots_.push_back(link->slot);
    delete link;
    c->link = nullptr;
    acceptor_.retry();
}

void MasterServer::releaseFreedMemory() {
#ifdef __GLIBC__
    // A crowd logging in leaves the heap full of small freed blocks (the announcements that
    // waited in outboxes); give the free pages back once things are calm again.
    if (hall_.connections() != lastConnections_) {
        lastConnections_ = hall_.connections();
        calm_ = 0;
    } else if (++calm_ == 2) {
        malloc_trim(0);
    }
#endif
}

void MasterServer::schedulePump() {
    if (pumpScheduled_) return;
    pumpScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pumpScheduled_ = false;
            pump();
        },
        Qt::QueuedConnection);
}

void MasterServer::sendInParallel(const std::vector<Hall::Client*>& queued) {
    if (queued.size() < kParallelFrom || sender_.threads() < 2) return;
    jobs_.clear();
    jobClients_.clear();
    for (Hall::Client* c : queued) {
        if (c->ending == Hall::Ending::Now || c->outbox.isEmpty() || linkOf(c)->backlog() != 0) continue;
        jobs_.push_back({linkOf(c)->fd, c->outbox.constData(), std::size_t(c->outbox.size())});
        jobClients_.push_back(c);
    }
    if (jobs_.size() < kParallelFrom) return;
    sender_.send(jobs_);
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
        Hall::Client* c = jobClients_[i];
        const ParallelSender::Job& j = jobs_[i];
        if (!keepRest(linkOf(c), c->outbox, j.sent, j.error)) hall_.leave(c, QString::fromLocal8Bit(strerror(j.error)));
        c->outbox.clear();
    }
}

void MasterServer::pump() {
    if (pumping_ || stopped_) return;
    pumping_ = true;
    for (;;) {
        const std::vector<Hall::Client*> queued = hall_.takeQueued();
        sendInParallel(queued);
        for (Hall::Client* c : queued) flush(c);
        if (!queued.empty()) continue;
        const std::vector<Hall::Client*> ended = hall_.takeEnded();
        if (ended.empty()) break;
        for (Hall::Client* c : ended) {
            closeLink(c);
            hall_.release(c);
        }
    }
    pumping_ = false;
}

}  // namespace zorvan::master
