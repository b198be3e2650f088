#include "master/Relay.h"

#include "net/MasterMessages.h"

#include <QRandomGenerator>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvan::master {
namespace {

constexpr char kMarker = char(0xF0);
// The most a connection may send before its token's marker: the token and some slack.
constexpr int kGreetingMax = 64;
// Bytes moved per read: at most this much of a match waits here when the other side is slow.
constexpr qsizetype kChunk = 16 * 1024;
constexpr int kEventsPerTurn = 1024;
constexpr int kListenBacklog = 1024;
// The allowance of one way of a match holds at most this part of a second's worth: a match
// cannot save up for a burst much larger than its rate.
constexpr qint64 kBurstDivisor = 8;
// How often a paused reading is looked at again, and how much allowance it must have regained.
constexpr int kThrottleLookMs = 10;
constexpr qint64 kResumeAt = 512;
constexpr int kSweepMs = 250;

// 128 bits from the system's generator, as lowercase hex: nobody guesses a pairing's token.
QString newToken() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString token;
    for (quint32 w : words) token += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return token;
}

}  // namespace

struct Relay::Side {
    int fd = -1;
    QHostAddress address;
    qint64 openedAt = 0;
    Match* match = nullptr;  // once its token was read
    Side* other = nullptr;   // once joined
    bool reading = true;
    bool writing = false;    // watched for room to write: the other side's bytes wait in `held`
    bool closed = false;
    bool throttled = false;
    // Bytes read from this side that the other side's kernel has not taken yet.
    QByteArray held;
    qsizetype heldSent = 0;
    // What this side may still send now (bytes), and when that was last worked out.
    double allowance = 0;
    qint64 allowanceAt = 0;
};

struct Relay::Match {
    QString token;
    QString nicks[2];  // inviter, invitee
    QString keys[2];
    qint64 issuedAt = 0;
    qint64 lastActivity = 0;
    Side* first = nullptr;
    Side* second = nullptr;
    bool ended = false;
};

Relay::Relay(const RelayLimits& limits, Log log, QObject* parent)
    : QObject(parent),
      limits_(limits),
      log_(std::move(log)),
      refusals_(log_, limits.refusalLinesPerSecond),
      acceptor_(QStringLiteral("relay"), log_, [this](int fd) { welcome(fd); }) {
    clock_.start();
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ >= 0) {
        ready_ = std::make_unique<QSocketNotifier>(epoll_, QSocketNotifier::Read);
        connect(ready_.get(), &QSocketNotifier::activated, this, &Relay::dispatch);
    }
    sweeper_.setInterval(kSweepMs);
    connect(&sweeper_, &QTimer::timeout, this, &Relay::sweep);
    throttle_.setInterval(kThrottleLookMs);
    connect(&throttle_, &QTimer::timeout, this, &Relay::resumeThrottled);
}

Relay::~Relay() {
    stop();
    ready_.reset();
    if (epoll_ >= 0) ::close(epoll_);
}

bool Relay::start(const QHostAddress& address, quint16 port) {
    if (epoll_ < 0) return false;
    listener_.setListenBacklogSize(kListenBacklog);
    if (!listener_.listen(address, port)) return false;
    // QTcpServer only opens the socket; the acceptor takes the connections.
    listener_.pauseAccepting();
    acceptor_.watch(int(listener_.socketDescriptor()));
    sweeper_.start();
    return true;
}

void Relay::stop() {
    acceptor_.stop();
    listener_.close();
    sweeper_.stop();
    throttle_.stop();
    for (Match* m : std::vector<Match*>(matches_)) endMatch(m, {});
    for (Side* s : std::vector<Side*>(greeting_)) closeSide(s);
    bury();
}

// ---- Pairings -----------------------------------------------------------------------------------

QString Relay::issue(const QString& inviter, const QString& invitee) {
    const QString keys[2] = {nickKey(inviter), nickKey(invitee)};
    if (keys[0] == keys[1] || byPlayer_.contains(keys[0]) || byPlayer_.contains(keys[1])) return {};
    if (int(matches_.size()) >= limits_.maxPairs) {
        log_(QStringLiteral("relay full (%1 matches): no pairing of %2 with %3").arg(matches()).arg(inviter, invitee));
        return {};
    }
    auto* m = new Match;
    m->token = newToken();
    m->nicks[0] = inviter;
    m->nicks[1] = invitee;
    m->keys[0] = keys[0];
    m->keys[1] = keys[1];
    m->issuedAt = now();
    matches_.push_back(m);
    byToken_.insert(m->token, m);
    byPlayer_.insert(keys[0], m);
    byPlayer_.insert(keys[1], m);
    log_(QStringLiteral("pairing %1 with %2 through the relay (%3 matches)").arg(inviter, invitee).arg(matches()));
    return m->token;
}

// ---- Connections --------------------------------------------------------------------------------

void Relay::welcome(int fd) {
    const QHostAddress address = peerAddress(fd);
    if (address.isNull()) {
        ::close(fd);
        return;
    }
    // A match needs two connections; strangers cannot crowd out the players.
    if (connections_ >= 2 * limits_.maxPairs) {
        ::close(fd);
        refused(address, QStringLiteral("relay full"));
        return;
    }
    int& count = perAddress_[address];
    if (count >= limits_.maxPerAddress) {
        ::close(fd);
        refused(address, QStringLiteral("too many relay connections from this address"));
        return;
    }
    ++count;
    ++connections_;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto* s = new Side;
    s->fd = fd;
    s->address = address;
    s->openedAt = now();
    greeting_.push_back(s);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = s;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e);
}

void Relay::watch(Side* s) {
    epoll_event e{};
    e.events = (s->reading ? EPOLLIN : 0u) | (s->writing ? EPOLLOUT : 0u);
    // A player waiting for the other is not read, but its leaving is noticed.
    if (!s->other && s->match) e.events |= EPOLLRDHUP;
    e.data.ptr = s;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, s->fd, &e);
}

void Relay::dispatch() {
    epoll_event events[kEventsPerTurn];
    const int n = ::epoll_wait(epoll_, events, kEventsPerTurn, 0);
    for (int i = 0; i < n; ++i) {
        // Sides closed earlier in this turn stay allocated until bury().
        auto* s = static_cast<Side*>(events[i].data.ptr);
        if (s->closed) continue;
        const quint32 ev = events[i].events;
        if (!s->match) {
            readToken(s);
        } else if (!s->other) {
            // Waiting for the other player: anything but a hang-up waits unread.
            if (ev & (EPOLLRDHUP | EPOLLHUP | EPOLLERR))
                endMatch(s->match, QStringLiteral("%1 left before the other came").arg(s->match->nicks[s == s->match->first ? 0 : 1]));
        } else {
            if ((ev & EPOLLOUT) && s->writing) drain(s);
            if (!s->closed && (ev & (EPOLLIN | EPOLLHUP | EPOLLERR))) forward(s);
        }
    }
    bury();
}

// The first bytes are the token and its marker. They are peeked first, so nothing past the
// marker is taken off the connection before the other side is there to receive it.
void Relay::readToken(Side* s) {
    char buffer[kGreetingMax];
    const ssize_t n = ::recv(s->fd, buffer, sizeof buffer, MSG_PEEK);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
        closeSide(s);
        return;
    }
    const void* marker = std::memchr(buffer, kMarker, size_t(n));
    if (!marker) {
        if (n == kGreetingMax) {
            refused(s->address, QStringLiteral("no relay token"));
            closeSide(s);
        }
        return;  // the rest of the token is on its way
    }
    const qsizetype length = static_cast<const char*>(marker) - buffer;
    [[maybe_unused]] const ssize_t taken = ::recv(s->fd, buffer, size_t(length + 1), 0);
    const QString token = QString::fromLatin1(buffer, length);
    Match* m = net::master::isToken(token) ? byToken_.value(token) : nullptr;
    if (!m) {
        refused(s->address, QStringLiteral("unknown or used relay token"));
        closeSide(s);
        return;
    }
    greeting_.erase(std::find(greeting_.begin(), greeting_.end(), s));
    s->match = m;
    if (!m->first) {
        m->first = s;
        s->reading = false;
        watch(s);
        return;
    }
    join(m, s);
}

void Relay::join(Match* m, Side* second) {
    byToken_.remove(m->token);  // used: a third connection with it is refused
    m->second = second;
    m->first->other = second;
    second->other = m->first;
    m->lastActivity = now();
    for (Side* s : {m->first, second}) {
        s->reading = true;
        s->allowance = double(std::max<qint64>(limits_.bytesPerSecond / kBurstDivisor, 1));
        s->allowanceAt = now();
        // One byte on a fresh connection: the kernel takes it.
        ::send(s->fd, &kMarker, 1, MSG_NOSIGNAL);
        watch(s);
    }
    log_(QStringLiteral("relaying %1 and %2 (%3 matches)").arg(m->nicks[0], m->nicks[1]).arg(matches()));
}

void Relay::refill(Side* s) {
    const qint64 t = now();
    const double cap = double(std::max<qint64>(limits_.bytesPerSecond / kBurstDivisor, 1));
    s->allowance = std::min(cap, s->allowance + double(limits_.bytesPerSecond) * double(t - s->allowanceAt) / 1000.0);
    s->allowanceAt = t;
}

// Moves what `from` sent on to its other side, within its allowance; stops reading it while the
// other side holds bytes back or the allowance is spent.
void Relay::forward(Side* from) {
    Side* to = from->other;
    if (!from->reading) return;
    refill(from);
    const qsizetype budget = std::min<qsizetype>(kChunk, qsizetype(from->allowance));
    if (budget <= 0) {
        from->reading = false;
        watch(from);
        if (!from->throttled) {
            from->throttled = true;
            throttled_.push_back(from);
            if (!throttle_.isActive()) throttle_.start();
        }
        return;
    }
    char buffer[kChunk];
    const ssize_t n = ::recv(from->fd, buffer, size_t(budget), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
        endMatch(from->match, {});
        return;
    }
    from->allowance -= double(n);
    from->match->lastActivity = now();
    const ssize_t sent = ::send(to->fd, buffer, size_t(n), MSG_NOSIGNAL);
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        endMatch(from->match, {});
        return;
    }
    const qsizetype took = std::max<qsizetype>(sent, 0);
    if (took < n) {
        // The other side is slow: the rest waits here, and this side is not read meanwhile.
        from->held = QByteArray(buffer + took, n - took);
        from->heldSent = 0;
        from->reading = false;
        to->writing = true;
        watch(from);
        watch(to);
    }
}

// Room to write on `to`: what its other side sent and the kernel could not take yet.
void Relay::drain(Side* to) {
    Side* from = to->other;
    const ssize_t n = ::send(to->fd, from->held.constData() + from->heldSent, size_t(from->held.size() - from->heldSent),
                             MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        endMatch(to->match, {});
        return;
    }
    if (n > 0) from->heldSent += n;
    if (from->heldSent < from->held.size()) return;
    from->held = QByteArray();
    from->heldSent = 0;
    to->writing = false;
    watch(to);
    if (!from->throttled) {
        from->reading = true;
        watch(from);
    }
}

void Relay::resumeThrottled() {
    std::vector<Side*> still;
    for (Side* s : throttled_) {
        if (s->closed) continue;
        refill(s);
        if (s->allowance < double(std::min(kResumeAt, std::max<qint64>(limits_.bytesPerSecond / kBurstDivisor, 1)))) {
            still.push_back(s);
            continue;
        }
        s->throttled = false;
        if (s->held.isEmpty()) {
            s->reading = true;
            watch(s);
        }
    }
    throttled_ = std::move(still);
    if (throttled_.empty()) throttle_.stop();
    bury();
}

// Tokens that were not used in time, connections that never presented one, idle matches.
void Relay::sweep() {
    const qint64 t = now();
    refusals_.tick(t);
    for (Match* m : std::vector<Match*>(matches_)) {
        if (!m->second && t - m->issuedAt >= limits_.tokenLifetimeMs)
            endMatch(m, QStringLiteral("token expired"));
        else if (m->second && t - m->lastActivity >= limits_.idleMs)
            endMatch(m, QStringLiteral("idle for %1 s").arg(limits_.idleMs / 1000));
    }
    for (Side* s : std::vector<Side*>(greeting_))
        if (t - s->openedAt >= limits_.tokenLifetimeMs) {
            refused(s->address, QStringLiteral("no relay token in time"));
            closeSide(s);
        }
    bury();
}

// ---- Endings ------------------------------------------------------------------------------------

void Relay::endMatch(Match* m, const QString& why) {
    if (m->ended) return;
    m->ended = true;
    byToken_.remove(m->token);
    for (const QString& key : m->keys)
        if (byPlayer_.value(key) == m) byPlayer_.remove(key);
    matches_.erase(std::find(matches_.begin(), matches_.end(), m));
    if (m->first) closeSide(m->first);
    if (m->second) closeSide(m->second);
    deadMatches_.push_back(m);
    const QString what = m->second ? QStringLiteral("relayed match of %1 and %2 ended").arg(m->nicks[0], m->nicks[1])
                                   : QStringLiteral("pairing of %1 with %2 given up").arg(m->nicks[0], m->nicks[1]);
    log_(QStringLiteral("%1%2 (%3 matches)").arg(what, why.isEmpty() ? QString() : QStringLiteral(": ") + why).arg(matches()));
}

void Relay::closeSide(Side* s) {
    if (s->closed) return;
    s->closed = true;
    ::close(s->fd);  // which also takes it out of the epoll set
    if (!s->match) greeting_.erase(std::find(greeting_.begin(), greeting_.end(), s));
    auto it = perAddress_.find(s->address);
    if (it != perAddress_.end() && --*it <= 0) perAddress_.erase(it);
    --connections_;
    dead_.push_back(s);
    acceptor_.retry();
}

void Relay::refused(const QHostAddress& address, const QString& reason) {
    if (refusals_.admit(address, now())) log_(QStringLiteral("relay refused %1: %2").arg(address.toString(), reason));
}

void Relay::bury() {
    for (Side* s : dead_) delete s;
    dead_.clear();
    for (Match* m : deadMatches_) delete m;
    deadMatches_.clear();
}

}  // namespace zorvan::master
