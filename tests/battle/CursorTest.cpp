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
    battle.fieldMouseMove(600, 600);
    clock.advance(10);
    EXPECT_EQ(positions().size(), 2);
    host.inFront = true;
    EXPECT_TRUE(battle.fieldMouseMove(600, 600));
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
    EXPECT_FALSE(battle.fieldMouseMove(600, 600));
}

TEST_F(Cursors, ReceivedPositionsUseTheReceiversFactor) {
    host.factor = {12, 20};
    EXPECT_TRUE(battle.receivePosition(100, 50));
    EXPECT_EQ(f.Remote.left, 1200);
    EXPECT_EQ(f.Remote.top, 1000);
    EXPECT_FALSE(f.imgLocal.visible);
}

// Every report is one step of the Dale Dale curse, the off-field one too.
TEST_F(Cursors, EachReportIsOneDaleDaleStep) {
    receiveAttack(daledale::kGroup, 4);
    const TaggedTimer<int>& curse = battle.powers().daleDale().tmrDaleDale();
    ASSERT_TRUE(curse.enabled());
    const int owed = curse.Tag;
    battle.MandarPos(100, 100);
    battle.MandarPos(5000, 100);
    host.inFront = false;
    clock.advance(5);
    EXPECT_EQ(owed - curse.Tag, 3);
}

TEST_F(Cursors, OwnTelekinesisDragsRemoteAndIgnoresTheEnemysReports) {
    // The enemy stands on the field; the own telekinesis, launched, is accepted.
    f.Remote.move(6000, 6000);
    state.ColaAtaques.push_back({3000, 3000, telequinesis::kGroup, 5});
    battle.Atacar2(state.lastQueuedNumber());
    ASSERT_TRUE(battle.powers().telequinesis().usedByMe());
    battle.MandarPos(2000, 2500);
    EXPECT_EQ(f.Remote.left, 2000);
    EXPECT_EQ(f.Remote.top, 2500);
    EXPECT_EQ(positions().size(), 1);
    EXPECT_FALSE(battle.receivePosition(10, 10));
    EXPECT_EQ(f.Remote.left, 2000);
}

TEST_F(Cursors, EnemyTelekinesisDrivesTheOwnCursor) {
    receiveAttack(telequinesis::kGroup, 5);
    ASSERT_TRUE(battle.powers().telequinesis().usedByEnemy());
    EXPECT_TRUE(battle.receivePosition(100, 200));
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

// A click launches the slot's power at the click point: the middle button the special (Fiiium).
TEST_F(Cursors, ClicksLaunchTheSlotsPowerAtThePoint) {
    battle.ElegirPoderes(QStringLiteral("0"), QStringLiteral("0"));
    battle.Atacar(4, 105, 8805);
    const auto sent = attacksSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].button, 4);
    EXPECT_EQ(sent[0].grupoAtaque, fiiium::kGroup);
    EXPECT_EQ(sent[0].x, 7);
    EXPECT_EQ(sent[0].y, 587);
}

}  // namespace
}  // namespace zorvan::testing
