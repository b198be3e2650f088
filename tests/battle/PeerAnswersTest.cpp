#include <gtest/gtest.h>

#include "battle/harness/LinkedBattles.h"

namespace zorvan::testing {
namespace {

// A moves its pointer one step every `every` quanta for the given quanta.
void moveFor(LinkedBattles& h, int quanta, int every = 2) {
    static float x = 1000;
    for (int q = 0; q < quanta; ++q) {
        if (q % every == 0) {
            x = x > 9000 ? 1000 : x + 15;
            h.moveA(x, 3000);
        }
        h.step(1);
    }
}

// The round trip of positions, shown once a second; a link that takes 6 quanta each way answers
// each position 12 quanta (187.5 ms) later.
TEST(PeerAnswers, ThePingIsTheMedianRoundTripOfPositions) {
    struct Case {
        int delay;
        QString ping;
    };
    for (const Case& c : {Case{0, "Ping: 0 ms"}, Case{6, "Ping: 188 ms"}, Case{20, "Ping: 625 ms"}}) {
        SCOPED_TRACE(c.delay);
        LinkedBattles h;
        h.setDelay(c.delay);
        h.openMatch({"100", "30", "1"});
        EXPECT_EQ(h.a().pingText(), "Ping: -");
        // Chat and health are answered too; their answers are kept apart from the positions'.
        h.sayA("hola");
        h.damageA(5);
        moveFor(h, 64 * 2);
        EXPECT_EQ(h.a().pingText(), c.ping);
        // B only answers: it has sent no position of its own.
        EXPECT_EQ(h.b().pingText(), "Ping: -");
        EXPECT_EQ(h.a().noResponseText(), "");
    }
}

// A peer that stops answering (its program froze, or the link holds everything) while A keeps
// moving: after 3 s without an answer A's window says so, counting, and forgets it as soon as
// the answers come back.
TEST(PeerAnswers, APeerThatStopsAnsweringForFourSecondsThenAnswers) {
    LinkedBattles h;
    h.setDelay(3);
    h.openMatch({"100", "30", "1"}, "Ana", "Beto");
    moveFor(h, 64);
    h.holdLink(true);
    moveFor(h, 64 * 29 / 10);
    EXPECT_EQ(h.a().noResponseText(), "");
    moveFor(h, 64 / 2);
    EXPECT_EQ(h.a().noResponseText(), "Beto no responde (3 s)...");
    moveFor(h, 64 / 2 + 8);
    EXPECT_EQ(h.a().noResponseText(), "Beto no responde (4 s)...");
    h.holdLink(false);
    moveFor(h, 16);
    EXPECT_EQ(h.a().noResponseText(), "");
    // The pairs held up are long round trips, but most of the last sixteen are not.
    moveFor(h, 64 * 2);
    EXPECT_EQ(h.a().pingText(), "Ping: 94 ms");
}

// Nothing waits for an answer when nothing was sent: a quiet link is not a silent peer. The
// countdown after a match keeps answering.
TEST(PeerAnswers, AQuietLinkAndTheCountdownAreNotSilence) {
    LinkedBattles h;
    h.setDelay(3);
    h.openMatch({"100", "30", "1"}, "Ana", "Beto");
    moveFor(h, 32);
    h.holdLink(true);
    h.seconds(5);
    h.holdLink(false);
    h.step(16);
    EXPECT_EQ(h.a().noResponseText(), "");

    // B lost; its countdown drops A's positions but answers them.
    h.damageB(100);
    h.step(1);
    moveFor(h, 64 * 5);
    EXPECT_EQ(h.a().noResponseText(), "");
    h.a().close();
    EXPECT_EQ(h.a().pingText(), "Ping: -");
}

}  // namespace
}  // namespace zorvan::testing
