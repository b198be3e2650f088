#pragma once
// A real zorvan-master on loopback, started with test limits, and raw test clients that speak to
// it byte by byte (blocking sockets with time limits, a chosen source address, a small receive
// buffer for a client that stops reading).
#include "shared/Cp1252.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <utility>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvan::testing {

inline constexpr char kMarker = char(0xF0);

class MasterProcess {
public:
    // `openFiles`: the server's open-file limit, soft and hard (0: as inherited).
    explicit MasterProcess(QStringList extra = {}, int openFiles = 0) {
        if (openFiles > 0)
            process_.setChildProcessModifier([openFiles] {
                const rlimit limit{rlim_t(openFiles), rlim_t(openFiles)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        // The log goes to a file: a pipe nobody reads while the test talks to the server would
        // fill up and stop the server at its next line.
        log_.open();
        process_.setStandardOutputFile(log_.fileName());
        process_.setProgram(QStringLiteral(ZORVAN_MASTER_BINARY));
        process_.setArguments(QStringList{QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                          QStringLiteral("0"), QStringLiteral("--discovery-port"), QStringLiteral("0"),
                                          QStringLiteral("--relay-port"), QStringLiteral("off")} +
                              extra);
        process_.start();
        // The first two lines name the ports.
        const QRegularExpression master(QStringLiteral("master server on \\S+ port (\\d+)"));
        const QRegularExpression discovery(QStringLiteral("discovery service on \\S+ port (\\d+)"));
        process_.waitForStarted(5000);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((port_ == 0 || discoveryPort_ == 0) && std::chrono::steady_clock::now() < end) {
            const QString text = output();
            if (auto m = master.match(text); m.hasMatch()) port_ = quint16(m.captured(1).toUInt());
            if (auto m = discovery.match(text); m.hasMatch()) discoveryPort_ = quint16(m.captured(1).toUInt());
            if (port_ == 0 || discoveryPort_ == 0) ::usleep(5000);
        }
    }
    ~MasterProcess() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    quint16 port() const { return port_; }
    quint16 discoveryPort() const { return discoveryPort_; }
    // The relay's port, once the server named it (started with --relay-port); 0 otherwise.
    quint16 relayPort() {
        const QRegularExpression relay(QStringLiteral("relay on \\S+ port (\\d+)"));
        const auto m = relay.match(output());
        return m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
    }
    QProcess& process() { return process_; }

    // Everything the server printed so far.
    QString output() {
        QFile file(log_.fileName());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    // Waits until the output holds `text`.
    bool waitForOutput(const QString& text, int ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!output().contains(text)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            ::usleep(5000);
        }
        return true;
    }

private:
    QTemporaryFile log_;
    QProcess process_;
    quint16 port_ = 0;
    quint16 discoveryPort_ = 0;
};

// One TCP connection from a chosen loopback address.
class RawClient {
public:
    explicit RawClient(quint16 port, const char* from = "127.0.0.1", int receiveBuffer = 0) {
        connectFrom(port, from, receiveBuffer);
    }
    RawClient() = default;
    void connectFrom(quint16 port, const char* from = "127.0.0.1", int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    }
    ~RawClient() { close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    void send(const QByteArray& bytes) {
        qsizetype at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n <= 0) return;
            at += n;
        }
    }
    // One message with its marker, text in Windows-1252.
    void sendFrame(const QString& text) { send(cp1252::encode(text) + kMarker); }

    // Reads until `count` complete frames arrived, the stream ended or `ms` passed; returns the
    // frames (without markers) read so far.
    QStringList frames(int count, int ms = 2000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (complete_.size() < count && !ended_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(int(left.count()))) break;
        }
        QStringList out;
        while (!complete_.isEmpty() && out.size() < count) out.append(complete_.takeFirst());
        return out;
    }
    // Every frame that arrives within `ms`.
    QStringList framesWithin(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!ended_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(int(left.count()))) break;
        }
        return std::exchange(complete_, {});
    }
    // True when the server ends the connection within `ms` (frames read on the way are kept).
    bool closedWithin(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!ended_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(int(left.count()))) break;
        }
        return ended_;
    }
    // Reads whatever has arrived, without waiting.
    void drain() {
        while (!ended_ && readSome(0)) {
        }
    }
    QStringList taken() { return std::exchange(complete_, {}); }
    // Raw bytes: what arrives within `ms`, until `count` bytes or the end of the stream.
    QByteArray bytes(qsizetype count, int ms) {
        QByteArray got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < count && !ended_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) break;
            char buffer[65536];
            const ssize_t n = ::recv(fd_, buffer, size_t(std::min<qsizetype>(sizeof buffer, count - got.size())), 0);
            if (n <= 0) {
                ended_ = true;
                break;
            }
            got.append(buffer, n);
        }
        return got;
    }

private:
    // False when nothing came within `ms`.
    bool readSome(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == kMarker) complete_.append(cp1252::decode(std::exchange(pending_, {})));
            else pending_.append(buffer[i]);
        }
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool ended_ = false;
    QByteArray pending_;
    QStringList complete_;
};

// The log-in fields joined by the bullet, as a lobby sends them.
inline QString logIn(const QString& nick, const QString& version = QStringLiteral("8"),
                     const QString& publicAddress = QStringLiteral("127.0.0.1"),
                     const QString& networkAddress = QStringLiteral("192.168.0.5"), const QString& score = QStringLiteral("4"),
                     const QString& connectivity = QStringLiteral("+")) {
    return QStringLiteral("-LogIn-#") +
           QStringList{nick, version, publicAddress, networkAddress, score, connectivity}.join(QChar(0x2022));
}

// A player's announcement: the public address is the one the server saw him connect from.
inline QString entro(const QString& nick, const QString& publicAddress = QStringLiteral("127.0.0.1")) {
    return QStringLiteral("-Entro-#") +
           QStringList{nick, QStringLiteral("8"), publicAddress, QStringLiteral("192.168.0.5"), QStringLiteral("4"),
                       QStringLiteral("+")}
               .join(QChar(0x2022));
}

}  // namespace zorvan::testing
