#include <gtest/gtest.h>

#include <numeric>

#include "battle/harness/LinkedBattles.h"

namespace zorvan::testing {
namespace {

// About 100 ms each way.
constexpr int kDelay = 6;

int sum(const std::vector<int>& changes) { return std::accumulate(changes.begin(), changes.end(), 0); }

// The health both screens show for both players agree.
void expectHealthAgrees(LinkedBattles& h) {
    EXPECT_EQ(h.a().lblPlayer().caption(), h.b().lblRemote().caption());
    EXPECT_EQ(h.b().lblPlayer().caption(), h.a().lblRemote().caption());
}

// B loses first; A is hit to 0 a few quanta later. Within one delivery time A has not yet learnt
// of its win, so both lose: each side counts one defeat and takes back the win its own defeat gave
// the other when the other's report of 0 arrives. Later than that, A has already won and the hit
// comes too late.
TEST(MatchResult, TwoDefeatsWithinOneDeliveryTimeAreOneDrawOnBothSides) {
    struct Case {
        int gap;  // quanta between B's defeat and A's
        bool draw;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{kDelay - 1, true}, Case{kDelay, false},
                         Case{kDelay + 3, false}}) {
        SCOPED_TRACE(c.gap);
        LinkedBattles h;
        h.setDelay(kDelay);
        h.openMatch({"100", "30", "1"});
        h.step(64);
        h.damageB(100);
        h.step(c.gap);
        h.damageA(100);
        h.step(kDelay + 1);

        EXPECT_EQ(h.a().drawSettled(), c.draw);
        EXPECT_EQ(h.b().drawSettled(), c.draw);
        if (c.draw) {
            for (Battle* side : {&h.a(), &h.b()})
                EXPECT_EQ(side->field().lblTitle.caption, "Empate :| - Partida nueva en 5...");
            EXPECT_EQ(h.fieldA().frmGame.Caption, "Zorvan: A [0] Vs B [0]");
            EXPECT_EQ(h.fieldB().frmGame.Caption, "Zorvan: B [0] Vs A [0]");
            // The point each defeat cost is given back.
            EXPECT_EQ(h.hostA().scoreChanges, (std::vector<int>{-1, +1}));
            EXPECT_EQ(h.hostB().scoreChanges, (std::vector<int>{-1, +1}));
        } else {
            EXPECT_EQ(h.fieldA().lblTitle.caption, "Ganaste :) - Partida nueva en 5...");
            EXPECT_EQ(h.fieldB().lblTitle.caption, "Perdiste :( - Partida nueva en 5...");
            EXPECT_EQ(h.fieldA().frmGame.Caption, "Zorvan: A [1] Vs B [0]");
            EXPECT_EQ(h.fieldB().frmGame.Caption, "Zorvan: B [0] Vs A [1]");
            EXPECT_EQ(h.hostA().scoreChanges, std::vector<int>{+1});
            EXPECT_EQ(h.hostB().scoreChanges, std::vector<int>{-1});
        }
        expectHealthAgrees(h);

        h.step(64);
        if (c.draw) {
            EXPECT_EQ(h.fieldA().lblTitle.caption, "Empate :| - Partida nueva en 4...");
        }
        // The next match starts clean on both sides, and the score lines stay mirrored after it.
        h.step(64 * 5);
        for (Battle* side : {&h.a(), &h.b()}) {
            EXPECT_FALSE(side->restartRunning());
            EXPECT_FALSE(side->drawSettled());
            EXPECT_EQ(side->field().lblTitle.caption, "");
        }
        h.damageA(100);
        h.step(kDelay + 1);
        EXPECT_EQ(h.fieldA().frmGame.Caption, c.draw ? "Zorvan: A [0] Vs B [1]" : "Zorvan: A [1] Vs B [1]");
        EXPECT_EQ(h.fieldB().frmGame.Caption, c.draw ? "Zorvan: B [1] Vs A [0]" : "Zorvan: B [1] Vs A [1]");
        EXPECT_FALSE(h.a().drawSettled());
        EXPECT_EQ(sum(h.hostA().scoreChanges), c.draw ? -1 : 0);
        EXPECT_EQ(sum(h.hostB().scoreChanges), c.draw ? +1 : 0);
    }
}

// Against the computer opponent a draw takes back the win in the score line only.
TEST(MatchResult, ADrawAgainstTheBotLeavesTheStoredScoreAlone) {
    LinkedBattles h;
    h.setDelay(kDelay);
    h.openMatch({"100", "30", "1"});
    h.a().Bot = true;
    h.damageA(100);
    h.damageB(100);
    h.step(kDelay + 1);
    EXPECT_TRUE(h.a().drawSettled());
    EXPECT_EQ(h.fieldA().frmGame.Caption, "Zorvan: A [0] Vs B [0]");
    EXPECT_TRUE(h.hostA().scoreChanges.empty());
}

// A hit reported just before the other side lost arrives during that side's countdown: it is
// shown there, so both screens agree on both players' health until the new match.
TEST(MatchResult, AHealthReportThatArrivesDuringTheCountdownIsShown) {
    LinkedBattles h;
    h.setDelay(kDelay);
    h.openMatch({"100", "30", "1"});
    h.damageA(60);
    h.damageB(100);
    h.step(kDelay + 1);
    EXPECT_TRUE(h.a().restartRunning());
    EXPECT_TRUE(h.b().restartRunning());
    EXPECT_EQ(h.b().lblRemote().caption(), 40);
    EXPECT_EQ(h.b().barRemote().targetValue(), 40);
    EXPECT_FALSE(h.b().drawSettled());
    // Nothing more is decided by it: B still lost.
    EXPECT_EQ(h.fieldB().lblTitle.caption, "Perdiste :( - Partida nueva en 5...");
    h.step(64);
    expectHealthAgrees(h);
}

}  // namespace
}  // namespace zorvan::testing
