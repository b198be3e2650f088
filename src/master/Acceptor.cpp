#include "master/Acceptor.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace zorvan::master {
namespace {

// Connections taken per turn of the event loop: a crowd arriving at once does not keep the
// players already in waiting.
constexpr int kAcceptsPerTurn = 64;
// The pause after a failed accept: doubled with each failure in a row, up to the longest.
constexpr int kFirstPauseMs = 5;
constexpr int kLongestPauseMs = 1000;
constexpr qint64 kLogIntervalMs = 1000;

// Errors that belong to one connection that has already gone (Linux reports a waiting
// connection's network errors through accept): the next one may be fine.
bool oneConnectionOnly(int error) {
    switch (error) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case EOPNOTSUPP:
        return true;
    default:
        return false;
    }
}

}  // namespace

QHostAddress peerAddress(int fd) {
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&storage), &size) != 0) return {};
    QHostAddress a(reinterpret_cast<const sockaddr*>(&storage));
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : a;
}

Acceptor::Acceptor(QString name, Log log, Take take, QObject* parent)
    : QObject(parent), name_(std::move(name)), log_(std::move(log)), take_(std::move(take)) {
    clock_.start();
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, &Acceptor::acceptWaiting);
}

Acceptor::~Acceptor() = default;

void Acceptor::watch(int listening) {
    listening_ = listening;
    readable_ = std::make_unique<QSocketNotifier>(listening, QSocketNotifier::Read);
    connect(readable_.get(), &QSocketNotifier::activated, this, &Acceptor::acceptWaiting);
}

void Acceptor::stop() {
    pause_.stop();
    readable_.reset();
    listening_ = -1;
}

void Acceptor::retry() {
    if (pause_.isActive()) pause_.start(0);
}

void Acceptor::acceptWaiting() {
    if (listening_ < 0) return;
    for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
        const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            pauseMs_ = 0;
            take_(fd);
            if (listening_ < 0) return;  // stopped by whoever took it
            continue;
        }
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) break;
        if (oneConnectionOnly(error)) continue;
        failed(error);
        return;
    }
    readable_->setEnabled(true);
}

void Acceptor::failed(int error) {
    readable_->setEnabled(false);
    pauseMs_ = std::clamp(pauseMs_ * 2, kFirstPauseMs, kLongestPauseMs);
    pause_.start(pauseMs_);
    ++unlogged_;
    const qint64 now = clock_.elapsed();
    if (lastLine_ >= 0 && now - lastLine_ < kLogIntervalMs) return;
    log_(QStringLiteral("%1 cannot accept: %2 (%3 failed attempts since the last line; next in %4 ms)")
             .arg(name_, QString::fromLocal8Bit(std::strerror(error)))
             .arg(unlogged_)
             .arg(pauseMs_));
    lastLine_ = now;
    unlogged_ = 0;
}

}  // namespace zorvan::master
