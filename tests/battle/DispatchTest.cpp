#include "battle/BattleFixture.h"
#include "battle/BattleDispatch.h"

namespace zorvan::testing {
namespace {

class Dispatch : public OneBattle {
protected:
    bool take(const QString& piece) { return dispatchToBattle(battle, piece); }
};

TEST_F(Dispatch, AHiddenBattleLeavesEveryPieceToTheLobby) {
    for (const QString piece : {"±#hola", "Þ#10|10", "¶#5", "Ð#Ana|8|1|1|1", "Ê#Ana", ""}) {
        EXPECT_FALSE(take(piece));
    }
    EXPECT_EQ(f.lblChatBox.caption, "");
    EXPECT_EQ(f.Remote.left, PosFuera);
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(Dispatch, AcceptedMessagesAreAnsweredAndBadOnesIgnored) {
    open({"100", "30", "1"});
    struct Case {
        QString piece;
        bool answered;
    };
    const Case cases[] = {
        {"±#hola", true},
        {"±#a#b", true},
        {"±#" + QString(75, 'x'), true},
        {"±#" + QString(76, 'x'), false},
        {"Þ#10|20", true},
        {"Þ#10#|20", false},
        {"Þ#10|20|30", false},
        {"Þ#10|x", false},
        {"¶#150", false},  // above the agreed maximum
        {"¶#100", true},
        {"¶#3.5", false},
        {"Ð#Ana|8|1|1|1", false},
        {"Ê#Ana", false},
        {" ", false},
        {"", false},
    };
    for (const Case& c : cases) {
        host.sent.clear();
        EXPECT_TRUE(take(c.piece));
        EXPECT_EQ(host.sent, c.answered ? QStringList{" "} : QStringList{}) << c.piece.toStdString();
    }
    EXPECT_EQ(f.lblChatBox.caption, QString(75, 'x'));
    EXPECT_EQ(f.Remote.left, 150);
    EXPECT_EQ(f.Remote.top, 300);
    EXPECT_EQ(battle.lblRemote().caption(), 100);
}

// A report of 0 (or less) wins at once and starts the blink; the reply crosses in the countdown.
TEST_F(Dispatch, AHealthOfZeroWins) {
    open({"100", "30", "1"});
    EXPECT_TRUE(take("¶#-2"));
    EXPECT_TRUE(battle.restartRunning());
    EXPECT_EQ(battle.lblRemote().caption(), 0);
    EXPECT_TRUE(battle.tmrDolorRemote().enabled());
    EXPECT_EQ(f.frmGame.Caption, "Zorvan: Ana [1] Vs Beto [0]");
    EXPECT_EQ(host.sent, QStringList{" "});

    // During the countdown positions are answered but not applied; health only shows; chat is
    // taken; no power starts.
    host.sent.clear();
    take("Þ#10|20");
    take("¶#50");
    take("±#gg");
    take("µ#100|200|0|1|0");
    EXPECT_EQ(host.sent, (QStringList{" ", " ", " "}));
    EXPECT_EQ(f.Remote.left, PosFuera);
    EXPECT_EQ(battle.lblRemote().caption(), 50);
    EXPECT_EQ(f.frmGame.Caption, "Zorvan: Ana [1] Vs Beto [0]");
    EXPECT_EQ(f.lblChatBox.caption, "gg");
    EXPECT_TRUE(battle.powers().pumPum().imgRayoRemote().empty());
    // A winner's countdown settles nothing, even on a report of 0.
    take("¶#0");
    EXPECT_FALSE(battle.drawSettled());
    EXPECT_EQ(f.lblTitle.caption, "Ganaste :) - Partida nueva en 5...");
}

TEST_F(Dispatch, AttacksMoveRemoteAndReachThePowers) {
    open();
    state.ColaAtaques.push_back({10, 10, fiiium::kGroup, 4});
    const int queued = state.lastQueuedNumber();

    take("µ#10|20|3|4|2");  // no such group
    take("µ#10|20|1|1|0");  // a Bichito without its path
    EXPECT_EQ(f.Remote.left, PosFuera);
    EXPECT_TRUE(battle.powers().pumPum().imgRayoRemote().empty());

    take("µ#100|200|0|1|0");  // a Pum Pum ray
    EXPECT_EQ(f.Remote.left, 1500);
    EXPECT_EQ(f.Remote.top, 3000);
    EXPECT_EQ(battle.powers().pumPum().imgRayoRemote().size(), 1u);

    // Acknowledgements beyond the queue or without a number start nothing; the queued one starts.
    for (const QString& piece : {"¤#" + QString::number(queued + 1), QString("¤#")}) take(piece);
    EXPECT_FALSE(battle.powers().fiiium().ownRaysExist());
    take("¤#" + QString::number(queued));
    EXPECT_TRUE(battle.powers().fiiium().ownRaysExist());
    EXPECT_TRUE(battle.powers().frame().specialUsed());
}

}  // namespace
}  // namespace zorvan::testing
