// The Bot's command line, and the real program's start on loopback: a bad line ends it before it
// connects; a good one sends exactly its invitation; it ends with the link.
#include "bot/BotProcess.h"
#include "bot/CommandLine.h"
#include "lobby/LobbyFixture.h"
#include "shared/Cp1252.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using bot::Level;
using bot::readBotArguments;

// Fields are read in order as level, health code, interval code and low-consumption flag:
// "2|1|1|0" gives Normal with codes 1 and 1 and the flag off, "3|3|4|1" gives Difícil with codes 3
// and 4 and the flag on.
TEST(BotCommandLine, ReadsTheFourDigits) {
    const auto normal = readBotArguments(QStringLiteral("2|1|1|0"));
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->level, Level::Normal);
    EXPECT_EQ(normal->healthCode, 1);
    EXPECT_EQ(normal->intervalCode, 1);
    EXPECT_FALSE(normal->lowConsumption);
    const auto hard = readBotArguments(QStringLiteral("3|3|4|1"));
    ASSERT_TRUE(hard);
    EXPECT_EQ(hard->level, Level::Dificil);
    EXPECT_EQ(hard->healthCode, 3);
    EXPECT_EQ(hard->intervalCode, 4);
    EXPECT_TRUE(hard->lowConsumption);
}

// Each entry must be refused: a missing field, a trailing space, levels 4 and 0, interval 5, flag
// 2, an empty line, a letter, a two-digit level, a non-ASCII digit, an empty field and a two-digit
// flag. The program test below reuses the list.
const char* const kBadLines[] = {"2|1|1", "2|1|1|0 ", "4|1|1|0", "0|1|1|0", "2|1|5|0", "2|1|1|2", "",
                                 "2|1|1|x", "22|1|1|", "2|1|1|٣", "2||1|10"};

TEST(BotCommandLine, RefusesEveryOtherLine) {
    // The line is streamed with a failure so the offending entry is named.
    for (const char* line : kBadLines) EXPECT_FALSE(readBotArguments(QString::fromUtf8(line))) << line;
}

// A game's listening port on 127.0.0.1, with the connections that came.
struct FakeGame {
    // Port 0 lets the system pick a free port, which port() reads back, so each FakeGame gets its
    // own listener.
    FakeGame() {
        ensureApplication();
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }
    quint16 port() const { return server.serverPort(); }
    QTcpServer server;
};

// qWait spins the event loop, so socket data arrives between checks. A condition already true
// returns at once, and false comes only after limitMs has passed.
bool waitUntil(const std::function<bool()>& condition, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > limitMs) return false;
        QTest::qWait(5);
    }
    return true;
}

// The bad lines, plus no argument at all and a good line with an extra argument, must each exit
// with code 0. After a short wait no connection has reached the game, and the folder holds only
// the copied program.
TEST(BotProgram, EveryBadLineEndsBeforeAnyConnection) {
    FakeGame game;
    BotFolder folder;
    QList<QStringList> lines;
    for (const char* line : kBadLines) lines << QStringList{QString::fromUtf8(line)};
    lines << QStringList{} << QStringList{QStringLiteral("2|1|1|0"), QStringLiteral("x")};
    for (const QStringList& line : lines) {
        auto bot = folder.start(line, game.port());
        EXPECT_TRUE(bot->waitForFinished(5000)) << line.join(u' ').toStdString();
        EXPECT_EQ(bot->exitCode(), 0);
    }
    QTest::qWait(50);
    EXPECT_FALSE(game.server.hasPendingConnections());
    EXPECT_EQ(folder.files(), QStringList{QStringLiteral("Bot")});
}

// The invitation carries the health and interval codes after "&BOT&|8". Level and flag do not
// appear, and the last field is 2 in both cases: "3|3|4|1" gives "...|3|4|2".
TEST(BotProgram, SendsItsInvitationAndEndsWithTheLink) {
    const struct {
        const char* line;
        const char* invitation;
    } cases[] = {{"2|1|1|0", "Ð#&BOT&|8|1|1|2"}, {"3|3|4|1", "Ð#&BOT&|8|3|4|2"}};
    BotFolder folder;
    for (const auto& c : cases) {
        FakeGame game;
        auto bot = folder.start({QString::fromUtf8(c.line)}, game.port());
        ASSERT_TRUE(game.server.waitForNewConnection(5000)) << c.line;
        std::unique_ptr<QTcpSocket> link(game.server.nextPendingConnection());
        QByteArray bytes;
        ASSERT_TRUE(waitUntil([&] {
            bytes += link->readAll();
            return bytes.contains('\xF0');
        })) << c.line;
        // Bytes gather until the 0xF0 terminator, and equality with one encoded message plus one
        // terminator proves nothing else was sent before it.
        EXPECT_EQ(bytes, cp1252::encode(QString::fromUtf8(c.invitation)) + '\xF0');
        // The game closes the connection: the Bot ends by itself.
        link->close();
        EXPECT_TRUE(bot->waitForFinished(5000)) << c.line;
        // stop kills only a process still running, so a Bot that failed to end does not outlive
        // its case.
        stop(*bot);
    }
    EXPECT_EQ(folder.files(), QStringList{QStringLiteral("Bot")});
}

TEST(BotProgram, EndsWhenNoGameListens) {
    const quint16 port = freePort();
    BotFolder folder;
    auto bot = folder.start({QStringLiteral("2|1|1|0")}, port);
    EXPECT_TRUE(bot->waitForFinished(5000));
}

// A second start in the same folder must exit by itself without connecting, while the first keeps
// running.
TEST(BotProgram, OneCopyPerProgramFolder) {
    FakeGame game;
    BotFolder folder;
    auto first = folder.start({QStringLiteral("2|1|1|0")}, game.port());
    ASSERT_TRUE(game.server.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> link(game.server.nextPendingConnection());
    auto second = folder.start({QStringLiteral("2|1|1|0")}, game.port());
    EXPECT_TRUE(second->waitForFinished(5000));
    QTest::qWait(100);
    EXPECT_FALSE(game.server.hasPendingConnections());
    EXPECT_EQ(first->state(), QProcess::Running);
    stop(*first);
}

// Two games on two loopback addresses of one machine: each Bot finds the game it was started for.
TEST(BotProgram, ConnectsToTheBoundAddress) {
    const auto [a, b] = twoMachines();
    ensureApplication();
    QTcpServer gameA, gameB;
    ASSERT_TRUE(gameA.listen(QHostAddress(a.address), a.port));
    ASSERT_TRUE(gameB.listen(QHostAddress(b.address), b.port));
    BotFolder folder;
    // The Bot gets b's port and address, so only gameB may see a connection.
    auto bot = folder.start({QStringLiteral("1|1|1|0")}, b.port, b.address);
    EXPECT_TRUE(gameB.waitForNewConnection(5000));
    EXPECT_FALSE(gameA.hasPendingConnections());
    stop(*bot);
}

}  // namespace
}  // namespace zorvan::testing
