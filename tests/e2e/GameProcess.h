// The built Zorvan program, started from a program folder of its own, and what the whole-program
// tests need around it.
#pragma once
#include "NetNamespace.h"
#include "support/SendAll.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace e2e {

inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "test_e2e";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// A copy of the game in a temporary program folder, listening on a loopback address and port
// of its own, on the offscreen platform with a 1024 x 768 screen.
class GameProcess {
public:
    GameProcess() {
        application();
        const QString built = QStringLiteral(ZORVAN_GAME_BINARY);
        program_ = QDir(dir_.path()).filePath(QStringLiteral("Zorvan"));
        copied_ = QFile::copy(built, program_);
        const QString screen = QDir(dir_.path()).filePath(QStringLiteral("screen.json"));
        QFile json(screen);
        if (json.open(QIODevice::WriteOnly))
            json.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1024,"height":768,)"
                       R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        address_ = QStringLiteral("127.0.0.%1").arg(2 + QCoreApplication::applicationPid() % 200);
        QTcpServer probe;
        probe.listen(QHostAddress(address_), 0);
        port_ = probe.serverPort();
        probe.close();

        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screen);
        env_.insert(QStringLiteral("ZORVAN_BIND_ADDRESS"), address_);
        // The tests read the game's own (Spanish) texts, whatever the machine's language.
        env_.insert(QStringLiteral("ZORVAN_LANG"), QStringLiteral("es"));
        env_.insert(QStringLiteral("ZORVAN_PEER_PORT"), QString::number(port_));
        // The local network's port of this copy alone: its announcements reach no other test's game.
        env_.insert(QStringLiteral("ZORVAN_LAN_PORT"), QString::number(port_));
        env_.insert(QStringLiteral("ZORVAN_MASTER_HOST"), QStringLiteral("127.0.0.1"));
        // The tests never ask the router of the machine that runs them to forward a port.
        env_.insert(QStringLiteral("ZORVAN_PORT_MAPPING"), QStringLiteral("0"));
        process_.setWorkingDirectory(dir_.path());
        process_.setProgram(program_);
    }
    ~GameProcess() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    bool copied() const { return copied_; }
    QString folder() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    QByteArray readFile(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void setEnv(const QString& name, const QString& value) { env_.insert(name, value); }
    // Runs in the started process before the game's own code (a resource limit, a signal).
    void setChildSetup(std::function<void()> setup) { process_.setChildProcessModifier(std::move(setup)); }
    // Started inside a network namespace (`ip netns exec`, which becomes the game itself).
    void runInNamespace(const QString& name) {
        process_.setProgram(QStringLiteral("ip"));
        process_.setArguments({QStringLiteral("netns"), QStringLiteral("exec"), name, program_});
    }
    void start() {
        process_.setProcessEnvironment(env_);
        process_.start();
        process_.waitForStarted(5000);
    }
    bool running() const { return process_.state() == QProcess::Running; }
    // Sends the signal; true when the game then ends by itself (not killed by it) within the limit.
    bool endsOn(int signal, int limitMs) {
        ::kill(pid_t(process_.processId()), signal);
        return process_.waitForFinished(limitMs) && process_.exitStatus() == QProcess::NormalExit;
    }
    qint64 pid() const { return process_.processId(); }
    QString address() const { return address_; }
    quint16 port() const { return port_; }

    // A raw peer; connected once the game accepts it.
    std::unique_ptr<QTcpSocket> connectPeer() const {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress(address_), port_);
        return s;
    }
    // Tries until the game listens (it starts listening in its load step).
    std::unique_ptr<QTcpSocket> connectWhenListening(int limitMs = 15000) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs) {
            auto s = connectPeer();
            if (s->waitForConnected(1000)) return s;
            QTest::qWait(50);
        }
        return nullptr;
    }

private:
    QTemporaryDir dir_;
    QString program_;
    bool copied_ = false;
    QString address_;
    quint16 port_ = 0;
    QProcessEnvironment env_;
    QProcess process_;
};

// A peer over a plain blocking descriptor, usable from any thread (QTcpSocket is not).
class RawPeer {
public:
    RawPeer() = default;
    ~RawPeer() { close(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // One attempt; false when nobody listens.
    bool connect(const QString& address, quint16 port) {
        close();
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, address.toLatin1().constData(), &to.sin_addr);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return true;
        close();
        return false;
    }
    // Tries until the game listens.
    bool connectWhenListening(const GameProcess& game, int limitMs = 15000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs) {
            if (connect(game.address(), game.port())) return true;
            ::usleep(2000);
        }
        return false;
    }
    bool send(const QByteArray& bytes) { return zorvan::support::sendAll(fd_, bytes); }
    // What arrives within the time (at most `max` bytes); stops early once `until` is in it.
    QByteArray receive(int limitMs, const QByteArray& until = {}, qsizetype max = 1 << 20) {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (fd_ >= 0 && got.size() < max && t.elapsed() < limitMs) {
            if (!until.isEmpty() && got.contains(until)) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[65536];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, n);
        }
        return got;
    }
    // Ends the connection with a reset instead of an orderly close.
    void reset() {
        if (fd_ < 0) return;
        const linger hard{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        close();
    }
    // Wakes a thread blocked in send or recv on this peer.
    void shutdown() {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// Invites the game from the peer ("Peer", version 8, the usual conditions) and waits for its
// acceptance; the game must run with ZORVAN_TEST_ACCEPT_INVITATIONS=1 and a nick. True when the
// match is open on the game's side. A connection the kernel took while the game was still busy
// with an earlier peer is closed by the game unread: then the invitation is sent again.
inline bool openMatch(const GameProcess& game, RawPeer& peer) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000) {
        if (!peer.connectWhenListening(game)) return false;
        if (!peer.send("\xD0#Peer|8|2|4|2\xF0")) continue;
        const QByteArray answer = peer.receive(5000, "\xF0");
        if (!answer.isEmpty()) return answer.startsWith("\xCA#");
    }
    return false;
}

}  // namespace e2e
