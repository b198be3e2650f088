#include "battle/BattleFixture.h"

namespace zorvan::testing {
namespace {

class Cursors : public OneBattle {
protected:
    Cursors() { open(); }
    QStringList positions() const { return host.sentWithCode(QChar(u'\u00DE')); }
};

TEST_F(Cursors, MovesAreSentInPixels) {
    battle.MandarPos(1500, 3000);
    EXPECT_EQ(positions(), QStringList{"Þ#100|200"});
    EXPECT_EQ(state.PosLocalX, 1500);
    EXPECT_EQ(state.PosLocalY, 3000);
}

// Losing the front parks the cursor off the field once; moves behind other windows send nothing.
TEST_F(Cursors, LosingTheFrontSendsTheOffFieldPositionOnce) {
    battle.MandarPos(1500, 3000);
    host.inFront = false;
    clock.advance(200);
    EXPECT_EQ(positions(), (QStringList{"Þ#100|200", "Þ#-37|-37"}));
    EXPECT_EQ(state.PosLocalX, PosFuera);
    battle.MouseMoveCampo(600, 600);
    clock.advance(10);
    EXPECT_EQ(positions().size(), 2);
    host.inFront = true;
    EXPECT_TRUE(battle.MouseMoveCampo(600, 600));
    EXPECT_EQ(positions().back(), "Þ#40|40");
}

TEST_F(Cursors, TwoOffFieldReportsSendOneMessage) {
    battle.MandarPos(300, 300);
    battle.MandarPos(PosFuera, PosFuera);
    battle.MandarPos(PosFuera, PosFuera);
    EXPECT_EQ(positions(), (QStringList{"Þ#20|20", "Þ#-37|-37"}));
}

TEST_F(Cursors, TheWindowOutOfFrontDoesNotTakeTheKeyboard) {
    host.inFront = false;
    EXPECT_FALSE(battle.MouseMoveCampo(600, 600));
}

TEST_F(Cursors, ReceivedPositionsUseTheReceiversFactor) {
    host.factor = {12, 20};
    EXPECT_TRUE(battle.RecibirPosicion(100, 50));
    EXPECT_EQ(f.Remote.left, 1200);
    EXPECT_EQ(f.Remote.top, 1000);
    EXPECT_FALSE(f.imgLocal.visible);
}

// Every report is one step of the Dale Dale curse, the off-field one too.
TEST_F(Cursors, EachReportIsOneDaleDaleStep) {
    int steps = 0;
    battle.hooks().PasoDaleDale = [&] { ++steps; };
    battle.MandarPos(100, 100);
    battle.MandarPos(5000, 100);
    host.inFront = false;
    clock.advance(5);
    EXPECT_EQ(steps, 3);
}

TEST_F(Cursors, OwnTelekinesisDragsRemoteAndIgnoresTheEnemysReports) {
    bool telequinesis = true;
    battle.hooks().TelequinesisPropia = [&] { return telequinesis; };
    battle.MandarPos(2000, 2500);
    EXPECT_EQ(f.Remote.left, 2000);
    EXPECT_EQ(f.Remote.top, 2500);
    EXPECT_EQ(positions().size(), 1);
    EXPECT_FALSE(battle.RecibirPosicion(10, 10));
    EXPECT_EQ(f.Remote.left, 2000);
}

TEST_F(Cursors, EnemyTelekinesisDrivesTheOwnCursor) {
    battle.hooks().TelequinesisRemota = [] { return true; };
    EXPECT_TRUE(battle.RecibirPosicion(100, 200));
    EXPECT_EQ(f.Remote.left, 1500);
    EXPECT_TRUE(f.imgLocal.visible);
    EXPECT_EQ(f.imgLocal.left, 1500);
    EXPECT_EQ(f.imgLocal.top, 3000);
    EXPECT_EQ(state.PosLocalX, 1500);
    EXPECT_EQ(state.PosLocalY, 3000);
}

TEST_F(Cursors, OnlyAnOrdinaryMoveReArmsThePortals) {
    f.imgPortal1.Tag = true;
    f.imgPortalRemote1.Tag = true;
    battle.MandarPos(100, 100, true);
    EXPECT_TRUE(f.imgPortal1.Tag);
    EXPECT_TRUE(f.imgPortalRemote1.Tag);
    battle.MandarPos(200, 100, false);
    EXPECT_FALSE(f.imgPortal1.Tag);
    EXPECT_FALSE(f.imgPortalRemote1.Tag);
}

// The keyboard sink lets the music box keep the focus only while the cursor is over it.
TEST_F(Cursors, KeyboardSinkTakesTheFocusBackUnlessOverTheMusicBox) {
    battle.MandarPos(f.chkMusica.left + 10, f.chkMusica.top + 10);
    EXPECT_FALSE(battle.cmdTecladoLostFocus());
    battle.MandarPos(6000, 4500);
    EXPECT_TRUE(battle.cmdTecladoLostFocus());
}

TEST_F(Cursors, ClicksGoToTheAttackHook) {
    std::vector<std::tuple<int, float, float>> clicks;
    battle.hooks().Atacar = [&](int b, float x, float y) { clicks.emplace_back(b, x, y); };
    battle.Atacar(4, 100, 8810);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_tuple(4, 100.0f, 8810.0f));
}

}  // namespace
}  // namespace zorvan::testing
