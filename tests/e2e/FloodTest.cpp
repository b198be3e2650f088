// A real game in an open match, flooded with positions by its peer as fast as the link takes
// them: its clock must keep 64 quanta a second, counted by the game's own clock.
#include "e2e/GameProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <optional>
#include <thread>

namespace {

using e2e::GameProcess;
using e2e::RawPeer;

struct ClockReport {
    qint64 quanta = 0;
    qint64 elapsedNs = 0;
    qint64 forgivenNs = 0;
    qint64 latenessNs = 0;
    // Real time at the boundary the reporting quantum was due at: the report is written inside
    // that quantum, which may run some milliseconds behind it.
    qint64 boundaryNs() const { return elapsedNs - latenessNs; }
};

std::optional<ClockReport> readReport(const GameProcess& game) {
    const QList<QByteArray> f = game.readFile(QStringLiteral("clock.txt")).trimmed().split(' ');
    if (f.size() != 4) return std::nullopt;
    ClockReport r;
    bool ok[4] = {};
    r.quanta = f[0].toLongLong(&ok[0]);
    r.elapsedNs = f[1].toLongLong(&ok[1]);
    r.forgivenNs = f[2].toLongLong(&ok[2]);
    r.latenessNs = f[3].toLongLong(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3]) return std::nullopt;
    return r;
}

// Positions across the field, each a whole message, packed into one large write.
QByteArray floodBlock() {
    QByteArray block;
    for (int i = 0; block.size() < 64 * 1024; ++i)
        block.append("\xDE#" + QByteArray::number(100 + i % 400) + '|' + QByteArray::number(100 + i % 300) + '\xF0');
    return block;
}

TEST(Flood, APositionFloodKeepsTheClockAt64QuantaASecond) {
    GameProcess game;
    ASSERT_TRUE(game.copied()) << "no built Zorvan to copy";
    game.writeFile(QStringLiteral("nick.dat"), "Host\r\n");
    game.setEnv(QStringLiteral("ZORVAN_TEST_CLOCK_REPORT"), game.file(QStringLiteral("clock.txt")));
    game.setEnv(QStringLiteral("ZORVAN_TEST_ACCEPT_INVITATIONS"), QStringLiteral("1"));
    game.start();

    RawPeer peer;
    ASSERT_TRUE(e2e::openMatch(game, peer)) << "no match opened";

    // One thread writes positions without pause, one reads every reply so the game's answers
    // never back up.
    std::atomic<bool> stop = false;
    std::atomic<qint64> sent = 0;
    std::atomic<qint64> replies = 0;
    std::thread writer([&] {
        const QByteArray block = floodBlock();
        while (!stop && peer.send(block)) sent += block.count('\xF0');
    });
    std::thread reader([&] {
        std::array<char, 65536> buffer;
        while (!stop) {
            const ssize_t n = ::recv(peer.fd(), buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            replies += std::count(buffer.begin(), buffer.begin() + n, '\xF0');
        }
    });

    // The report is written once a second; measure over about four seconds of the flood.
    QTest::qWait(1500);
    const std::optional<ClockReport> first = readReport(game);
    QTest::qWait(4000);
    const std::optional<ClockReport> last = readReport(game);
    const bool running = game.running();
    stop = true;
    peer.shutdown();
    writer.join();
    reader.join();

    ASSERT_TRUE(running);
    ASSERT_TRUE(first && last) << "no clock report (a clock kept from its quanta writes none): " << game.readFile(QStringLiteral("clock.txt")).toStdString();
    // Quanta run against the real time between the two reports' boundaries: a clock kept from
    // its quanta skips the time it could not catch up with, and runs fewer than 64 a second.
    const double seconds = double(last->boundaryNs() - first->boundaryNs()) / 1e9;
    ASSERT_GT(seconds, 2.5);
    const double rate = double(last->quanta - first->quanta) / seconds;
    std::printf("clock under the flood: %lld quanta in %.3f s = %.2f a second; %lld positions sent, "
                "%lld replies; %.1f ms forgiven\n",
                static_cast<long long>(last->quanta - first->quanta), seconds, rate,
                static_cast<long long>(sent.load()), static_cast<long long>(replies.load()),
                double(last->forgivenNs - first->forgivenNs) / 1e6);
    EXPECT_NEAR(rate, 64.0, 0.64);
    // The flood was read and answered, not left waiting in the kernel.
    EXPECT_GT(replies.load(), 10000);
}

}  // namespace
