// The discovery service of the real zorvan-master, asked by raw clients from chosen loopback
// addresses, with listeners that count who connects to them.
#include "master/MasterProcess.h"

#include <QByteArray>
#include <QThread>

#include <functional>

using namespace zorvan::testing;

namespace {

// A listening socket that counts the connections it accepts and what they send.
class Listener {
public:
    // Binds to `address` on `port` (0 lets the kernel choose) and listens with a backlog of 16;
    // the port is read back afterwards so a second Listener can open the same port at another
    // address.
    Listener(const char* address, quint16 port = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &a.sin_addr);
        // The && skips listen when bind failed, so ok() is true only when both calls succeeded.
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 16) == 0;
        socklen_t size = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
        // With port 0 this holds the kernel-chosen port rather than 0.
        port_ = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd_); }
    bool ok() const { return ok_; }
    quint16 port() const { return port_; }

    // Accepts whatever connected within `ms`; each connection must have sent nothing and be
    // closed by the other side.
    int accepted(int ms = 100) {
        // Each accepted connection restarts the `ms` wait, so the loop ends only after a quiet
        // `ms`; the returned count_ is the running total over all calls, not just this one.
        while (true) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) return count_;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return count_;
            ++count_;
            char byte;
            pollfd r{c, POLLIN, 0};
            // A peer that closes without sending makes the socket readable with recv returning 0;
            // data, or a connection still open after 2000 ms, fails the expectation.
            const bool readable = ::poll(&r, 1, 2000) > 0;
            EXPECT_TRUE(readable && ::recv(c, &byte, 1, 0) == 0) << "the connect-back sent something or stayed open";
            ::close(c);
        }
    }

private:
    int fd_ = -1;
    bool ok_ = false;
    quint16 port_ = 0;
    // Never reset, so a later accepted() call reports earlier connections too.
    int count_ = 0;
};

// One request from `from`: the bytes the service sent before closing, or "(still open)".
QByteArray askLine(quint16 service, const char* from, const QByteArray& request, int ms = 3000) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 here: only the source address is fixed, and the kernel picks the local port.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(service);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    QByteArray answer;
    // If connect fails, nothing is sent and the empty answer is returned.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0) {
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        // One deadline covers all reads, so the whole wait stays within `ms` however many pieces
        // arrive.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            // A timeout replaces any bytes already gathered with "(still open)", so a reply is
            // returned only when the service closed the connection.
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) {
                answer = "(still open)";
                break;
            }
            char buffer[256];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // 0 is the service's orderly close; the bytes gathered so far are the answer.
            if (n <= 0) break;
            answer.append(buffer, n);
        }
    }
    ::close(fd);
    return answer;
}

}  // namespace

TEST(Discovery, ConnectsBackOnlyToTheAskerOnlyOnceAndRefusesBadRequests) {
    // Short timeouts and a one-second interval keep the cases quick; the interval is what the
    // "once per address" case waits out.
    MasterProcess server({QStringLiteral("--discovery-request-timeout-ms"), QStringLiteral("200"),
                          QStringLiteral("--discovery-check-timeout-ms"), QStringLiteral("500"),
                          QStringLiteral("--discovery-interval-ms"), QStringLiteral("1000")});
    const quint16 service = server.discoveryPort();
    ASSERT_NE(service, 0);

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // All cases talk to one server under a per-address interval, so each case that expects a
    // connect-back uses its own loopback address.
    const Case cases[] = {
        {"the asker's own address, never another",
         [&] {
             // The same port open on two addresses: only the asker's is touched.
             Listener asker("127.0.0.2");
             Listener other("127.0.0.3", asker.port());
             ASSERT_TRUE(asker.ok() && other.ok());
             EXPECT_EQ(askLine(service, "127.0.0.2", "check " + QByteArray::number(asker.port()) + "\n"),
                       "address 127.0.0.2 open\n");
             EXPECT_EQ(asker.accepted(), 1);
             EXPECT_EQ(other.accepted(), 0);
         }},
        {"a closed port",
         [&] {
             quint16 free = 0;
             {
                 Listener probe("127.0.0.4");
                 // The probe closes at the end of the block, so nothing listens on its port when
                 // that port is checked.
                 free = probe.port();
             }
             EXPECT_EQ(askLine(service, "127.0.0.4", "check " + QByteArray::number(free) + "\r\n"),
                       "address 127.0.0.4 closed\n");
         }},
        {"once per address in the interval",
         [&] {
             Listener game("127.0.0.5");
             const QByteArray request = "check " + QByteArray::number(game.port()) + "\n";
             EXPECT_EQ(askLine(service, "127.0.0.5", request), "address 127.0.0.5 open\n");
             EXPECT_EQ(askLine(service, "127.0.0.5", request), "address 127.0.0.5 open\n");
             // Flipping the lowest bit gives a different port (40001 becomes 40000); within the
             // interval the address is reported busy whatever the port.
             EXPECT_EQ(askLine(service, "127.0.0.5", "check " + QByteArray::number(game.port() ^ 1) + "\n"),
                       "address 127.0.0.5 busy\n");
             // Three requests and one connect-back: the second "open" came without a new
             // connection.
             EXPECT_EQ(game.accepted(), 1);
             // After the interval the address is checked again.
             QThread::msleep(1100);
             EXPECT_EQ(askLine(service, "127.0.0.5", request), "address 127.0.0.5 open\n");
             // The running total is 1 from before plus the new check.
             EXPECT_EQ(game.accepted(), 2);
         }},
        {"a request over 64 bytes", [&] { EXPECT_EQ(askLine(service, "127.0.0.6", QByteArray(65, '1')), ""); }},
        {"a line over 64 bytes", [&] { EXPECT_EQ(askLine(service, "127.0.0.6", "check " + QByteArray(60, '0') + "1\n"), ""); }},
        {"port zero", [&] { EXPECT_EQ(askLine(service, "127.0.0.6", "check 0\n"), ""); }},
        {"port beyond 65535", [&] { EXPECT_EQ(askLine(service, "127.0.0.6", "check 65536\n"), ""); }},
        {"not a request", [&] { EXPECT_EQ(askLine(service, "127.0.0.6", "address 1.2.3.4 open\n"), ""); }},
        {"a silent asker", [&] { EXPECT_EQ(askLine(service, "127.0.0.6", ""), ""); }},
        {"an unfinished request", [&] { EXPECT_EQ(askLine(service, "127.0.0.6", "check 5"), ""); }},
    };
    for (const Case& c : cases) {
        // Each failure is reported with the case's name; an ASSERT inside a case returns only from
        // its lambda, so the remaining cases still run.
        SCOPED_TRACE(c.name);
        c.run();
    }
}
