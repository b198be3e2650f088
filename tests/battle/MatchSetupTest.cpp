/*
 * Tests one Battle window through the OneBattle fixture, which exposes the battle, its field f, a
 * recording host, the shared state and a clock. The tests check Cargar's layout and counter reset,
 * what opening a match takes from its three string arguments (health, seconds, extras), the
 * low-consumption look, closing and reopening, and how music follows the setting and the check
 * box.
 */
#include "battle/BattleFixture.h"
#include "shared/Pictures.h"

namespace zorvan::testing {
namespace {

using MatchSetup = OneBattle;

// The client area is 800 x 600 pixels whatever the border and caption; the top strip follows it.
TEST_F(MatchSetup, CargarLaysTheFieldOutForAnyBorder) {
    struct Case {
        double frameWidth, frameHeight;
    };
    // Only the outer size follows the frame. The client area stays 12000×9000 twips, which is
    // 800×600 pixels at 15 twips per pixel.
    for (const Case c : {Case{0, 0}, Case{90, 405}, Case{120, 510}}) {
        SCOPED_TRACE(c.frameWidth);
        host.frameWidth = c.frameWidth;
        host.frameHeight = c.frameHeight;
        battle.Cargar();
        EXPECT_EQ(f.frmGame.ScaleWidth, 12000);
        EXPECT_EQ(f.frmGame.ScaleHeight, 9000);
        EXPECT_EQ(f.frmGame.Width, 12000 + c.frameWidth);
        EXPECT_EQ(f.frmGame.Height, 9000 + c.frameHeight);
        // 120 twips is 8 pixels from the left edge; the remote bar's right edge ends 150 twips (10
        // pixels) from the right.
        EXPECT_EQ(f.barPlayer.left, 120);
        EXPECT_EQ(f.barPlayer.width, 4807.5);
        EXPECT_EQ(f.barRemote.width, 4807.5);
        EXPECT_EQ(f.imgIzqDer.left, 5062.5);
        EXPECT_EQ(f.imgPoderExtra.left, 5722.5);
        EXPECT_EQ(f.imgMedio.left, 6247.5);
        EXPECT_EQ(f.barRemote.left, 7042.5);
        // 8 pixels from the left edge, 10 from the right one.
        EXPECT_EQ(12000 - f.barRemote.right(), 150);
        EXPECT_EQ(f.lblPlayer.top, 60);
        EXPECT_EQ(f.lblRemote.left, f.barRemote.left);
        EXPECT_EQ(f.lblTime.left, 5722.5);
        EXPECT_EQ(f.lblF1.width, 525);
        // Each slot label sits 165 twips left of its icon.
        EXPECT_EQ(f.lblIzqDer.left, 5062.5 - 165);
        EXPECT_EQ(f.lblMedio.left, 6247.5 - 165);
        EXPECT_EQ(f.lblChat.top, 8760);
        EXPECT_EQ(f.lblChatBox.top, 8520);
        EXPECT_EQ(f.lblChatBox2.top, 8280);
        EXPECT_EQ(f.lblTitle.width, 12000);
        EXPECT_EQ(f.chkMusica.left, 11760);
        EXPECT_EQ(f.lblMusic.left, 11220);
        EXPECT_EQ(f.lblMusic.top, 8745);
        EXPECT_EQ(battle.barPlayer().width(), 4807.5);
        EXPECT_EQ(f.Remote.left, PosFuera);
        EXPECT_EQ(state.PosLocalX, PosFuera);
    }
}

TEST_F(MatchSetup, CargarZeroesThePerMatchCounters) {
    // The counters are set non-zero first, so the test can tell that Cargar resets them.
    battle.counters().IndiceRayo = 12;
    battle.counters().BichitosVivos = 3;
    battle.Cargar();
    EXPECT_EQ(battle.counters().IndiceRayo, 0);
    EXPECT_EQ(battle.counters().BichitosVivos, 0);
}

TEST_F(MatchSetup, AbrirBatallaTakesTheConditions) {
    // The attack queue holds one entry before opening. After opening it holds exactly two default
    // entries, whatever it held before.
    state.ColaAtaques.push_back({1, 2, 0, 4});
    open({"200", "10", "0"});
    EXPECT_TRUE(battle.shown());
    EXPECT_EQ(host.windowShows, 1);
    EXPECT_EQ(f.lblTime.caption, "[10]");
    // The timer Tag is one below the shown "[10]".
    EXPECT_EQ(f.lblTime.Tag, 9);
    EXPECT_EQ(f.imgPoderExtra.Tag, ExtraPowerChoice::None);
    EXPECT_EQ(f.imgPoderExtra.picture, pictures::kExtraNone.file);
    EXPECT_EQ(battle.lblPlayer().caption(), 200);
    EXPECT_EQ(battle.lblRemote().caption(), 200);
    EXPECT_EQ(battle.barPlayer().max(), 200);
    EXPECT_EQ(battle.barPlayer().targetValue(), 200);
    EXPECT_EQ(battle.barRemote().targetValue(), 200);
    // Only the target is set at once. The bars move toward it in steps and reach 200 within 64
    // quanta.
    clock.advance(64);  // the bars fill up in steps
    EXPECT_EQ(battle.barPlayer().value(), 200);
    EXPECT_EQ(battle.barRemote().value(), 200);
    EXPECT_EQ(f.frmGame.Caption, "Zorvan: Ana [0] Vs Beto [0]");
    EXPECT_EQ(f.barPlayer.Tag, "Ana");
    EXPECT_EQ(f.barRemote.Tag, "Beto");
    EXPECT_EQ(state.ColaAtaques, std::vector<AtaqueEnCola>(2));
    EXPECT_TRUE(battle.tmrPoderes().enabled());
    EXPECT_FALSE(battle.restartRunning());
}

TEST_F(MatchSetup, ExtrasOnKeepInvisibility) {
    open({"300", "30", "1"});
    EXPECT_EQ(f.imgPoderExtra.Tag, ExtraPowerChoice::Invisibilidad);
    EXPECT_EQ(f.imgPoderExtra.picture, pictures::kExtraInvisibilidad.file);
}

TEST_F(MatchSetup, LowConsumptionFieldIsPlainBlack) {
    state.BajoConsumo = true;
    open();
    EXPECT_EQ(f.frmGame.BackColor, colour::kBlack);
    EXPECT_TRUE(f.frmGame.Picture.isEmpty());
    EXPECT_TRUE(f.imgBack1.picture.isEmpty());
    EXPECT_TRUE(f.imgBack2.picture.isEmpty());
    // In low-consumption mode the effect neither sets a picture nor keeps its timer running.
    battle.Efectito();
    clock.advance(30);
    EXPECT_TRUE(f.frmGame.Picture.isEmpty());
    EXPECT_FALSE(battle.tmrEffect().enabled());
}

// Closing resets what the controls hold; the next opening starts again at [0] Vs [0].
TEST_F(MatchSetup, CerrarResetsTheWindowAndReopensClean) {
    open();
    battle.Bot = true;
    battle.Ganar();
    EXPECT_EQ(f.frmGame.Caption, "Zorvan: Ana [1] Vs Beto [0]");
    // A close started by the lobby stops the music and sends nothing back: no window-close notice
    // and no message.
    battle.close();  // the lobby ends the match
    EXPECT_EQ(host.musicCloses, 1);
    EXPECT_EQ(host.windowCloses, 0);  // the lobby is not told what it did itself
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_FALSE(battle.shown());
    EXPECT_FALSE(battle.restartRunning());
    EXPECT_FALSE(battle.tmrPoderes().enabled());
    EXPECT_TRUE(battle.tmrVentanaActiva().enabled());
    // tmrVentanaActiva runs a single tick after closing and then disables itself.
    clock.advance(1);  // reports the cursor off the field, if it was not, then rests
    EXPECT_FALSE(battle.tmrVentanaActiva().enabled());
    EXPECT_EQ(f.frmGame.Caption, "Zorvan...");
    EXPECT_EQ(f.lblTitle.caption, "");
    EXPECT_EQ(battle.barPlayer().value(), 0);
    EXPECT_TRUE(battle.Bot);  // the window's own variable outlives the close

    open();
    EXPECT_TRUE(battle.tmrVentanaActiva().enabled());
    EXPECT_EQ(f.frmGame.Caption, "Zorvan: Ana [0] Vs Beto [0]");
    // No restart countdown survives the close, so ten seconds after reopening none has started.
    seconds(10);
    EXPECT_FALSE(battle.restartRunning());
}

TEST_F(MatchSetup, MusicFollowsTheSettingAndTheCheckBox) {
    // With the setting off, the music still starts once but the box is unticked, so it does not
    // loop. Ticking gives one loop per second, and each click is recorded as a switch.
    host.musicSetting = false;
    open();
    EXPECT_EQ(host.musicStarts, 1);
    EXPECT_FALSE(f.chkMusica.value);
    seconds(3);
    EXPECT_EQ(host.musicLoops, 0);  // unticked: no looping
    battle.chkMusicaMouseUp();
    EXPECT_TRUE(f.chkMusica.value);
    seconds(3);
    EXPECT_EQ(host.musicLoops, 3);
    battle.chkMusicaMouseUp();
    EXPECT_EQ(host.musicSwitches, (std::vector<bool>{true, false}));
}

TEST_F(MatchSetup, HiddenWindowKeepsTheMusicLoopIdle) {
    // Without an opened match, the music loop stays idle.
    seconds(3);
    EXPECT_EQ(host.musicLoops, 0);
}

}  // namespace
}  // namespace zorvan::testing
