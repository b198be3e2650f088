// A 64 MiB executable fetched from a server on 127.0.0.1, by the Updater's transfer (written
// beside its name, flushed to disk, renamed in place with its run bit) and by curl on the same
// file in the same run; and the signature check of such a file. The server is a plain blocking
// socket loop on a thread of its own, sending from memory, the same for both clients.
//
//   build/bench/updater/bench_updater
//
// Each figure is one whole download, in milliseconds of wall time. The curl figures include
// starting the curl process; curl_fsync also flushes the file to disk afterwards, as the
// Updater's transfer does. Goal: the transfer within 1.25 times curl's time.
#include "updater/Signature.h"
#include "updater/Transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr qint64 kBytes = 64LL * 1024 * 1024;

// Answers every GET on its port with the same body, one request per connection.
class BlockingServer {
public:
    explicit BlockingServer(QByteArray body) : body_(std::move(body)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~BlockingServer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/files/Zorvan").arg(port_); }

private:
    void serve() {
        while (!stop_) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                head.append(buffer, static_cast<size_t>(n));
            }
            const std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                        std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";
            sendAll(client, headers.data(), headers.size());
            sendAll(client, body_.constData(), static_cast<size_t>(body_.size()));
            ::shutdown(client, SHUT_WR);
            while (::recv(client, buffer, sizeof buffer, 0) > 0) {
            }
            ::close(client);
        }
    }
    static void sendAll(int fd, const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return;
            data += n;
            size -= static_cast<size_t>(n);
        }
    }

    QByteArray body_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

QByteArray executableLike() {
    QByteArray body(kBytes, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < body.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        body[i] = static_cast<char>(x);
    }
    return body;
}

struct Fixture {
    QByteArray body = executableLike();
    BlockingServer server{body};
    QTemporaryDir folder;
    QString target() const { return folder.filePath(QStringLiteral("Zorvan-2")); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void fsyncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void BM_Transfer(benchmark::State& state) {
    Fixture& f = fixture();
    QNetworkAccessManager network;
    zorvan::updater::Transfer transfer(network);
    for (auto _ : state) {
        QFile::remove(f.target());
        QEventLoop loop;
        zorvan::updater::Transfer::Outcome outcome{};
        QObject::connect(&transfer, &zorvan::updater::Transfer::finished, &loop,
                         [&](zorvan::updater::Transfer::Outcome o) {
                             outcome = o;
                             loop.quit();
                         });
        transfer.toFile(QUrl(f.server.url()), f.target(), kBytes, 15000, 600000);
        loop.exec();
        QObject::disconnect(&transfer, nullptr, &loop, nullptr);
        if (outcome != zorvan::updater::Transfer::Outcome::Done || QFileInfo(f.target()).size() != kBytes) {
            state.SkipWithError("the transfer failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void curl(benchmark::State& state, bool flush) {
    Fixture& f = fixture();
    const QString curlPath = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curlPath.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    for (auto _ : state) {
        QFile::remove(f.target());
        QProcess p;
        p.start(curlPath, {QStringLiteral("-s"), QStringLiteral("--noproxy"), QStringLiteral("*"),
                           QStringLiteral("-o"), f.target(), f.server.url()});
        if (!p.waitForFinished(60000) || p.exitCode() != 0 || QFileInfo(f.target()).size() != kBytes) {
            state.SkipWithError("curl failed");
            return;
        }
        if (flush) fsyncFile(f.target());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_Curl(benchmark::State& state) { curl(state, false); }
void BM_CurlFsync(benchmark::State& state) { curl(state, true); }

// The check the Updater makes once a download is in: the file read behind its prefix and its
// Ed25519 signature verified, and the digest of the verified bytes taken.
void BM_VerifySignature(benchmark::State& state) {
    Fixture& f = fixture();
    QFile file(f.target());
    file.open(QIODevice::WriteOnly);
    file.write(f.body);
    file.close();
    const zorvan::updater::KeyPair key = zorvan::updater::newKeyPair();
    const QByteArray sig = zorvan::updater::signRelease(key.secretKey, QStringLiteral("9"), QStringLiteral("Zorvan"), f.body);
    for (auto _ : state) {
        if (!zorvan::updater::verifyReleaseFile(key.publicKey, sig, QStringLiteral("9"), QStringLiteral("Zorvan"),
                                                f.target(), kBytes)) {
            state.SkipWithError("the signature did not verify");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

}  // namespace

BENCHMARK(BM_Transfer)->Name("transfer_64MiB")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);
BENCHMARK(BM_Curl)->Name("curl_64MiB")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);
BENCHMARK(BM_CurlFsync)->Name("curl_fsync_64MiB")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);
BENCHMARK(BM_VerifySignature)->Name("verify_64MiB")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
