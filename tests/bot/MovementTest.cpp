// The Bot's movement over two battles linked in memory, the clock stepped by hand: A is a
// scripted person, B the Bot's battle driven by its player.
#include "battle/harness/LinkedBattles.h"
#include "bot/BotPlayer.h"
#include "shared/HitTest.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using bot::BotPlayer;
using bot::Level;

constexpr int kPumPum = 0, kBichito = 1, kGolpeLoco = 2;

struct BotMatch {
    explicit BotMatch(Level level = Level::Dificil, std::uint64_t seed = 11)
        : player(std::make_unique<BotPlayer>(h.b(), bot::dificultad(level), seed)) {
        h.openMatch({"100", "30", "0"}, "Tester", "&BOT&");
        h.withB([this](Battle&) { player->moveToCentre(); });
    }
    void slot1(int power) {
        h.withB([power](Battle& b) { b.ElegirPoderes(QString::number(power)); });
    }
    float x() const { return h_state().PosLocalX; }
    float y() const { return h_state().PosLocalY; }
    const SharedState& h_state() const { return const_cast<LinkedBattles&>(h).stateB(); }
    double distanceTo(float ax, float ay) const { return std::hypot(x() - ax, y() - ay); }

    LinkedBattles h;
    std::unique_ptr<BotPlayer> player;
};

// Every step moves each axis by an amount within the bounds of that tick, or not at all.
TEST(BotMovement, StepsStayWithinTheRampedBounds) {
    BotMatch m;
    m.slot1(kGolpeLoco);
    m.h.moveA(2000, 1500);
    m.h.step();
    // Difícil with Golpe loco: straight to the targets 75..85 when the bounds are still 0.
    EXPECT_EQ(m.player->PasoMin, 75);
    EXPECT_EQ(m.player->PasoMax, 85);
    m.slot1(kPumPum);
    for (int tick = 0; tick < 200; ++tick) {
        const float x0 = m.x(), y0 = m.y();
        const int lo = m.player->PasoMin, hi = m.player->PasoMax;
        m.h.step();
        for (const float d : {std::abs(m.x() - x0), std::abs(m.y() - y0)}) {
            // A step is within the bounds before or after this tick's ramp; the field's edges
            // may cut it short.
            const bool inBounds = d == 0 || (d >= std::min(lo, m.player->PasoMin) && d <= std::max(hi, m.player->PasoMax));
            const bool atEdge = m.x() <= 0 || m.y() <= 0;
            EXPECT_TRUE(inBounds || atEdge) << "tick " << tick << " step " << d;
        }
    }
    // One twip every five ticks: from 75..85 down to 50..60 in 125 ticks, then it stays.
    EXPECT_EQ(m.player->PasoMin, 50);
    EXPECT_EQ(m.player->PasoMax, 60);
}

TEST(BotMovement, TheRampMovesOneTwipEveryFiveTicks) {
    BotMatch m;
    m.slot1(kGolpeLoco);
    m.h.moveA(2000, 1500);
    m.h.step();
    m.slot1(kPumPum);
    m.h.step(5);
    EXPECT_EQ(m.player->PasoMin, 74);
    EXPECT_EQ(m.player->PasoMax, 84);
    m.h.step(120);
    EXPECT_EQ(m.player->PasoMin, 50);
    m.h.step(4);
    EXPECT_EQ(m.player->PasoMin, 50);
}

TEST(BotMovement, ClosesInWithGolpeLoco) {
    BotMatch m;
    m.slot1(kGolpeLoco);
    m.h.moveA(1500, 1200);
    m.h.seconds(3);
    EXPECT_LT(std::abs(m.x() - 1500), 750);
    EXPECT_LT(std::abs(m.y() - 1200), 600);
}

// An enemy clubbing with Golpe loco (its slot-1 attack told the Bot so) is kept at a distance,
// however often it comes close.
TEST(BotMovement, KeepsAwayFromAGolpeLocoEnemy) {
    BotMatch m;
    m.slot1(kPumPum);
    m.h.withA([](Battle& a) { a.ElegirPoderes(QStringLiteral("2")); });
    m.h.moveA(6000, 4500);
    m.h.clickA(2, 6000, 4500);
    ASSERT_EQ(m.player->PoderEnemigo, kGolpeLoco);
    double total = 0;
    int samples = 0;
    for (int second = 0; second < 6; ++second) {
        // The enemy jumps onto the Bot, then waits a second.
        m.h.moveA(m.x(), m.y());
        for (int q = 0; q < 64; ++q) {
            m.h.step();
            if (q >= 32) {
                total += m.distanceTo(static_cast<float>(m.h.fieldB().Remote.left),
                                      static_cast<float>(m.h.fieldB().Remote.top));
                ++samples;
            }
        }
    }
    // Half a second after each jump the Bot is well away (it runs 110..120 twips a tick).
    EXPECT_GT(total / samples, 1500);
    EXPECT_EQ(m.player->PasoMin, 110);
    EXPECT_EQ(m.player->PasoMax, 120);
}

// During the enemy's Punchi countdown the Bot heads for the cave and, once inside its sensor,
// cannot leave it.
TEST(BotMovement, HidesInTheCaveDuringAnEnemyPunchi) {
    BotMatch m(Level::Facil);
    m.slot1(kPumPum);
    m.h.moveA(9000, 6500);
    m.h.step(32);
    m.h.withA([](Battle& a) { a.ElegirPoderes(QStringLiteral("0"), QStringLiteral("2")); });
    m.h.clickA(4, 9000, 6500);
    const auto& countdown = m.h.b().powers().punchi().tmrPunchiRemote();
    ASSERT_TRUE(countdown.enabled());
    const Picture& sensor = m.h.fieldB().imgCuevaSensor;
    bool inside = false;
    while (countdown.enabled() && countdown.interval() == 1000) {
        m.h.step();
        if (TocaCursor(sensor, m.x(), m.y())) inside = true;
        if (inside && countdown.interval() == 1000) {
            ASSERT_TRUE(TocaCursor(sensor, m.x(), m.y()));
            // Even a direct move far away stays inside the sensor.
            const float x = m.x(), y = m.y();
            m.h.withB([&](Battle&) { m.player->MoverBot(100, 100); });
            ASSERT_TRUE(TocaCursor(sensor, m.x(), m.y()));
            m.h.withB([&](Battle&) { m.player->MoverBot(x, y); });
        }
    }
    EXPECT_TRUE(inside);
    // Hidden when the count ran out: the wave does not hurt it.
    m.h.seconds(3);
    EXPECT_EQ(m.h.b().lblPlayer().caption(), 100);
}

TEST(BotMovement, MoverBotKeepsTheCursorOnTheField) {
    BotMatch m;
    m.h.withB([&](Battle&) { m.player->MoverBot(-20, 10000); });
    EXPECT_EQ(m.x(), 0);
    EXPECT_EQ(m.y(), 9000 - 285);
    m.h.withB([&](Battle&) { m.player->MoverBot(11900, 100); });
    EXPECT_EQ(m.x(), 11900);
    // The game sees where the Bot is.
    EXPECT_NEAR(m.h.fieldA().Remote.left, 11900, 15);
    EXPECT_NEAR(m.h.fieldA().Remote.top, 100, 15);
}

// With Bichito the Bot circles the enemy at 1600 twips, 0.055 rad a tick.
TEST(BotMovement, OrbitsTheEnemyWithBichito) {
    BotMatch m;
    m.slot1(kBichito);
    m.h.moveA(6000, 4500);
    m.h.seconds(3);
    ASSERT_FALSE(m.player->HaciaGiro);
    for (int tick = 0; tick < 20; ++tick) {
        const float angle = m.player->AnguloGiro;
        m.h.step();
        EXPECT_NEAR(m.distanceTo(6000, 4500), 1600, 1);
        EXPECT_NEAR(m.player->AnguloGiro - angle, 0.055, 1e-4);
    }
}

// With the enemy off the field the Bot stands still.
TEST(BotMovement, StandsStillWhileTheEnemyIsAway) {
    BotMatch m;
    m.slot1(kGolpeLoco);
    const float x0 = m.x(), y0 = m.y();
    m.h.seconds(2);
    EXPECT_EQ(m.x(), x0);
    EXPECT_EQ(m.y(), y0);
}

}  // namespace
}  // namespace zorvan::testing
