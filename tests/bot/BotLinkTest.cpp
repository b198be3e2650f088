// The Bot's link in-process against a plain socket playing the game: the acceptance, chunked
// messages, a second acceptance, chat, and the orbit point following a jump of the enemy.
#include "bot/BotLink.h"
#include "lobby/LobbyFixture.h"
#include "net/Socket.h"
#include "shared/Cp1252.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <cmath>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using bot::BotLink;

struct LinkedBot {
    explicit LinkedBot(const char* line = "3|1|1|0") {
        ensureApplication();
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        link = std::make_unique<BotLink>(clock, *bot::readBotArguments(QString::fromUtf8(line)),
                                         QStringLiteral("127.0.0.1"), server.serverPort(), 7);
        ended = std::make_unique<QSignalSpy>(link.get(), &BotLink::finished);
        link->start();
        if (server.waitForNewConnection(5000)) game.reset(server.nextPendingConnection());
        waitFor([this] { return received().size() >= 1; });
    }

    // Runs the event loop and the clock until the condition holds.
    bool waitFor(const std::function<bool()>& condition, int limitMs = 3000) {
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            if (t.elapsed() > limitMs) return false;
            QTest::qWait(2);
            clock.advance();
        }
        return true;
    }
    void run(int quanta) {
        for (int i = 0; i < quanta; ++i) {
            QTest::qWait(1);
            clock.advance();
        }
    }
    // Raw bytes from the game, as one write.
    void send(const QString& text) {
        game->write(cp1252::encode(text));
        game->flush();
    }
    // The pieces the Bot sent so far.
    QStringList received() {
        if (game) bytes += game->readAll();
        QStringList pieces = cp1252::decode(bytes).split(QChar(u'\u00F0'));
        pieces.removeLast();
        return pieces;
    }
    void accept() {
        send(QStringLiteral("Ê#Tester\u00F0"));
        waitFor([this] { return link->phase() == BotLink::Phase::InMatch; });
    }

    Clock clock;
    QTcpServer server;
    std::unique_ptr<BotLink> link;
    std::unique_ptr<QSignalSpy> ended;
    std::unique_ptr<QTcpSocket> game;
    QByteArray bytes;
};

TEST(BotLink, InvitesAndOpensItsBattleOnTheAcceptance) {
    LinkedBot bot("2|2|2|0");
    ASSERT_TRUE(bot.game);
    EXPECT_EQ(bot.received().value(0), QStringLiteral("Ð#&BOT&|8|2|2|2"));
    EXPECT_EQ(bot.link->phase(), BotLink::Phase::Waiting);
    bot.accept();
    const Battle& b = bot.link->battle();
    EXPECT_TRUE(b.shown());
    EXPECT_TRUE(b.Bot);
    EXPECT_EQ(b.field().frmGame.Caption, QStringLiteral("Zorvan: &BOT& [0] Vs Tester [0]"));
    EXPECT_EQ(b.state().Condiciones, (std::array<QString, 3>{"200", "20", "0"}));
    // Its cursor starts in the middle of the field, and the game is told.
    EXPECT_TRUE(bot.waitFor([&] { return bot.received().size() >= 2; }));
    // (400, 300) pixels less half the cursor picture.
    EXPECT_EQ(bot.received().value(1), QStringLiteral("Þ#384|284"));
}

TEST(BotLink, HandlesEveryMessageOfAChunkInOrder) {
    LinkedBot bot;
    bot.accept();
    bot.send(QStringLiteral("Þ#10|20\u00F0Þ#11|21\u00F0"));
    const auto& remote = bot.link->battle().field().Remote;
    ASSERT_TRUE(bot.waitFor([&] { return remote.left == 165; }));
    EXPECT_EQ(remote.top, 315);
    // One reply per position.
    EXPECT_TRUE(bot.waitFor([&] { return bot.received().count(QStringLiteral(" ")) >= 2; }));
}

TEST(BotLink, DropsASecondAcceptanceAndAnswersChatWithABlank) {
    LinkedBot bot;
    bot.accept();
    bot.run(8);
    const int before = bot.received().size();
    const QString caption = bot.link->battle().field().frmGame.Caption;
    bot.send(QStringLiteral("Ê#Other\u00F0±#hola\u00F0"));
    bot.run(32);
    EXPECT_EQ(bot.link->phase(), BotLink::Phase::InMatch);
    EXPECT_EQ(bot.ended->count(), 0);
    EXPECT_EQ(bot.link->battle().field().frmGame.Caption, caption);
    // The chat line is answered as the game answers it (the player pairs its answers); nothing
    // else comes (the enemy is still off the field, so the Bot stands still and sends nothing).
    EXPECT_TRUE(bot.waitFor([&] { return bot.received().size() > before; }));
    EXPECT_EQ(bot.received().mid(before), QStringList{" "});
}

TEST(BotLink, EndsOnAnAcceptanceItDidNotAskFor) {
    for (const QString& acceptance : {QStringLiteral("Ê#\u00F0")}) {
        LinkedBot bot;
        bot.send(acceptance);
        EXPECT_TRUE(bot.waitFor([&] { return bot.ended->count() == 1; })) << acceptance.toStdString();
        EXPECT_EQ(bot.link->phase(), BotLink::Phase::Ended);
    }
}

TEST(BotLink, EndsWhenTheGameCloses) {
    LinkedBot bot;
    bot.accept();
    bot.game->close();
    EXPECT_TRUE(bot.waitFor([&] { return bot.ended->count() == 1; }));
}

// An enemy that jumps more than 500 twips moves the orbit point at once, before any tick.
TEST(BotLink, TheOrbitPointFollowsAJumpOfTheEnemy) {
    LinkedBot bot;
    bot.accept();
    bot.link->battle().ElegirPoderes(QStringLiteral("1"));  // Bichito: the Bot circles
    bot.send(QStringLiteral("Þ#100|100\u00F0"));
    const auto& remote = bot.link->battle().field().Remote;
    ASSERT_TRUE(bot.waitFor([&] { return remote.left == 1500; }));
    bot::BotPlayer& player = bot.link->player();
    // A jump of 6000 twips across: the destination is already on the new orbit when it lands.
    const float angle = player.AnguloGiro;
    bot.link->ProcesarMensaje(QStringLiteral("Þ#500|400"));
    EXPECT_TRUE(player.HaciaGiro);
    EXPECT_NEAR(player.DestinoX, 7500 + 1600 * std::cos(angle), 0.01);
    EXPECT_NEAR(player.DestinoY, 6000 + 1600 * std::sin(angle), 0.01);
    // A move of 300 twips does not.
    player.DestinoX = 0;
    bot.link->ProcesarMensaje(QStringLiteral("Þ#520|400"));
    EXPECT_EQ(player.DestinoX, 0);
}

}  // namespace
}  // namespace zorvan::testing
