// zorvan-master under a crowd: the built server runs as a child process on loopback, and this
// program plays every client with plain non-blocking sockets and one epoll loop.
//
//   build/bench/master/bench_master [clients=10000] [storm=2000] [announcements=50]
//
// 1. Held: `clients` connections log in (in waves of 500) and stay; the server's resident
//    memory per client = (resident memory with everyone in - resident memory empty) / clients.
// 2. Announcement: one more client logs in, 50 times (leaving each time); the time from its
//    log-in being sent until every other client has read its "-Entro-", p50 and p99.
// 3. Storm: a fresh server; `storm` clients connect at once and log in as soon as greeted; the
//    time until every one of them has the complete list (an "-Entro-" for each of them).
// Goals: at most 10 KiB per client, p99 under 100 ms, the storm of 2000 within 10 s.
// Both processes need an open-file limit above `clients`; the server raises its own to the hard
// limit, and so does this program. Set QT_NO_GLIB=1 to run the server on Qt's own dispatcher.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr char kMarker = char(0xF0);

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Server {
    pid_t pid = -1;
    int port = 0;
};

Server startServer(int maxClients) {
    char logName[] = "/tmp/bench_master_XXXXXX";
    const int log = mkstemp(logName);
    Server s;
    s.pid = fork();
    if (s.pid == 0) {
        dup2(log, 1);
        const std::string clients = std::to_string(maxClients);
        execl(ZORVAN_MASTER_BINARY, "zorvan-master", "--bind", "127.0.0.1", "--port", "0", "--discovery-port", "off",
              "--max-clients", clients.c_str(), "--max-per-address", clients.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 500 && s.port == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        char text[512] = {};
        pread(log, text, sizeof text - 1, 0);
        if (const char* at = strstr(text, " port ")) s.port = atoi(at + 6);
    }
    close(log);
    unlink(logName);
    return s;
}

void stopServer(const Server& s) {
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);
}

long residentKiB(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    fclose(f);
    return kib;
}

QByteArray logInFrame(const QByteArray& nick) {
    QByteArray f = "-LogIn-#" + nick;
    for (const char* field : {"8", "200.1.2.3", "192.168.0.5", "0", "+"}) f += '\x95' + QByteArray(field);
    return f + kMarker;
}

struct Client {
    int fd = -1;
    QByteArray nick;
    QByteArray partial;
    bool loggedIn = false;
    int players = 0;     // "-Entro-" minus "-Salio-" seen
    bool sawProbe = false;
};

// Every client of one run, read by one epoll loop.
class Crowd {
public:
    explicit Crowd(int port) : port_(port), epoll_(epoll_create1(0)) {}
    ~Crowd() {
        for (Client& c : clients_)
            if (c.fd >= 0) close(c.fd);
        close(epoll_);
    }

    // Opens `n` connections at once; each logs in when greeted.
    void connectMany(int n, const char* prefix) {
        for (int i = 0; i < n; ++i) {
            Client c;
            c.nick = QByteArray(prefix) + QByteArray::number(int(clients_.size()));
            c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (c.fd < 0) {
                perror("socket");
                exit(1);
            }
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(port_));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(c.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
                perror("connect");
                exit(1);
            }
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.u32 = uint32_t(clients_.size());
            epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &e);
            clients_.push_back(std::move(c));
        }
    }

    // Reads until `done` holds or `ms` pass; false on the time limit.
    template <typename Done>
    bool runUntil(Done done, double ms) {
        const auto start = Clock::now();
        std::vector<epoll_event> events(1024);
        static char buffer[256 * 1024];
        while (!done()) {
            if (msSince(start) > ms) return false;
            const int n = epoll_wait(epoll_, events.data(), int(events.size()), 10);
            for (int i = 0; i < n; ++i) {
                Client& c = clients_[events[i].data.u32];
                const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                        fprintf(stderr, "client %s dropped by the server\n", c.nick.constData());
                        epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
                        close(c.fd);
                        c.fd = -1;
                        ++dropped_;
                    }
                    continue;
                }
                consume(c, buffer, got);
            }
        }
        return true;
    }

    void send(Client& c, const QByteArray& bytes) {
        if (::send(c.fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size()) {
            perror("send");
            exit(1);
        }
    }

    std::vector<Client>& clients() { return clients_; }
    int dropped() const { return dropped_; }

    QByteArray probeNick;  // the "-Entro-" each client watches for

private:
    void consume(Client& c, const char* data, ssize_t size) {
        ssize_t start = 0;
        while (start < size) {
            const void* hit = memchr(data + start, kMarker, size_t(size - start));
            if (!hit) {
                c.partial.append(data + start, size - start);
                return;
            }
            const ssize_t at = static_cast<const char*>(hit) - data;
            QByteArray frame;
            if (c.partial.isEmpty()) frame = QByteArray::fromRawData(data + start, at - start);
            else frame = std::exchange(c.partial, {}) + QByteArray(data + start, at - start);
            handle(c, frame);
            start = at + 1;
        }
    }

    void handle(Client& c, const QByteArray& frame) {
        if (frame.startsWith("-Entro-#")) {
            ++c.players;
            if (!probeNick.isEmpty() && frame.mid(8).startsWith(probeNick + '\x95')) c.sawProbe = true;
        } else if (frame.startsWith("-Salio-#")) {
            --c.players;
        } else if (frame.startsWith("-Identificate-#")) {
            send(c, logInFrame(c.nick));
        } else if (frame.startsWith("-OK-#")) {
            c.loggedIn = true;
        }
    }

    int port_;
    int epoll_;
    std::vector<Client> clients_;
    int dropped_ = 0;
};

void raiseOpenFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

bool everyoneHas(Crowd& crowd, int players) {
    for (const Client& c : crowd.clients())
        if (c.fd >= 0 && (!c.loggedIn || c.players < players)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int held = argc > 1 ? atoi(argv[1]) : 10000;
    const int storm = argc > 2 ? atoi(argv[2]) : 2000;
    const int announcements = argc > 3 ? atoi(argv[3]) : 50;
    raiseOpenFileLimit();
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    printf("open-file limit of each process: %llu\n", static_cast<unsigned long long>(limit.rlim_cur));

    // 1. Held clients and memory.
    {
        Server server = startServer(held + 10);
        if (server.port == 0) {
            fprintf(stderr, "the server did not start\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const long emptyKiB = residentKiB(server.pid);
        Crowd crowd(server.port);
        const auto start = Clock::now();
        for (int wave = 0; int(crowd.clients().size()) < held; ++wave) {
            const int n = std::min(500, held - int(crowd.clients().size()));
            crowd.connectMany(n, "c");
            const int total = int(crowd.clients().size());
            if (!crowd.runUntil([&] { return everyoneHas(crowd, total); }, 120000)) {
                fprintf(stderr, "wave %d did not complete (%d dropped)\n", wave, crowd.dropped());
                stopServer(server);
                return 1;
            }
        }
        printf("held: %d clients logged in, every list complete, in %.1f s (%d dropped)\n", held, msSince(start) / 1000,
               crowd.dropped());
        const long peakKiB = residentKiB(server.pid);
        crowd.runUntil([] { return false; }, 3000);  // the server gives freed memory back when calm
        const long fullKiB = residentKiB(server.pid);
        printf("held: server resident memory %ld KiB empty, %ld KiB with %d clients: %.2f KiB per client "
               "(%.2f KiB right after the crowd logged in)\n",
               emptyKiB, fullKiB, held, double(fullKiB - emptyKiB) / held, double(peakKiB - emptyKiB) / held);

        // 2. One announcement to everyone, timed.
        std::vector<double> times;
        for (int i = 0; i < announcements; ++i) {
            crowd.probeNick = "probe" + QByteArray::number(i);
            for (Client& c : crowd.clients()) c.sawProbe = false;
            // The probe is greeted first, so the time counts from its log-in itself.
            const int probe = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(server.port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(probe, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                perror("probe");
                return 1;
            }
            char greeting[16];
            for (ssize_t got = 0; got < 16;) {
                const ssize_t n = recv(probe, greeting + got, size_t(16 - got), 0);
                if (n <= 0) return 1;
                got += n;
            }
            const QByteArray frame = logInFrame(crowd.probeNick);
            const auto sent = Clock::now();
            ::send(probe, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
            const bool ok = crowd.runUntil(
                [&] {
                    for (const Client& c : crowd.clients())
                        if (c.fd >= 0 && !c.sawProbe) return false;
                    return true;
                },
                10000);
            times.push_back(ok ? msSince(sent) : 1e9);
            // The probe leaves; everyone reads its "-Salio-" before the next one.
            close(probe);
            crowd.runUntil(
                [&] {
                    for (const Client& c : crowd.clients())
                        if (c.fd >= 0 && c.players != held) return false;
                    return true;
                },
                10000);
        }
        std::sort(times.begin(), times.end());
        printf("announcement to %d: p50 %.1f ms, p99 %.1f ms, max %.1f ms over %d log-ins\n", held,
               times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)], times.back(),
               int(times.size()));
        stopServer(server);
    }

    // 3. The storm.
    {
        Server server = startServer(storm + 10);
        Crowd crowd(server.port);
        const auto start = Clock::now();
        crowd.connectMany(storm, "s");
        const bool ok = crowd.runUntil([&] { return everyoneHas(crowd, storm); }, 60000);
        printf("storm: %d clients at once, every list complete in %.2f s%s (%d dropped)\n", storm, msSince(start) / 1000,
               ok ? "" : " (time limit reached)", crowd.dropped());
        stopServer(server);
    }
    return 0;
}
