// zorvan-master under a crowd: the built server runs as a child process on loopback, and this
// program plays every client with plain non-blocking sockets and one epoll loop.
//
//   build/bench/master/bench_master [clients=10000] [storm=2000] [announcements=50]
//   build/bench/master/bench_master --front-servers N [clients=20000] [storm=2000] [announcements=50]
//
// With --front-servers, N servers share one hall through a redis-server of their own (on a free
// loopback port, without persistence); the clients are spread over them in turn, the probe logs
// in on the first, and the memory is reported per front server (every one lists every player).
//
// 1. Held: `clients` connections log in (in waves of 500) and stay; the server's resident
//    memory per client = (resident memory with everyone in - resident memory empty) / clients.
// 2. Announcement: one more client logs in, 50 times (leaving each time); the time from its
//    log-in being sent until every other client has read its "-Entro-", p50 and p99.
// 3. Storm: a fresh server; `storm` clients connect at once and log in as soon as greeted; the
//    time until every one of them has the complete list (an "-Entro-" for each of them).
//    Also the processor time of one announcement: the server's (sending it to everyone) and this
//    program's (reading it from every connection), over the log-ins and the leaves together.
// Goals: at most 10 KiB per client, p99 under 50 ms, the storm of 2000 within 10 s.
// Both processes need an open-file limit above `clients`; the server raises its own to the hard
// limit, and so does this program. Set QT_NO_GLIB=1 to run the server on Qt's own dispatcher,
// ZORVAN_MASTER=path to measure another build of the server.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// The redis-server of the --front-servers mode, or none.
struct Redis {
    pid_t pid = -1;
    int port = 0;
};
Redis redis;

int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

bool startRedis() {
    redis.port = freeLoopbackPort();
    redis.pid = fork();
    if (redis.pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        const std::string port = std::to_string(redis.port);
        execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "", "--appendonly",
               "no", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::atexit([] {
        kill(redis.pid, SIGTERM);
        waitpid(redis.pid, nullptr, 0);
    });
    for (int i = 0; i < 500; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(redis.port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        if (up) return true;
    }
    return false;
}

const char* serverBinary() {
    const char* chosen = getenv("ZORVAN_MASTER");
    return chosen && *chosen ? chosen : ZORVAN_MASTER_BINARY;
}

Server startServer(int maxClients) {
    char logName[] = "/tmp/bench_master_XXXXXX";
    const int log = mkstemp(logName);
    Server s;
    s.pid = fork();
    if (s.pid == 0) {
        dup2(log, 1);
        const std::string clients = std::to_string(maxClients);
        if (redis.pid > 0) {
            const std::string at = "127.0.0.1:" + std::to_string(redis.port);
            execl(serverBinary(), "zorvan-master", "--bind", "127.0.0.1", "--port", "0", "--discovery-port", "off", "--relay-port", "off",
                  "--max-clients", clients.c_str(), "--max-per-address", clients.c_str(), "--redis", at.c_str(),
                  "--redis-prefix", "bench:", static_cast<char*>(nullptr));
        }
        execl(serverBinary(), "zorvan-master", "--bind", "127.0.0.1", "--port", "0", "--discovery-port", "off", "--relay-port", "off",
              "--max-clients", clients.c_str(), "--max-per-address", clients.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 500 && s.port == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        char text[512] = {};
        pread(log, text, sizeof text - 1, 0);
        const char* line = strstr(text, "master server on ");
        const char* at = line ? strstr(line, " port ") : nullptr;
        if (at && (redis.pid < 0 || strstr(text, "shared hall ready"))) s.port = atoi(at + 6);
    }
    close(log);
    unlink(logName);
    return s;
}

void stopServer(const Server& s) {
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);
}

// Processor time (user and system) of a process so far, in ms.
double cpuMs(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    char text[1024] = {};
    const std::size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const char* after = strrchr(text, ')');
    unsigned long long user = 0, system = 0;
    if (!after || sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2) return -1;
    return double(user + system) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double ownCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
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
    explicit Crowd(std::vector<int> ports) : ports_(std::move(ports)), epoll_(epoll_create1(0)) {}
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
            a.sin_port = htons(uint16_t(ports_[clients_.size() % ports_.size()]));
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

    std::vector<int> ports_;
    int epoll_;
    std::vector<Client> clients_;
    int dropped_ = 0;
};

void raiseOpenFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Root may go past the hard limit: 20,000 clients need more than a usual 20,000.
    const rlimit wide{std::max<rlim_t>(limit.rlim_max, 65536), std::max<rlim_t>(limit.rlim_max, 65536)};
    if (setrlimit(RLIMIT_NOFILE, &wide) == 0) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

bool everyoneHas(Crowd& crowd, int players) {
    for (const Client& c : crowd.clients())
        if (c.fd >= 0 && (!c.loggedIn || c.players < players)) return false;
    return true;
}

}  // namespace

std::vector<Server> startServers(int count, int maxClients) {
    std::vector<Server> servers;
    for (int i = 0; i < count; ++i) servers.push_back(startServer(maxClients));
    return servers;
}

std::vector<int> portsOf(const std::vector<Server>& servers) {
    std::vector<int> ports;
    for (const Server& s : servers) ports.push_back(s.port);
    return ports;
}

void stopServers(const std::vector<Server>& servers) {
    for (const Server& s : servers) stopServer(s);
}

int main(int argc, char** argv) {
    int fronts = 0;
    if (argc > 2 && strcmp(argv[1], "--front-servers") == 0) {
        fronts = atoi(argv[2]);
        argc -= 2;
        argv += 2;
    }
    const int held = argc > 1 ? atoi(argv[1]) : fronts > 0 ? 20000 : 10000;
    const int storm = argc > 2 ? atoi(argv[2]) : 2000;
    const int announcements = argc > 3 ? atoi(argv[3]) : 50;
    raiseOpenFileLimit();
    if (fronts > 0 && !startRedis()) {
        fprintf(stderr, "redis-server did not start\n");
        return 1;
    }
    const int count = std::max(fronts, 1);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    printf("open-file limit of each process: %llu\n", static_cast<unsigned long long>(limit.rlim_cur));

    // 1. Held clients and memory.
    {
        const std::vector<Server> servers = startServers(count, held + 10);
        const Server& server = servers.front();
        for (const Server& s : servers)
            if (s.port == 0) {
                fprintf(stderr, "a server did not start\n");
                return 1;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<long> emptyKiB;
        for (const Server& s : servers) emptyKiB.push_back(residentKiB(s.pid));
        Crowd crowd(portsOf(servers));
        const auto start = Clock::now();
        for (int wave = 0; int(crowd.clients().size()) < held; ++wave) {
            const int n = std::min(500, held - int(crowd.clients().size()));
            crowd.connectMany(n, "c");
            const int total = int(crowd.clients().size());
            if (!crowd.runUntil([&] { return everyoneHas(crowd, total); }, 120000)) {
                int done = 0;
                for (const Client& c : crowd.clients()) done += c.loggedIn && c.players >= total;
                fprintf(stderr, "wave %d did not complete: %d of %d clients have the whole list (%d dropped)\n", wave,
                        done, total, crowd.dropped());
                stopServers(servers);
                return 1;
            }
        }
        printf("held: %d clients logged in, every list complete, in %.1f s (%d dropped)\n", held, msSince(start) / 1000,
               crowd.dropped());
        std::vector<long> peakKiB;
        for (const Server& s : servers) peakKiB.push_back(residentKiB(s.pid));
        crowd.runUntil([] { return false; }, 3000);  // the server gives freed memory back when calm
        for (std::size_t i = 0; i < servers.size(); ++i) {
            const long fullKiB = residentKiB(servers[i].pid);
            printf("held: server %zu resident memory %ld KiB empty, %ld KiB with %d clients listed (%d of them its own): "
                   "%.2f KiB per listed client (%.2f KiB right after the crowd logged in)\n",
                   i + 1, emptyKiB[i], fullKiB, held, (held + int(servers.size()) - 1 - int(i)) / int(servers.size()),
                   double(fullKiB - emptyKiB[i]) / held, double(peakKiB[i] - emptyKiB[i]) / held);
        }

        // 2. One announcement to everyone, timed.
        std::vector<double> times;
        const double serverCpuBefore = cpuMs(server.pid);
        const double ownCpuBefore = ownCpuMs();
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
        const double serverCpu = cpuMs(server.pid) - serverCpuBefore;
        const double ownCpu = ownCpuMs() - ownCpuBefore;
        std::sort(times.begin(), times.end());
        printf("announcement to %d: p50 %.1f ms, p99 %.1f ms, max %.1f ms over %d log-ins\n", held,
               times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)], times.back(),
               int(times.size()));
        // Each log-in and each leave is announced to everyone.
        printf("announcement to %d: processor time %.1f ms in the server, %.1f ms reading here (mean of %d log-ins and leaves)\n",
               held, serverCpu / (2 * announcements), ownCpu / (2 * announcements), 2 * announcements);
        stopServers(servers);
    }

    // 3. The storm.
    {
        const std::vector<Server> servers = startServers(count, storm + 10);
        Crowd crowd(portsOf(servers));
        const auto start = Clock::now();
        crowd.connectMany(storm, "s");
        const bool ok = crowd.runUntil([&] { return everyoneHas(crowd, storm); }, 60000);
        printf("storm: %d clients at once, every list complete in %.2f s%s (%d dropped)\n", storm, msSince(start) / 1000,
               ok ? "" : " (time limit reached)", crowd.dropped());
        stopServers(servers);
    }
    return 0;
}
