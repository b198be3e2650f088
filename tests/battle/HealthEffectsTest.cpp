/*
 * Tests how one battle handles health and its end: the own health label kept at zero or above,
 * damage reported to the host, loss and win cleanup, and the pain blink, flash and
 * background-flash timers. Each test opens a fresh battle and drives time only through the shared
 * clock, so every expectation is a count of quanta.
 */
#include "battle/BattleFixture.h"
#include "shared/Pictures.h"

namespace zorvan::testing {
namespace {

class HealthEffects : public OneBattle {
protected:
    // Every test starts from the same opened match; the damage test shows its starting health is
    // 100, since 13 damage leaves 87.
    HealthEffects() { open({"100", "30", "1"}); }
};

TEST_F(HealthEffects, OnlyTheOwnHealthNumberStopsAtZero) {
    battle.lblPlayer().setCaption(-3);
    EXPECT_EQ(battle.lblPlayer().caption(), 0);
    battle.lblRemote().setCaption(-3);
    EXPECT_EQ(battle.lblRemote().caption(), -3);
}

TEST_F(HealthEffects, DamageLowersTheOwnHealthAndReportsIt) {
    // 100 - 13 = 87 reaches the label, the bar's target and one health message, and the restart
    // stays off because health is above zero.
    battle.AplicarDanio(13);
    EXPECT_EQ(battle.lblPlayer().caption(), 87);
    EXPECT_EQ(battle.barPlayer().targetValue(), 87);
    EXPECT_EQ(host.sent, QStringList{"¶#87"});
    EXPECT_FALSE(battle.restartRunning());
}

// A power's message still on the title stays until the first countdown tick.
TEST_F(HealthEffects, ALossKeepsAPowersTitleForASecond) {
    f.lblTitle.caption = QStringLiteral("Mové el mouse! (120)");
    battle.Perder();
    EXPECT_EQ(f.lblTitle.caption, "Mové el mouse! (120)");
    // The title survives 63 quanta and changes on the 64th, the first countdown tick, which
    // already reads 4.
    clock.advance(63);
    EXPECT_EQ(f.lblTitle.caption, "Mové el mouse! (120)");
    clock.advance(1);
    EXPECT_EQ(f.lblTitle.caption, "Perdiste :( - Partida nueva en 4...");
}

// A loss undoes what the enemy's powers did to the own cursor; a win leaves it.
TEST_F(HealthEffects, LossAndWinTidyTheField) {
    // Loss and win run in turn on one battle; the five seconds at the end let the restart finish
    // so the win starts from a fresh match.
    for (const bool loss : {true, false}) {
        SCOPED_TRACE(loss);
        f.imgLocal.visible = true;
        f.frmGame.MouseIcon = QStringLiteral("pointer-transparent.png");
        f.Remote.visible = false;
        f.Remote.move(3000, 3000);
        for (Picture* p : {static_cast<Picture*>(&f.imgPortal1), &f.imgPortal2,
                           static_cast<Picture*>(&f.imgPortalRemote1), &f.imgPortalRemote2})
            p->visible = true;
        loss ? battle.Perder() : battle.Ganar();
        EXPECT_EQ(f.imgLocal.visible, !loss);
        EXPECT_EQ(f.frmGame.MouseIcon.isEmpty(), loss);
        EXPECT_EQ(f.Remote.visible, loss);
        // Both outcomes park the enemy's image at the same off-field position, whatever its
        // visibility.
        EXPECT_EQ(f.Remote.left, PosFuera);
        EXPECT_FALSE(f.imgPortal1.visible || f.imgPortal2.visible || f.imgPortalRemote1.visible ||
                     f.imgPortalRemote2.visible);
        EXPECT_EQ(f.imgPoderExtra.Tag, ExtraPowerChoice::None);
        seconds(5);
        EXPECT_FALSE(battle.restartRunning());
    }
    EXPECT_EQ(host.scoreChanges, (std::vector<int>{-1, +1}));
}

TEST_F(HealthEffects, ALossIsHandledOnce) {
    battle.Perder();
    battle.Perder();
    EXPECT_EQ(host.scoreChanges, std::vector<int>{-1});
    // The second call changes nothing: the title keeps a single loss against this player.
    EXPECT_EQ(f.frmGame.Caption, "Zorvan: Ana [0] Vs Beto [1]");
}

// The enemy cursor blinks for 12 ticks of 100 ms, the pain picture on the odd ones.
TEST_F(HealthEffects, ThePainBlink) {
    const QString pain = f.imgDolorRemote.picture;
    const QString normal = f.imgNormalRemote.picture;
    auto blink = [&](int ticks) {
        QStringList shown;
        for (int t = 0; t < ticks; ++t) {
            clock.advance(q(100));
            shown << f.Remote.picture;
        }
        return shown;
    };
    battle.DolorRemote();
    // Thirteen ticks show pain on ticks 1, 3, 5, 7, 9 and 11 and normal otherwise; the timer then
    // stops with Tag left at 10.
    const QStringList whole = blink(13);
    for (int t = 1; t <= 13; ++t)
        EXPECT_EQ(whole[t - 1], (t % 2 == 1 && t <= 11) ? pain : normal) << t;
    EXPECT_FALSE(battle.tmrDolorRemote().enabled());
    EXPECT_EQ(battle.tmrDolorRemote().Tag, 10);

    // Called again midway, it starts over.
    battle.DolorRemote();
    blink(5);
    // Restarting after 5 ticks replays the first 12 frames of a fresh blink exactly.
    battle.DolorRemote();
    EXPECT_EQ(blink(12), whole.mid(0, 12));
    EXPECT_FALSE(battle.tmrDolorRemote().enabled());

    // An invisible enemy is blanked again at the end.
    receiveAttack(invisibilidad::kGroup, 5);
    ASSERT_TRUE(battle.powers().invisibilidad().usedByEnemy());
    battle.DolorRemote();
    blink(12);
    EXPECT_EQ(f.Remote.picture, "");
}

// Sixteen frames, one per tick, then the field again; a missing frame leaves the background.
TEST_F(HealthEffects, TheFlash) {
    // With frame 53 missing, the fourth tick keeps frame 52; frames then run to 65, and the 17th
    // tick restores imgBack1.
    host.missingPictures << pictures::waveFrameFile(53);
    battle.Efectito();
    QStringList shown;
    for (int t = 0; t < 17; ++t) {
        clock.advance(1);
        shown << f.frmGame.Picture;
    }
    QStringList expected;
    for (int n = 50; n <= 65; ++n) expected << pictures::waveFrameFile(n == 53 ? 52 : n);
    expected << f.imgBack1.picture;
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(battle.tmrEffect().enabled());
}

// A visible cave stops the flash on its first tick, leaving the background untouched.
TEST_F(HealthEffects, TheFlashStopsAtOnceWhileTheCaveIsShown) {
    f.imgCueva.visible = true;
    f.frmGame.Picture = f.imgBack2.picture;
    battle.Efectito();
    clock.advance(1);
    EXPECT_FALSE(battle.tmrEffect().enabled());
    EXPECT_EQ(f.frmGame.Picture, f.imgBack2.picture);
}

TEST_F(HealthEffects, TheBackgroundFlashing) {
    // From Tag 0 the background alternates every 300 quanta, starting with imgBack2.
    battle.tmrBackEffect().Tag = 0;
    battle.tmrBackEffect().setEnabled(true);
    clock.advance(q(300));
    EXPECT_EQ(f.frmGame.Picture, f.imgBack2.picture);
    clock.advance(q(300));
    EXPECT_EQ(f.frmGame.Picture, f.imgBack1.picture);
    clock.advance(q(300));
    EXPECT_EQ(f.frmGame.Picture, f.imgBack2.picture);

    // A match that ends while the cave waits takes the cave away.
    receiveAttack(punchi::kGroup, 4);
    ASSERT_TRUE(battle.powers().punchi().tmrPunchiRemote().enabled());
    f.imgCueva.picture = QString::fromLatin1(pictures::kCuevaClosed.file);
    // A win while the closed cave waits ends the flashing on imgBack1 after one more period, stops
    // both punchi timers, hides the cave and its sensor and resets its picture.
    battle.Ganar();
    clock.advance(q(300));
    EXPECT_EQ(f.frmGame.Picture, f.imgBack1.picture);
    EXPECT_FALSE(battle.tmrBackEffect().enabled());
    EXPECT_FALSE(battle.powers().punchi().tmrPunchiRemote().enabled());
    EXPECT_FALSE(battle.powers().punchi().tmrCuevaClosed().enabled());
    EXPECT_FALSE(f.imgCueva.visible);
    EXPECT_FALSE(f.imgCuevaSensor.visible);
    EXPECT_EQ(f.imgCueva.picture, f.imgCueva1.picture);
    EXPECT_EQ(f.lblTitle.caption, "Ganaste :) - Partida nueva en 5...");
}

}  // namespace
}  // namespace zorvan::testing
