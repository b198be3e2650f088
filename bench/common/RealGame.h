// The built Zorvan program for the benchmarks that measure the real thing: a copy in a program
// folder of its own (the shipped "#res" beside it), on the display of the environment (an Xvfb
// for the true cost of painting) or, without one, on the offscreen platform; and a peer over a
// plain blocking socket that opens a match with it.
#pragma once
#include "../../tests/support/SendAll.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

namespace bench {

constexpr char kMarker = '\xF0';

// A plain blocking TCP client (TCP_NODELAY) that sends bytes and reads whole messages: the
// measuring side of every round trip, against the game and against a bare echo alike, so that a
// difference between them is the far end's own.
class PeerSocket {
public:
    PeerSocket() = default;
    ~PeerSocket() { close(); }
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;

    bool connectTo(quint16 port) {
        close();
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            close();
            return false;
        }
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return true;
    }
    bool open() const { return fd_ >= 0; }

    bool send(const QByteArray& bytes) { return zorvan::support::sendAll(fd_, bytes); }
    // The next whole message (without its marker), or nothing within the time.
    std::optional<QByteArray> frame(int limitMs) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const qsizetype end = inbox_.indexOf(kMarker);
            if (end >= 0) {
                QByteArray f = inbox_.left(end);
                inbox_.remove(0, end + 1);
                return f;
            }
            const qint64 left = limitMs - t.elapsed();
            if (fd_ < 0 || left <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left)) <= 0) continue;
            char buffer[65536];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return std::nullopt;
            inbox_.append(buffer, n);
        }
    }
    // Sends `message` and waits for the one-blank reply: the round trip in nanoseconds, or -1
    // when no reply came within a second. Other messages on the way are passed over.
    qint64 roundTrip(const QByteArray& message) {
        QElapsedTimer t;
        t.start();
        if (!send(message)) return -1;
        for (;;) {
            const std::optional<QByteArray> f = frame(1000);
            if (!f) return -1;
            if (*f == " ") return t.nsecsElapsed();
        }
    }
    // Reads and drops whatever came meanwhile.
    void drain() {
        inbox_.clear();
        char buffer[65536];
        while (fd_ >= 0 && ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        inbox_.clear();
    }

private:
    int fd_ = -1;
    QByteArray inbox_;
};

class RealGame {
public:
    // musicOn, soundOn: the music and the sound effects settings when the match opens.
    explicit RealGame(bool musicOn = false, bool soundOn = false) {
        program_ = QDir(dir_.path()).filePath(QStringLiteral("Zorvan"));
        // ZORVAN_BENCH_GAME names another build of the program (an older one, to compare).
        const QString built = qEnvironmentVariableIsEmpty("ZORVAN_BENCH_GAME") ? QStringLiteral(ZORVAN_GAME_BINARY)
                                                                               : qEnvironmentVariable("ZORVAN_BENCH_GAME");
        ok_ = QFile::copy(built, program_) &&
              QFile::link(QStringLiteral(ZORVAN_RES_DIR), QDir(dir_.path()).filePath(QStringLiteral("#res")));
        write(QStringLiteral("nick.dat"), "Host\r\n");
        if (musicOn) write(QStringLiteral("music.dat"), " ");
        write(QStringLiteral("sound.dat"), soundOn ? "1" : "0");
        port_ = freePort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("DISPLAY"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZORVAN_BIND_ADDRESS"), QStringLiteral("127.0.0.1"));
        env.insert(QStringLiteral("ZORVAN_PEER_PORT"), QString::number(port_));
        // The announcer runs as in any lobby, on a port of this copy's own.
        env.insert(QStringLiteral("ZORVAN_LAN_PORT"), QString::number(port_));
        // The master server and the discovery service are ports where nothing listens: a
        // master of another program on this machine coming or going cannot end the match.
        env.insert(QStringLiteral("ZORVAN_MASTER_HOST"), QStringLiteral("127.0.0.1"));
        env.insert(QStringLiteral("ZORVAN_MASTER_PORT"), QString::number(freePort()));
        env.insert(QStringLiteral("ZORVAN_DISCOVERY_PORT"), QString::number(freePort()));
        env.insert(QStringLiteral("ZORVAN_TEST_ACCEPT_INVITATIONS"), QStringLiteral("1"));
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(dir_.path());
        process_.setProgram(program_);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        if (ok_) {
            process_.start();
            ok_ = process_.waitForStarted(5000);
        }
    }
    ~RealGame() {
        closePeer();
        process_.kill();
        process_.waitForFinished(5000);
    }
    RealGame(const RealGame&) = delete;
    RealGame& operator=(const RealGame&) = delete;

    bool started() const { return ok_; }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }

    // Invites the game from a peer and waits for its acceptance: true once the match is open.
    bool openMatch(int limitMs = 20000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs) {
            if (!peer_.connectTo(port_)) {
                QThread::msleep(50);
                continue;
            }
            if (!peer_.send("\xD0#Peer|8|2|4|2\xF0")) continue;
            const std::optional<QByteArray> answer = peer_.frame(5000);
            if (answer) return answer->startsWith("\xCA#");
        }
        return false;
    }

    // The match's connection, from the peer's end.
    PeerSocket& peer() { return peer_; }
    bool send(const QByteArray& bytes) { return peer_.send(bytes); }
    std::optional<QByteArray> frame(int limitMs) { return peer_.frame(limitMs); }
    void drain() { peer_.drain(); }
    void closePeer() { peer_.close(); }

private:
    static quint16 freePort() {
        QTcpServer probe;
        probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        return probe.serverPort();
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir_.path()).filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }

    QTemporaryDir dir_;
    QString program_;
    bool ok_ = false;
    quint16 port_ = 0;
    QProcess process_;
    PeerSocket peer_;
};

// CPU time of a process so far, in nanoseconds, summed over its threads: the scheduler's own
// count (schedstat), to the nanosecond, where the user and system times of stat come in whole
// clock ticks (10 ms, a fifth of the lobby's goal over five seconds). -1 when it cannot be read.
inline std::int64_t processCpuNs(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    std::int64_t sum = 0;
    bool any = false;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!f.open(QIODevice::ReadOnly)) continue;
        bool ok = false;
        const std::int64_t ns = f.readAll().split(' ').value(0).toLongLong(&ok);
        if (ok) {
            sum += ns;
            any = true;
        }
    }
    return any ? sum : -1;
}

// Resident memory of a process, in megabytes (VmRSS); -1 when it cannot be read.
inline double residentMb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Whether the process has a library whose file name contains `part` mapped.
inline bool maps(qint64 pid, const QByteArray& part) {
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(part);
}

// The X server of the display in the environment (an Xvfb), or 0.
inline qint64 xServerPid() {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) return 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmd.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> args = cmd.readAll().split('\0');
        if (args.isEmpty() || !args[0].endsWith("Xvfb")) continue;
        if (args.contains(display)) return pid;
    }
    return 0;
}

}  // namespace bench
