/*
 * Tells a client whether its port can be reached from outside. Each connection sends one line
 * naming a port; the service tries to connect back to the client's address on that port and
 * answers open, closed or busy. Connections come from the Acceptor, capped in total and per
 * address, and each socket's destruction gives its counts back and lets the acceptor resume.
 * Checks are kept per address in checks_: while one runs, later askers wait on it, and a finished
 * one is reused for intervalMs until prune drops it.
 */
#include "master/DiscoveryService.h"

#include <QTcpSocket>

#include <algorithm>
#include <unistd.h>

namespace zorvan::master {
namespace {

using net::discovery::PortState;

QHostAddress plainAddress(const QHostAddress& a) {
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : a;
}

// Marks a request socket whose question has been read: its request timer no longer applies.
constexpr char kAsked[] = "zorvanAsked";

QString stateText(PortState s) {
    return s == PortState::Open ? QStringLiteral("open") : s == PortState::Closed ? QStringLiteral("closed")
                                                                                 : QStringLiteral("busy");
}

}  // namespace

DiscoveryService::DiscoveryService(const DiscoveryLimits& limits, Log log, QObject* parent)
    : QObject(parent),
      limits_(limits),
      log_(log),
      acceptor_(QStringLiteral("discovery service"), std::move(log), [this](int fd) { welcome(fd); }) {
    clock_.start();
    // A zero or negative interval still gives a working timer of 1 ms; anything over a minute is
    // cut to 60000 ms.
    pruner_.setInterval(int(std::clamp<qint64>(limits_.intervalMs, 1, 60000)));
    connect(&pruner_, &QTimer::timeout, this, &DiscoveryService::prune);
}

DiscoveryService::~DiscoveryService() { stop(); }

bool DiscoveryService::start(const QHostAddress& address, quint16 port) {
    if (!server_.listen(address, port)) return false;
    // QTcpServer must not accept on its own: the Acceptor takes connections from the same
    // descriptor and throttles failures.
    server_.pauseAccepting();
    acceptor_.watch(int(server_.socketDescriptor()));
    pruner_.start();
    return true;
}

void DiscoveryService::stop() {
    acceptor_.stop();
    server_.close();
    pruner_.stop();
    for (Check& c : checks_) delete c.probe;
    checks_.clear();
    // Signals are cut before deleting, so the destroyed handler does not run; the counters are
    // reset by hand just below. The probes were deleted first, so only request sockets remain as
    // children here.
    for (QTcpSocket* s : findChildren<QTcpSocket*>()) {
        s->disconnect();
        s->abort();
        delete s;
    }
    connections_ = 0;
    perAddress_.clear();
}

void DiscoveryService::welcome(int fd) {
    auto* s = new QTcpSocket(this);
    // On failure the socket does not own the descriptor, so it is closed here.
    if (!s->setSocketDescriptor(fd)) {
        ::close(fd);
        delete s;
        return;
    }
    const QHostAddress address = plainAddress(s->peerAddress());
    if (connections_ >= limits_.maxConnections || perAddress_.value(address) >= limits_.maxPerAddress) {
        s->abort();
        delete s;
        return;
    }
    ++connections_;
    ++perAddress_[address];
    // The socket never holds more than one request's worth of unread bytes.
    s->setReadBufferSize(net::discovery::kMaxRequestBytes + 1);
    connect(s, &QObject::destroyed, this, [this, address] {
        --connections_;
        auto it = perAddress_.find(address);
        if (it != perAddress_.end() && --*it <= 0) perAddress_.erase(it);
        acceptor_.retry();
    });
    connect(s, &QIODevice::readyRead, this, [this, s, address] { onRequestData(s, address); });
    connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    // A client that has not sent its question within requestTimeoutMs is dropped. Once it has
    // asked, the socket stays open until the answer is written.
    QTimer::singleShot(limits_.requestTimeoutMs, s, [s] {
        if (!s->property(kAsked).toBool()) {
            s->abort();
            s->deleteLater();
        }
    });
    // Bytes may already be waiting before readyRead was connected.
    onRequestData(s, address);
}

void DiscoveryService::onRequestData(QTcpSocket* s, const QHostAddress& address) {
    if (s->property(kAsked).toBool()) {
        s->skip(s->bytesAvailable());  // one question per connection; the rest is not read
        return;
    }
    if (!s->canReadLine()) {
        if (s->bytesAvailable() >= net::discovery::kMaxRequestBytes) {
            s->abort();
            s->deleteLater();
        }
        return;
    }
    // Reads at most one byte past the limit; a line without its newline was too long and is
    // refused.
    const QByteArray line = s->readLine(net::discovery::kMaxRequestBytes + 1);
    const auto port = line.endsWith('\n') ? net::discovery::readCheckRequest(QByteArrayView(line).chopped(1))
                                          : std::nullopt;
    if (!port) {
        s->abort();
        s->deleteLater();
        return;
    }
    s->setProperty(kAsked, true);
    ask(s, address, *port);
}

void DiscoveryService::ask(QTcpSocket* s, const QHostAddress& address, quint16 port) {
    const qint64 now = clock_.elapsed();
    auto it = checks_.find(address);
    // An unfinished check stays in use even after its interval, so one address never has two
    // probes at once. A different port gets Busy; the same port gets the cached result or waits
    // for it.
    if (it != checks_.end() && (now - it->startedAt < limits_.intervalMs || !it->open)) {
        if (it->port != port) answer(s, address, PortState::Busy);
        else if (it->open) answer(s, address, *it->open ? PortState::Open : PortState::Closed);
        else it->waiting.append(s);
        return;
    }
    Check& check = checks_[address];
    check = Check{now, port, std::nullopt, new QTcpSocket(this), {s}};
    QTcpSocket* probe = check.probe;
    connect(probe, &QAbstractSocket::connected, this, [this, address, probe] { finish(address, probe, true); });
    connect(probe, &QAbstractSocket::errorOccurred, this, [this, address, probe] { finish(address, probe, false); });
    QTimer::singleShot(limits_.checkTimeoutMs, probe, [this, address, probe] { finish(address, probe, false); });
    probe->connectToHost(address, port);
}

void DiscoveryService::finish(const QHostAddress& address, QTcpSocket* probe, bool open) {
    probe->disconnect(this);
    probe->abort();  // nothing is sent: the connection itself was the whole test
    probe->deleteLater();
    auto it = checks_.find(address);
    // A late timeout or error from a probe that was replaced or already finished finds no match
    // and does nothing.
    if (it == checks_.end() || it->probe != probe) return;
    it->probe = nullptr;
    it->open = open;
    log_(QStringLiteral("checked %1 port %2: %3").arg(address.toString()).arg(it->port).arg(stateText(open ? PortState::Open : PortState::Closed)));
    // Waiting sockets may have been deleted meanwhile; QPointer skips them.
    const QList<QPointer<QTcpSocket>> waiting = std::exchange(it->waiting, {});
    for (const QPointer<QTcpSocket>& s : waiting)
        if (s) answer(s, address, open ? PortState::Open : PortState::Closed);
}

void DiscoveryService::answer(QTcpSocket* s, const QHostAddress& address, PortState state) {
    s->write(net::discovery::buildCheckAnswer(address.toString(), state));
    s->disconnectFromHost();
}

void DiscoveryService::prune() {
    const qint64 now = clock_.elapsed();
    for (auto it = checks_.begin(); it != checks_.end();) {
        if (it->open && now - it->startedAt >= limits_.intervalMs) it = checks_.erase(it);
        else ++it;
    }
}

}  // namespace zorvan::master
