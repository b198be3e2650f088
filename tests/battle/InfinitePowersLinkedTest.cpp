#include <gtest/gtest.h>

#include "battle/harness/LinkedBattles.h"
#include "powers/Powers.h"

namespace zorvan::testing {
namespace {

const QChar kHealth(u'\u00B6');
const QChar kAttack(u'\u00B5');

// Slot 1 of a side holds the given power (Pum Pum 0, Bichito 1, Golpe loco 2).
void slot1(Battle& b, int group) { b.ElegirPoderes(QString::number(group)); }

const PumPum& pumPum(Battle& b) { return b.powers().pumPum(); }
const Bichito& bichitos(Battle& b) { return b.powers().bichito(); }

struct Linked : ::testing::Test {
    LinkedBattles h;
    Linked() { h.openMatch({"100", "60", "1"}); }
};

// A left ray fired at X starts at X - 335 and moves left, a right ray at X and moves right, on
// the attacker's screen and on the victim's.
TEST_F(Linked, RaysStartAtTheClickAndFlyTheButtonsWay) {
    h.moveB(11000, 8000);
    h.moveA(6000, 1500);
    slot1(h.a(), 0);
    h.clickA(1, 6000, 1500);
    h.clickA(2, 6000, 3000);
    ASSERT_EQ(pumPum(h.a()).imgRayo().size(), 2u);
    ASSERT_EQ(pumPum(h.b()).imgRayoRemote().size(), 2u);
    for (const auto* rays : {&pumPum(h.a()).imgRayo(), &pumPum(h.b()).imgRayoRemote()}) {
        EXPECT_EQ(rays->find(1)->img.left, 6000 - 335);
        EXPECT_EQ(rays->find(1)->img.top, 1500);
        EXPECT_EQ(rays->find(2)->img.left, 6000);
        EXPECT_EQ(rays->find(2)->img.top, 3000);
    }
    h.step(4);
    for (const auto* rays : {&pumPum(h.a()).imgRayo(), &pumPum(h.b()).imgRayoRemote()}) {
        EXPECT_EQ(rays->find(1)->img.left, 6000 - 335 - 200);
        EXPECT_EQ(rays->find(2)->img.left, 6000 + 200);
    }
}

// The ray that meets the victim's cursor costs 5 and one HealthMessage; on the attacker's screen
// it vanishes on the enemy's image in the same tick, without counting anything.
TEST_F(Linked, RayHitsTheVictimOnceAndVanishesOnTheAttackersScreen) {
    h.moveA(3000, 3000);
    h.moveB(6000, 3000);
    slot1(h.a(), 0);
    h.clickA(2, 3000, 3000);
    // The ray's right end passes 6000 on its 53rd tick.
    h.step(52);
    EXPECT_EQ(pumPum(h.a()).imgRayo().size(), 1u);
    EXPECT_EQ(h.b().lblPlayer().caption(), 100);
    h.step(1);
    EXPECT_TRUE(pumPum(h.a()).imgRayo().empty());
    EXPECT_TRUE(pumPum(h.b()).imgRayoRemote().empty());
    EXPECT_EQ(h.a().counters().RayosVivos, 0);
    EXPECT_EQ(h.b().lblPlayer().caption(), 95);
    EXPECT_EQ(h.a().lblRemote().caption(), 95);
    EXPECT_EQ(h.hostB().sentWithCode(kHealth), QStringList{"¶#95"});
    EXPECT_EQ(h.hostA().sentWithCode(kHealth), QStringList{});
    h.step(200);
    EXPECT_EQ(h.hostB().sentWithCode(kHealth).size(), 1);
}

// After the match ended the ray still vanishes on the attacker's screen where it meets the
// enemy's image, while on the victim's screen it flies on through the cursor without harm.
TEST_F(Linked, DuringTheCountdownTheRayVanishesForTheAttackerAndSparesTheVictim) {
    h.moveA(3000, 3000);
    h.moveB(9000, 3000);
    slot1(h.a(), 0);
    h.clickA(2, 3000, 3000);
    h.damageB(100);
    ASSERT_TRUE(h.a().restartRunning());
    ASSERT_TRUE(h.b().restartRunning());
    // The winner parked the enemy's image off the field; here it stands in the ray's way again.
    h.fieldA().Remote.move(9000, 3000);
    const auto sentNow = h.hostB().sent.size();
    // The ray's right end passes 9000 on its 113th tick.
    h.step(113);
    EXPECT_TRUE(pumPum(h.a()).imgRayo().empty());
    EXPECT_EQ(h.a().counters().RayosVivos, 0);
    ASSERT_EQ(pumPum(h.b()).imgRayoRemote().size(), 1u);
    h.step(1);
    const Picture& ray = pumPum(h.b()).imgRayoRemote().begin()->second.img;
    EXPECT_EQ(ray.left, 3000 + 114 * 50);
    EXPECT_EQ(h.b().lblPlayer().caption(), 0);
    EXPECT_EQ(h.hostB().sent.size(), sentNow);
    h.step(100);
    EXPECT_TRUE(pumPum(h.b()).imgRayoRemote().empty());
}

// With 15 own rays alive the sixteenth click sends nothing. The victim, whose window frame is a
// little wider, still has all 15 when the attacker's have left its narrower field: the next ray
// makes it destroy the oldest first.
TEST(LinkedPowers, CapsOnBothScreens) {
    LinkedBattles g;
    g.hostB().frameWidth = 90;  // B's window: 6-pixel borders
    g.openMatch({"100", "60", "1"});
    g.moveB(1000, 8000);
    g.moveA(11000, 300);
    slot1(g.a(), 0);
    for (int i = 0; i < 16; ++i) g.clickA(2, 11000, 300 + 300 * i);
    EXPECT_EQ(g.hostA().sentWithCode(kAttack).size(), 15);
    EXPECT_EQ(pumPum(g.a()).imgRayo().size(), 15u);
    EXPECT_EQ(pumPum(g.b()).imgRayoRemote().size(), 15u);

    // A's rays pass 12000 on their 21st tick, B's pass 12090 on their 22nd.
    g.step(21);
    EXPECT_TRUE(pumPum(g.a()).imgRayo().empty());
    EXPECT_EQ(pumPum(g.b()).imgRayoRemote().size(), 15u);
    g.clickA(2, 11000, 6000);
    EXPECT_EQ(g.hostA().sentWithCode(kAttack).size(), 16);
    const auto& enemy = pumPum(g.b()).imgRayoRemote();
    EXPECT_EQ(enemy.size(), 15u);
    EXPECT_FALSE(enemy.contains(1));
    EXPECT_TRUE(enemy.contains(2));
    EXPECT_TRUE(enemy.contains(16));
    EXPECT_EQ(g.b().counters().IndiceRayoRemoto, 16);
}

// Ten bichitos wander the same paths on both screens: at every tick each is at the same place on
// the attacker's and on the victim's screen; each moves only one way on each axis; the
// attacker's copies live 81 ticks and the victim's 80.
TEST_F(Linked, BichitosAtTheSamePlaceOnBothScreensAtEveryTick) {
    h.moveB(11000, 8000);
    slot1(h.a(), 1);
    for (int i = 0; i < 11; ++i) {
        h.moveA(3000 + 300 * i, 3000);
        h.clickA(i % 2 + 1, 3000 + 300 * i, 3000);
    }
    EXPECT_EQ(h.hostA().sentWithCode(kAttack).size(), 10);
    const auto& own = bichitos(h.a()).imgBichito();
    const auto& enemy = bichitos(h.b()).imgBichitoRemote();
    ASSERT_EQ(own.size(), 10u);
    ASSERT_EQ(enemy.size(), 10u);

    bool leftBelow = false;
    for (const auto& [n, b] : own) {
        bool leftSide = true, below = true;
        for (const PathStep& p : b.path) {
            leftSide = leftSide && p.dx <= 0;
            below = below && p.dy >= 0;
        }
        leftBelow = leftBelow || (leftSide && below);
    }
    EXPECT_TRUE(leftBelow) << "a path drawn left and down";

    std::map<int, Picture> before;
    for (const auto& [n, b] : own) before[n] = b.img;
    std::map<int, std::pair<int, int>> way;  // per bichito, the signs seen on each axis
    for (int tick = 1; tick <= 80; ++tick) {
        h.step(1);
        SCOPED_TRACE(tick);
        ASSERT_EQ(own.size(), 10u);
        ASSERT_EQ(enemy.size(), tick < 80 ? 10u : 0u);
        for (const auto& [n, b] : own) {
            if (tick < 80) {
                const Picture& r = enemy.find(n)->img;
                EXPECT_EQ(r.left, b.img.left);
                EXPECT_EQ(r.top, b.img.top);
                EXPECT_EQ(r.visible, b.img.visible);
            }
            const int dx = (b.img.left > before[n].left) - (b.img.left < before[n].left);
            const int dy = (b.img.top > before[n].top) - (b.img.top < before[n].top);
            auto& [sx, sy] = way[n];
            if (dx) {
                EXPECT_TRUE(sx == 0 || sx == dx);
                sx = dx;
            }
            if (dy) {
                EXPECT_TRUE(sy == 0 || sy == dy);
                sy = dy;
            }
            before[n] = b.img;
        }
    }
    h.step(1);
    EXPECT_TRUE(own.empty());
    EXPECT_EQ(h.a().counters().BichitosVivos, 0);
    EXPECT_EQ(h.b().lblPlayer().caption(), 100);
}

// A bichito on the victim's cursor costs 9 and one HealthMessage; one that reaches the cursor
// after the match ended stays there without harm.
TEST_F(Linked, BichitoHitsTheCursorItReachesButNotInTheCountdown) {
    h.moveB(9000, 6000);
    h.moveA(3000, 3000);
    slot1(h.a(), 1);
    h.clickA(1, 3000, 3000);
    h.clickA(1, 3000, 7000);
    h.step(1);
    // B steps onto the first bichito where it now is.
    const Picture one = bichitos(h.b()).imgBichitoRemote().find(1)->img;
    h.moveB(static_cast<float>(one.left + 200), static_cast<float>(one.top + 200));
    h.step(1);
    EXPECT_EQ(h.b().lblPlayer().caption(), 91);
    EXPECT_EQ(h.hostB().sentWithCode(kHealth), QStringList{"¶#91"});
    EXPECT_FALSE(bichitos(h.b()).imgBichitoRemote().contains(1));

    h.damageB(91);
    ASSERT_TRUE(h.b().restartRunning());
    const Picture other = bichitos(h.b()).imgBichitoRemote().find(2)->img;
    h.moveB(static_cast<float>(other.left + 200), static_cast<float>(other.top + 200));
    h.step(3);
    EXPECT_TRUE(bichitos(h.b()).imgBichitoRemote().contains(2));
    EXPECT_EQ(h.hostB().sentWithCode(kHealth), (QStringList{"¶#91", "¶#0"}));
}

// A golpe lands on the victim where the attacker clicked, at any distance: 13 and one
// HealthMessage; both screens show it over the same rectangle.
TEST_F(Linked, GolpeLandsWhereTheAttackerClicked) {
    h.moveB(6000, 4500);
    h.moveA(6100, 4600);
    slot1(h.a(), 2);
    h.clickA(2, 6100, 4600);
    const auto& atA = h.a().powers().golpeLoco().imgGolpeLoco();
    const auto& atB = h.b().powers().golpeLoco().imgGolpeLoco();
    ASSERT_EQ(atA.size(), 1u);
    ASSERT_EQ(atB.size(), 1u);
    EXPECT_EQ(atA.find(1)->img.left, 6100 - 725);
    EXPECT_EQ(atB.find(1)->img.left, 6100 - 725);
    EXPECT_EQ(atB.find(1)->img.top, 4600 - 575);
    EXPECT_EQ(h.b().lblPlayer().caption(), 87);
    EXPECT_EQ(h.a().lblRemote().caption(), 87);
    EXPECT_EQ(h.hostB().sentWithCode(kHealth), QStringList{"¶#87"});
    // A second click under its own golpe sends nothing; right after the hit B cannot golpe
    // from under the enemy's golpe either.
    h.clickA(2, 6100, 4600);
    slot1(h.b(), 2);
    h.clickB(1, 6000, 4500);
    EXPECT_EQ(h.hostA().sentWithCode(kAttack).size(), 1);
    EXPECT_EQ(h.hostB().sentWithCode(kAttack).size(), 0);
    h.step(17);
    EXPECT_TRUE(atA.empty());
    EXPECT_TRUE(atB.empty());
}

// Closing the battle window takes every power object away on that side: nothing is painted,
// nothing flies on, nothing hits or sends afterwards.
TEST_F(Linked, ClosingTheWindowTakesThePowersAway) {
    h.moveA(3000, 3000);
    h.moveB(6000, 3000);
    slot1(h.a(), 0);
    h.clickA(2, 3000, 3000);
    slot1(h.a(), 1);
    h.moveA(3000, 6000);
    h.clickA(1, 3000, 6000);
    h.b().close();
    int painted = 0;
    h.b().powers().visitPictures([&](const Picture& p, MouseRoute) { painted += p.visible; });
    EXPECT_EQ(painted, 0);
    const auto sentNow = h.hostB().sent.size();
    h.step(200);
    EXPECT_EQ(h.hostB().sent.size(), sentNow);
    EXPECT_TRUE(pumPum(h.b()).imgRayoRemote().empty());
    EXPECT_TRUE(bichitos(h.b()).imgBichitoRemote().empty());
}

// A whole match played only with Pum Pum and Golpe loco by scripted pointers: rays both ways from
// the two ends of the field, then A walks up to B and punches. It ends with one side at 0, both
// sides agreeing on who won, and a new match five seconds later.
TEST(LinkedMatchOfPowers, PumPumAndGolpeLocoToTheEnd) {
    LinkedBattles h(3, 4);
    h.openMatch({"100", "30", "1"});
    h.moveA(1500, 4500);
    h.moveB(10500, 4500);
    int q = 0;
    while (!h.a().restartRunning() && !h.b().restartRunning() && q < 64 * 60) {
        h.step(1);
        ++q;
        if (q <= 64 * 4 && q % 12 == 0) {
            h.withA([](Battle& b) { slot1(b, 0); });
            h.clickA(2, 1500, 4500);
        }
        if (q % 20 == 0) {
            h.withB([](Battle& b) { slot1(b, 0); });
            h.clickB(1, 10500, 4500);
        }
        if (q > 64 * 4 && q % 24 == 0) {
            // A walks up to B and punches.
            h.moveA(10410, 4410);
            h.withA([](Battle& b) { slot1(b, 2); });
            h.clickA(1, 10410, 4410);
            h.moveA(9990, 3990);
        }
    }
    ASSERT_TRUE(h.a().restartRunning());
    ASSERT_TRUE(h.b().restartRunning());
    EXPECT_GT(h.hostA().sentWithCode(kAttack).size(), 20);
    EXPECT_GT(h.hostB().sentWithCode(kAttack).size(), 10);
    const bool ganoA = h.b().lblPlayer().caption() == 0;
    EXPECT_NE(ganoA, h.a().lblPlayer().caption() == 0);
    EXPECT_EQ(h.fieldA().lblTitle.Tag, ganoA);
    EXPECT_EQ(h.fieldB().lblTitle.Tag, !ganoA);
    EXPECT_EQ(h.a().lblRemote().caption(), h.b().lblPlayer().caption());
    EXPECT_EQ(h.b().lblRemote().caption(), h.a().lblPlayer().caption());
    EXPECT_EQ(h.fieldA().frmGame.Caption, ganoA ? "Zorvan: A [1] Vs B [0]" : "Zorvan: A [0] Vs B [1]");
    EXPECT_EQ(h.fieldB().frmGame.Caption, ganoA ? "Zorvan: B [0] Vs A [1]" : "Zorvan: B [1] Vs A [0]");

    h.seconds(5);
    for (Battle* side : {&h.a(), &h.b()}) {
        EXPECT_FALSE(side->restartRunning());
        EXPECT_EQ(side->lblPlayer().caption(), 100);
        EXPECT_EQ(side->lblRemote().caption(), 100);
    }
}

}  // namespace
}  // namespace zorvan::testing
