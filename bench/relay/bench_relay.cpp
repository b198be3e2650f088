// zorvan-master's relay under many matches: the built server runs as a child process on loopback,
// and this program plays both players of every match with plain sockets.
//
//   build/bench/relay/bench_relay [matches=1000] [seconds=10]
//
// 1. Pairing: players log in two by two, the first asks for a pairing with the second, both
//    connect to the relay with the token and leave the master server; the server's resident memory
//    per match = (resident memory with every match joined - before the first) / matches.
// 2. Quiet round trip: one more relayed match and one direct loopback connection; a position
//    (11 bytes) goes out and is echoed back at once, 2000 times each way, alternating; the added
//    round trip is the relayed median minus the direct one.
// 3. Load: every player of every match sends a position every 8 ms for `seconds` (two threads: one
//    sends, one reads everything with epoll); the server's CPU over that time, per position and
//    projected to the full rate when this program could not offer it all, the positions that
//    arrived, and the round trip of (2) measured again meanwhile.
// Goal: the relayed round trip at most 0.2 ms above the direct one at the median.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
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
constexpr char kBullet = char(0x95);
// A position as the battle sends it: code, "#", x "|" y, marker.
const std::string kPosition = std::string("\xDE#412|300") + kMarker;
constexpr int kPairsPerWave = 50;
constexpr int kRoundTrips = 2000;

pid_t server = -1;
int masterPort = 0, relayPort = 0;
std::string logFile;

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// Reads frames until one starts with `code` (returned without it), or nothing comes in time.
std::string awaitFrame(int fd, std::string& pending, const std::string& code, int ms = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        size_t at;
        while ((at = pending.find(kMarker)) != std::string::npos) {
            std::string frame = pending.substr(0, at);
            pending.erase(0, at + 1);
            if (frame.rfind(code, 0) == 0) return frame.substr(code.size());
        }
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) return {};
        char buffer[65536];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        pending.append(buffer, size_t(n));
    }
}

bool readExactly(int fd, char* into, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = recv(fd, into + got, size - got, 0);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

std::string serverLog() {
    std::string text;
    if (FILE* f = fopen(logFile.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        fclose(f);
    }
    return text;
}

int portIn(const std::string& log, const std::string& what) {
    const size_t at = log.find(what + " on ");
    if (at == std::string::npos) return 0;
    const size_t port = log.find(" port ", at);
    return port == std::string::npos ? 0 : atoi(log.c_str() + port + 6);
}

bool startServer(int matches) {
    char name[] = "/tmp/bench_relay_XXXXXX";
    const int log = mkstemp(name);
    logFile = name;
    server = fork();
    if (server == 0) {
        dup2(log, 1);
        const std::string relays = std::to_string(matches + 10), many = std::to_string(4 * matches + 100);
        execl(ZORVAN_MASTER_BINARY, "zorvan-master", "--bind", "127.0.0.1", "--port", "0", "--discovery-port", "off",
              "--relay-port", "0", "--max-relays", relays.c_str(), "--max-clients", many.c_str(), "--max-per-address",
              many.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(log);
    for (int i = 0; i < 500 && (masterPort == 0 || relayPort == 0); ++i) {
        usleep(10000);
        const std::string text = serverLog();
        masterPort = portIn(text, "master server");
        relayPort = portIn(text, "relay");
    }
    return masterPort != 0 && relayPort != 0;
}

long residentKiB() {
    const std::string path = "/proc/" + std::to_string(server) + "/status";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmRSS:", 6) == 0) kib = atol(line + 6);
    fclose(f);
    return kib;
}

// The server's CPU time so far, in seconds.
double cpuSeconds() {
    const std::string path = "/proc/" + std::to_string(server) + "/stat";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return 0;
    char text[1024];
    const size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    // Fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
    const char* p = strrchr(text, ')');
    if (!p) return 0;
    unsigned long utime = 0, stime = 0;
    sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// One match's two relay connections, each after its token; -1 on failure.
struct Match {
    int a = -1, b = -1;
};

// Logs two players in, pairs them, connects both to the relay; the master connections close.
bool pairUp(int number, Match& m) {
    int inviter = connectTo(masterPort), invitee = connectTo(masterPort);
    if (inviter < 0 || invitee < 0) return false;
    std::string pa, pb;
    const std::string na = "A" + std::to_string(number), nb = "B" + std::to_string(number);
    auto logIn = [](int fd, std::string& pending, const std::string& nick) {
        return sendAll(fd, "-LogIn-#" + nick + kBullet + std::to_string(ZORVAN_GAME_VERSION) + kBullet + "127.0.0.1" +
                               kBullet + "10.0.0.1" + kBullet + "0" + kBullet + "-" + kMarker) &&
               !awaitFrame(fd, pending, "-HayPuente-#").empty();
    };
    bool ok = logIn(inviter, pa, na) && logIn(invitee, pb, nb) && sendAll(inviter, "-Puente-#" + nb + kMarker);
    const std::string ready = ok ? awaitFrame(inviter, pa, "-PuenteListo-#") : std::string();
    const std::string sought = ok ? awaitFrame(invitee, pb, "-TeBuscan-#") : std::string();
    close(inviter);
    close(invitee);
    if (ready.size() < 32 || sought.substr(0, 32) != ready.substr(0, 32)) return false;
    const std::string token = ready.substr(0, 32) + kMarker;
    m.a = connectTo(relayPort);
    m.b = connectTo(relayPort);
    return m.a >= 0 && m.b >= 0 && sendAll(m.a, token) && sendAll(m.b, token);
}

bool joined(const Match& m) {
    char c = 0, d = 0;
    return readExactly(m.a, &c, 1) && readExactly(m.b, &d, 1) && c == kMarker && d == kMarker;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Round trips of a position over two connections (`out` sends, `echo` answers from a thread of its
// own), alternating between the two, in microseconds.
void roundTrips(int directOut, int directEcho, int relayedOut, int relayedEcho, std::vector<double>& direct,
                std::vector<double>& relayed) {
    std::atomic<bool> stop{false};
    auto echo = [&stop](int fd) {
        char buffer[64];
        while (!stop) {
            if (!readExactly(fd, buffer, kPosition.size())) return;
            if (!sendAll(fd, std::string(buffer, kPosition.size()))) return;
        }
    };
    std::thread e1(echo, directEcho), e2(echo, relayedEcho);
    char buffer[64];
    for (int i = 0; i < kRoundTrips; ++i) {
        for (int relayedTurn = 0; relayedTurn < 2; ++relayedTurn) {
            const int fd = relayedTurn ? relayedOut : directOut;
            const auto t = Clock::now();
            if (!sendAll(fd, kPosition) || !readExactly(fd, buffer, kPosition.size())) break;
            (relayedTurn ? relayed : direct).push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
        }
        usleep(500);
    }
    stop = true;
    // One last position wakes each echo thread, which sees the stop after answering it.
    sendAll(directOut, kPosition);
    sendAll(relayedOut, kPosition);
    e1.join();
    e2.join();
    readExactly(directOut, buffer, kPosition.size());
    readExactly(relayedOut, buffer, kPosition.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? atoi(argv[1]) : 1000;
    const int seconds = argc > 2 ? atoi(argv[2]) : 10;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    signal(SIGPIPE, SIG_IGN);
    if (!startServer(matches)) {
        fprintf(stderr, "the server did not start\n");
        return 1;
    }
    std::atexit([] {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        unlink(logFile.c_str());
    });

    // 1. Pairing, in waves: every token of a wave is presented well within its 10 s.
    const long before = residentKiB();
    std::vector<Match> all(static_cast<size_t>(matches));
    const auto pairingStart = Clock::now();
    for (int wave = 0; wave < matches; wave += kPairsPerWave) {
        const int end = std::min(matches, wave + kPairsPerWave);
        for (int i = wave; i < end; ++i)
            if (!pairUp(i, all[size_t(i)])) {
                fprintf(stderr, "pairing %d failed\n", i);
                return 1;
            }
        for (int i = wave; i < end; ++i)
            if (!joined(all[size_t(i)])) {
                fprintf(stderr, "match %d was not joined\n", i);
                return 1;
            }
    }
    const double pairingS = std::chrono::duration<double>(Clock::now() - pairingStart).count();
    usleep(300000);
    const long after = residentKiB();
    printf("pairing: %d matches joined in %.1f s\n", matches, pairingS);
    printf("memory: %.2f KiB per match (resident %ld KiB before, %ld KiB with every match)\n",
           double(after - before) / matches, before, after);

    // 2. A direct connection and one more relayed match for the round trips.
    Match probe;
    if (!pairUp(matches, probe) || !joined(probe)) {
        fprintf(stderr, "the probe's pairing failed\n");
        return 1;
    }
    const int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listening, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listening, 1);
    socklen_t size = sizeof a;
    getsockname(listening, reinterpret_cast<sockaddr*>(&a), &size);
    const int directOut = connectTo(ntohs(a.sin_port));
    const int directEcho = accept(listening, nullptr, nullptr);
    const int on = 1;
    setsockopt(directEcho, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::vector<double> quietDirect, quietRelayed;
    roundTrips(directOut, directEcho, probe.a, probe.b, quietDirect, quietRelayed);
    const double qd = median(quietDirect), qr = median(quietRelayed);
    printf("quiet round trip: direct median %.1f us, relayed median %.1f us, added %.3f ms\n", qd, qr, (qr - qd) / 1000);

    // 3. Load: every player sends a position every 8 ms.
    std::atomic<bool> running{true};
    std::atomic<long long> received{0};
    long long sent = 0;
    int rounds = 0;
    const int epoll = epoll_create1(EPOLL_CLOEXEC);
    for (Match& m : all)
        for (int fd : {m.a, m.b}) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.fd = fd;
            epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e);
        }
    std::thread reader([&] {
        epoll_event events[512];
        char buffer[65536];
        while (running) {
            const int n = epoll_wait(epoll, events, 512, 50);
            for (int i = 0; i < n; ++i)
                for (;;) {
                    const ssize_t got = recv(events[i].data.fd, buffer, sizeof buffer, 0);
                    if (got <= 0) break;
                    received += got;
                }
        }
    });
    const double cpuStart = cpuSeconds();
    const auto loadStart = Clock::now();
    std::vector<double> loadDirect, loadRelayed;
    std::thread prober([&] {
        usleep(500000);
        roundTrips(directOut, directEcho, probe.a, probe.b, loadDirect, loadRelayed);
    });
    auto tick = loadStart;
    while (Clock::now() - loadStart < std::chrono::seconds(seconds)) {
        for (Match& m : all)
            for (int fd : {m.a, m.b})
                if (send(fd, kPosition.data(), kPosition.size(), MSG_NOSIGNAL) == ssize_t(kPosition.size())) ++sent;
        ++rounds;
        // A round that took longer than 8 ms is not made up for: the rate offered falls instead.
        tick = std::max(tick + std::chrono::milliseconds(8), Clock::now());
        std::this_thread::sleep_until(tick);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - loadStart).count();
    const double cpu = cpuSeconds() - cpuStart;
    prober.join();
    usleep(200000);
    running = false;
    reader.join();
    const long long arrived = received / (long long)kPosition.size();
    // On a busy machine this program may not offer the whole rate (2 positions per match every
    // 8 ms): the server's cost per position then gives what the whole rate would take.
    const double perPosition = arrived > 0 ? cpu / double(arrived) : 0;
    printf("load: %d matches, a position every 8 ms both ways for %.1f s: %d of %d rounds offered, %lld positions sent "
           "(%.0f/s), %lld arrived\n",
           matches, wall, rounds, int(wall * 125), sent, double(sent) / wall, arrived);
    printf("cpu: %.1f %% of one core at the rate offered; %.2f us per relayed position; at the full rate (%d/s) %.0f %% "
           "of one core\n",
           100 * cpu / wall, perPosition * 1e6, matches * 250, 100 * perPosition * matches * 250);
    const double ld = median(loadDirect), lr = median(loadRelayed);
    printf("round trip under load: direct median %.1f us, relayed median %.1f us, added %.3f ms\n", ld, lr, (lr - ld) / 1000);
    return 0;
}
