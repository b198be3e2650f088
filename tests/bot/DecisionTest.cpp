// The Bot's attacks and dodges over two linked battles, the clock stepped by hand: A is a scripted
// person, B the Bot.
#include "battle/harness/LinkedBattles.h"
#include "bot/BotPlayer.h"

#include <QRegularExpression>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using bot::BotPlayer;
using bot::Level;

struct BotFight {
    explicit BotFight(Level level, std::uint64_t seed = 5)
        : player(std::make_unique<BotPlayer>(h.b(), bot::dificultad(level), seed)) {
        h.openMatch({"300", "60", "0"}, "Tester", "&BOT&");
        h.withB([this](Battle&) { player->moveToCentre(); });
    }
    // The slot-1 attacks (buttons 1 and 2) B launched so far.
    int attacksByBot() const {
        int n = 0;
        for (const QString& line : h.transcript().filter(QStringLiteral("B>A µ#"))) {
            const QString button = line.section(u'|', 3, 3);
            n += button == u"1" || button == u"2";
        }
        return n;
    }
    LinkedBattles h;
    std::unique_ptr<BotPlayer> player;
};

// Difícil notices every ray; Fácil about seven in ten.
TEST(BotDecisions, NoticesRaysByItsLevel) {
    for (const auto& [level, lowest, highest] : {std::tuple{Level::Dificil, 100, 100}, std::tuple{Level::Facil, 55, 85}}) {
        BotFight f(level);
        f.h.withB([](Battle& b) { b.ElegirPoderes(QStringLiteral("2")); });
        f.h.withA([](Battle& a) { a.ElegirPoderes(QStringLiteral("0")); });
        for (int i = 0; i < 100; ++i) {
            f.h.clickA(1, 200, 200 + (i % 10) * 10);
            f.h.step();
        }
        const int received = f.h.b().counters().IndiceRayoRemoto;
        ASSERT_GT(received, 40);
        // The flags of the newest sixty (older rays are no longer checked).
        const int first = std::max(1, received - 59);
        int noticed = 0;
        for (int n = first; n <= received; ++n) noticed += f.player->rayNoticed(n);
        const int share = 100 * noticed / (received - first + 1);
        EXPECT_GE(share, lowest);
        EXPECT_LE(share, highest);
    }
}

// A ray coming at the Bot from the left moves its destination right (and up): it steps aside.
TEST(BotDecisions, StepsOutOfTheWayOfANoticedRay) {
    BotFight f(Level::Dificil);
    f.h.withB([](Battle& b) { b.ElegirPoderes(QStringLiteral("2")); });
    f.h.withA([](Battle& a) { a.ElegirPoderes(QStringLiteral("0")); });
    const float x = f.h.stateB().PosLocalX, y = f.h.stateB().PosLocalY;
    f.h.moveA(x - 3000, y + 100);
    f.h.step();
    // Still far from the ray's path until it comes near the ring.
    f.h.clickA(2, x - 3000, y + 100);
    bool dodged = false;
    for (int q = 0; q < 64 && !dodged; ++q) {
        f.h.step();
        dodged = f.player->Esquivando && f.player->ChoqueIzq;
    }
    ASSERT_TRUE(dodged);
    EXPECT_GE(f.player->DestinoX - f.h.stateB().PosLocalX, 100);
}

// An enemy off the field draws no attack and the pause between attacks does not grow.
TEST(BotDecisions, NoAttackWhileTheEnemyIsAway) {
    BotFight f(Level::Dificil);
    f.h.withB([](Battle& b) { b.ElegirPoderes(QStringLiteral("0")); });
    f.h.seconds(10);
    EXPECT_EQ(f.attacksByBot(), 0);
    EXPECT_EQ(f.player->TicksAtaque, 0);
}

// Slot-1 attacks come no faster than the level's pause allows.
TEST(BotDecisions, AttacksArePacedByTheLevel) {
    for (const Level level : {Level::Facil, Level::Normal, Level::Dificil}) {
        BotFight f(level);
        f.h.withB([](Battle& b) { b.ElegirPoderes(QStringLiteral("1")); });
        f.h.moveA(6000, 4500);
        int last = -1000, launches = 0, shortest = 1000;
        for (int q = 0; q < 64 * 20; ++q) {
            const int before = f.attacksByBot();
            f.h.step();
            if (f.attacksByBot() > before) {
                shortest = std::min(shortest, q - last);
                last = q;
                ++launches;
            }
        }
        EXPECT_GT(launches, 5);
        EXPECT_GT(shortest, bot::dificultad(level).PausaAtaque) << int(level);
    }
}

// A bichito dropped beside the Bot: a noticed one makes it step aside, an unnoticed one does not.
TEST(BotDecisions, StepsAsideFromANoticedBichito) {
    int noticedOnes = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        BotFight f(Level::Facil, seed);
        f.h.withB([](Battle& b) { b.ElegirPoderes(QStringLiteral("2")); });
        f.h.withA([](Battle& a) { a.ElegirPoderes(QStringLiteral("1")); });
        const float x = f.h.stateB().PosLocalX, y = f.h.stateB().PosLocalY;
        // Dropped away from the Bot (a bichito cannot be dropped next to the enemy); the Bot then
        // stands right of it.
        f.h.moveA(x - 1500, y);
        f.h.clickA(1, x - 1500, y);
        const int n = f.h.b().counters().IndiceBichitoRemoto;
        ASSERT_EQ(n, 1);
        f.h.withB([&](Battle&) { f.player->MoverBot(x - 1100, y - 150); });
        ASSERT_FALSE(f.player->Esquivando);
        f.h.step();
        EXPECT_EQ(f.player->Esquivando, f.player->bichitoNoticed(n)) << seed;
        noticedOnes += f.player->bichitoNoticed(n);
    }
    EXPECT_GT(noticedOnes, 3);
    EXPECT_LT(noticedOnes, 12);
}

// Now and then the Bot uses its slot-2 power; the game's acknowledgement starts it on the Bot's
// side (the slot turns grey, used).
TEST(BotDecisions, UsesItsSlot2PowerOnceAcknowledged) {
    BotFight f(Level::Normal, 3);
    f.h.withB([](Battle& b) { b.ElegirPoderes(QStringLiteral("1"), QStringLiteral("1")); });
    f.h.moveA(6000, 4500);
    int q = 0;
    while (f.h.transcript().filter(QRegularExpression(QStringLiteral("^B>A µ#.*\\|4\\|2$"))).isEmpty() && q < 64 * 60) {
        f.h.moveA(6000 + (q % 2) * 15, 4500);
        f.h.step();
        ++q;
    }
    ASSERT_LT(q, 64 * 60) << "no slot-2 attack in a minute";
    EXPECT_FALSE(f.h.transcript().filter(QStringLiteral("A>B ¤#2")).isEmpty());
    EXPECT_EQ(f.h.b().field().lblMedio.colour, colour::kGrey);
    EXPECT_TRUE(f.h.a().powers().daleDale().cursed());
}

// Under an enemy Dale Dale every position the Bot sends counts for its level's share.
TEST(BotBattle, DaleDaleCostsEachLevelItsNumberOfMoves) {
    for (const auto& [level, moves] : {std::pair{Level::Facil, 300}, std::pair{Level::Normal, 150},
                                      std::pair{Level::Dificil, 150}}) {
        BotFight f(level);
        f.h.moveA(3000, 3000);
        f.h.withA([](Battle& a) { a.ElegirPoderes(QStringLiteral("0"), QStringLiteral("1")); });
        f.h.clickA(4, 3000, 3000);
        const auto& daleDale = f.h.b().powers().daleDale();
        ASSERT_TRUE(daleDale.cursed());
        int sent = 0;
        while (daleDale.cursed() && sent < 1000) {
            f.h.withB([&](Battle&) { f.player->MoverBot(5000 + sent % 2, 5000); });
            ++sent;
        }
        EXPECT_EQ(sent, moves) << int(level);
    }
}

// A whole match against a scripted player, deterministic: played to a result and into the next
// match after the countdown, both battles agreeing on both healths at every quantum.
TEST(BotBattle, PlaysAWholeMatchAndTheNext) {
    BotFight f(Level::Normal, 21);
    float x = 2000, y = 2000;
    int ended = 0;
    bool wasCounting = false;
    for (int q = 0; q < 64 * 300 && ended < 1; ++q) {
        // The scripted player: toward the Bot at a steady pace, a shot now and then.
        const auto& bot = f.h.fieldA().Remote;
        if (bot.left != PosFuera) {
            const float dx = float(bot.left) - x, dy = float(bot.top) - y, d = std::hypot(dx, dy);
            if (d > 800) x += 40 * dx / d, y += 40 * dy / d;
        }
        f.h.moveA(x, y);
        if (q % 20 == 0) f.h.clickA(bot.left >= x ? 2 : 1, x, y);
        f.h.step();
        ASSERT_EQ(f.h.a().lblPlayer().caption(), f.h.b().lblRemote().caption()) << q;
        ASSERT_EQ(f.h.b().lblPlayer().caption(), f.h.a().lblRemote().caption()) << q;
        const bool counting = f.h.b().restartRunning();
        if (wasCounting && !counting) ++ended;
        wasCounting = counting;
    }
    ASSERT_EQ(ended, 1);
    // The next match: full health on both sides, the Bot back in the middle and moving again.
    EXPECT_EQ(f.h.b().lblPlayer().caption(), 300);
    EXPECT_EQ(f.h.a().lblPlayer().caption(), 300);
    EXPECT_EQ(f.player->PoderEnemigo, 0);
    const float bx = f.h.stateB().PosLocalX;
    f.h.moveA(x, y);
    f.h.seconds(1);
    EXPECT_NE(f.h.stateB().PosLocalX, bx);
}

}  // namespace
}  // namespace zorvan::testing
