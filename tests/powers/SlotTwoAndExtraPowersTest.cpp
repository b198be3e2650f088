#include <gtest/gtest.h>

#include "powers/FakeContext.h"
#include "shared/Pictures.h"

namespace zorvan::testing {
namespace {


// A record of the queue started on the attacker's side, as Atacar2 does once accepted.
void start(PowersOverFake& p, float x, float y, int group, int button) {
    p.s.ColaAtaques.push_back({x, y, static_cast<std::int16_t>(group), static_cast<std::int16_t>(button)});
    p.frame.Atacar2(p.s.lastQueuedNumber());
}

// Rays leave by the window's outer size, border and caption included, not by the field's.
TEST(Fiiium, RaysLeaveByTheWindowsOuterSize) {
    struct Case {
        float x, y;
        int ray;
        int ultimoTick;  // the last tick it is seen, beyond the field's edge
    };
    // Ray 5 flies level to the right: 12100 at tick 11, 12200 at 12. Ray 9 falls 100 a tick:
    // top 9500 at tick 11, 9600 at 12.
    for (const Case& c : {Case{11000, 4500, 5, 11}, Case{6000, 8400, 9, 11}}) {
        SCOPED_TRACE(c.ray);
        PowersOverFake p;
        p.f.frmGame.Width = 12120;
        p.f.frmGame.Height = 9510;
        p.f.lblMedio.Tag = 0;
        start(p, c.x, c.y, 0, 4);
        const auto& rays = p.powers.fiiium().imgFiiium();
        p.clock.advance(c.ultimoTick);
        EXPECT_TRUE(rays[c.ray].visible);
        p.clock.advance(1);
        EXPECT_FALSE(rays[c.ray].visible);
    }
}

// The enemy volley after the match ended: the first ray on the cursor stays, the tick ends with
// it (the rays after it wait), nothing is hurt; hits count again once the countdown is over.
TEST(Fiiium, TouchingRayWaitsDuringTheRestartCountdown) {
    PowersOverFake p;
    p.f.Remote.move(3000, 3000);
    p.s.PosLocalX = 3400;
    p.s.PosLocalY = 3000;
    p.ctx.restart = true;
    p.powers.fiiium().receive({200, 200, 0, 4, {}, 2});
    const auto& rays = p.powers.fiiium().imgFiiiumRemote();
    p.clock.advance(1);
    EXPECT_TRUE(rays[1].visible);  // climbing, it touches the cursor's top first
    EXPECT_EQ(rays[1].left, 3100);
    EXPECT_EQ(rays[18].left, 3000);  // not moved in this tick
    EXPECT_TRUE(p.ctx.damages.empty());
    p.ctx.restart = false;
    p.clock.advance(1);
    EXPECT_FALSE(p.ctx.damages.empty());
    for (int d : p.ctx.damages) EXPECT_EQ(d, 11);
}

// On the attacker's side the cave closes while the enemy's cursor image is in its sensor.
TEST(Punchi, AttackersCaveFollowsTheEnemysCursor) {
    PowersOverFake p;
    p.f.lblMedio.Tag = 2;
    p.f.Remote.move(9000, 7000);
    start(p, 6000, 4500, 2, 4);
    ASSERT_TRUE(p.f.imgCueva.visible);
    EXPECT_TRUE(p.ctx.tmrBackEffect().enabled());
    p.f.Remote.move(p.f.imgCuevaSensor.left + 100, p.f.imgCuevaSensor.top + 100);
    p.clock.advance(1);
    EXPECT_EQ(p.f.imgCueva.picture, pictures::kCuevaClosed.fileName());
    EXPECT_EQ(p.f.imgCueva.width, pictures::kCuevaClosed.widthTwips);
    p.f.Remote.move(9000, 7000);
    p.clock.advance(1);
    EXPECT_EQ(p.f.imgCueva.picture, pictures::kCuevaOpen.fileName());
    // The attacker is never hurt by its own wave.
    p.clock.advance(192 + 66);
    EXPECT_TRUE(p.ctx.damages.empty());
    EXPECT_FALSE(p.f.imgCueva.visible);
}

// A restart countdown found by a wave tick ends it all at once, without damage.
TEST(Punchi, RestartFoundDuringTheWaveEndsItWithoutDamage) {
    PowersOverFake p;
    p.f.Remote.move(6000, 4500);
    p.powers.punchi().receive({400, 300, 2, 4, {}, 2});
    p.clock.advance(192 + 10);
    ASSERT_TRUE(p.powers.punchi().punchiWave());
    ASSERT_EQ(p.f.frmGame.Picture, pictures::waveFrameFile(10));
    p.ctx.restart = true;
    p.clock.advance(1);
    EXPECT_FALSE(p.powers.punchi().punchiWave());
    EXPECT_FALSE(p.powers.punchi().tmrPunchiRemote().enabled());
    EXPECT_FALSE(p.f.imgCueva.visible);
    EXPECT_FALSE(p.f.imgCuevaSensor.visible);
    EXPECT_EQ(p.f.frmGame.Picture, p.f.imgBack1.picture);
    EXPECT_EQ(p.f.lblTitle.caption, QStringLiteral("cuenta"));
    p.ctx.restart = false;
    p.clock.advance(100);
    EXPECT_TRUE(p.ctx.damages.empty());
}

// The real pointer lands on the enemy's cursor measured from the window's outer corner: half
// its width across, one and a half of its height down.
TEST(Telequinesis, PointerIsAimedFromTheWindowsOuterCorner) {
    PowersOverFake p;
    p.f.frmGame.Width = 12120;  // 4 pixels of border each side
    p.f.frmGame.ScaleWidth = 12000;
    p.f.frmGame.Height = 9510;  // 30 pixels of caption and top border, 4 of bottom border
    p.f.frmGame.ScaleHeight = 9000;
    p.f.imgPoderExtra.Tag = ExtraPowerChoice::Telequinesis;
    p.f.Remote.move(4000, 5000);
    start(p, 1000, 1000, 2, 5);
    ASSERT_EQ(p.ctx.pointerMoves.size(), 1u);
    EXPECT_EQ(p.ctx.pointerMoves[0], (std::pair<double, double>{4000 + 90 - 60, 5000 + 427.5 - 450}));
    EXPECT_EQ(p.f.lblTitle.caption, QStringLiteral("Telequinesis! (3)"));
}

// Each count of a title puts the restart's title back when it finds the match over.
TEST(Titles, CountdownsGiveTheTitleBackWhenTheMatchIsOver) {
    struct Case {
        const char* name;
        std::function<void(PowersOverFake&)> iniciar;
        std::function<bool(PowersOverFake&)> corre;
    };
    const std::vector<Case> cases = {
        {"Dale Dale", [](PowersOverFake& p) { p.powers.daleDale().receive({}); },
         [](PowersOverFake& p) { return p.powers.daleDale().cursed(); }},
        {"Punchi", [](PowersOverFake& p) { p.powers.punchi().receive({}); },
         [](PowersOverFake& p) { return p.powers.punchi().tmrPunchiRemote().enabled(); }},
        {"Invisibilidad",
         [](PowersOverFake& p) { p.powers.invisibilidad().start({0, 0, 0, 5}); },
         [](PowersOverFake& p) { return p.powers.invisibilidad().usedByMe(); }},
        {"Telequinesis",
         [](PowersOverFake& p) { p.powers.telequinesis().start({0, 0, 2, 5}); },
         [](PowersOverFake& p) { return p.powers.telequinesis().usedByMe(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowersOverFake p;
        c.iniciar(p);
        ASSERT_TRUE(c.corre(p));
        EXPECT_FALSE(p.f.lblTitle.caption.isEmpty());
        p.ctx.restart = true;
        p.clock.advance(64);
        EXPECT_FALSE(c.corre(p));
        EXPECT_EQ(p.f.lblTitle.caption, QStringLiteral("cuenta"));
    }
}

// Unloading the window stops every timer of these powers.
TEST(Descargar, NothingKeepsRunning) {
    PowersOverFake p;
    p.f.Remote.move(6000, 4500);
    for (int group = 0; group <= 2; ++group) p.frame.RecibirAtaque({400, 300, group, 4, {}, 2});
    p.powers.invisibilidad().receive({});
    p.powers.portal().start({1000, 1000, 1, 5});
    p.powers.Descargar();
    const Powers& q = p.powers;
    EXPECT_FALSE(q.fiiium().tmrFiiiumRemote().enabled());
    EXPECT_FALSE(q.fiiium().enemyRaysExist());
    EXPECT_FALSE(q.punchi().tmrPunchiRemote().enabled());
    EXPECT_FALSE(q.punchi().tmrCuevaClosed().enabled());
    EXPECT_FALSE(q.invisibilidad().usedByEnemy());
    EXPECT_FALSE(q.telequinesis().usedByEnemy());
    EXPECT_FALSE(q.portal().tmrPortal().enabled());
}

}  // namespace
}  // namespace zorvan::testing
