/*
 * Runs two Battle windows, A and B, linked by LinkedBattles, and checks what crosses between them.
 * The harness steps a shared clock in quanta (64 per countdown second) and records each message in
 * a transcript as "A>B" or "B>A" followed by a code character, "#" and the payload. Every accepted
 * message is answered with a one-space reply. The tests cover position exchange, defeat and the
 * five-second restart, bot play, chat escaping, window reopening, and a seeded scripted replay
 * that must give an identical transcript.
 */
#include <gtest/gtest.h>

#include "battle/harness/LinkedBattles.h"
#include "shared/Pictures.h"

namespace zorvan::testing {
namespace {

// Code characters that prefix health and position reports, as in "¶#4"; sentWithCode filters the
// host's sent lines by them.
const QChar kHealth(u'\u00B6');
const QChar kPosition(u'\u00DE');

// A's position goes out in pixels and B converts it back to twips. The 0.01 tolerance absorbs
// rounding in that round trip.
TEST(LinkedMatch, PositionsCrossInPixelsAndComeBackAsTwips) {
    LinkedBattles h;
    h.openMatch({"200", "30", "1"});
    h.moveA(100, 8810);  // a move over lblChat at (100, 50)
    EXPECT_NEAR(h.fieldB().Remote.left, 100, 0.01);
    EXPECT_NEAR(h.fieldB().Remote.top, 8810, 0.01);
    // Each accepted position is answered with the SpaceReply.
    EXPECT_EQ(h.hostB().sent, QStringList{" "});

    // When A's window loses the front, a second position message goes out within 10 quanta and B
    // moves the remote marker to PosFuera.
    h.frontA(false);
    h.step(10);
    EXPECT_EQ(h.fieldB().Remote.left, PosFuera);
    EXPECT_EQ(h.hostA().sentWithCode(kPosition).size(), 2);
}

// The loser reports 0 before it runs Perder; the winner learns of it from that report; both count
// 5, 4, 3, 2, 1 and start a new match in the same window.
TEST(LinkedMatch, DefeatAndRestart) {
    // Runs the whole scenario once with extra powers on ("1") and once with them off ("0").
    for (const QString extras : {"1", "0"}) {
        SCOPED_TRACE(extras.toStdString());
        LinkedBattles h;
        h.openMatch({"100", "30", extras});
        h.moveA(3000, 3000);
        // Three countdown seconds pass, so A's timer reads "[27]" (checked at the end), and the
        // slots picked so far are recorded for comparison after the restart.
        h.step(64 * 3);
        const int slotA1 = *h.fieldA().lblIzqDer.Tag;
        const int slotB2 = *h.fieldB().lblMedio.Tag;
        const QString timeA = h.fieldA().lblTime.caption;

        // 100 − 96 leaves 4, which B reports and A shows, and A's pain timer starts.
        h.damageB(96);
        EXPECT_EQ(h.a().lblRemote().caption(), 4);
        EXPECT_TRUE(h.a().tmrDolorRemote().enabled());
        // Health is clamped at 0, so the reports are exactly "¶#4" then "¶#0".
        h.damageB(8);  // would leave -4
        EXPECT_EQ(h.b().lblPlayer().caption(), 0);
        EXPECT_EQ(h.hostB().sentWithCode(kHealth), (QStringList{"¶#4", "¶#0"}));
        EXPECT_TRUE(h.b().restartRunning());
        EXPECT_TRUE(h.a().restartRunning());
        EXPECT_EQ(h.a().lblRemote().caption(), 0);
        EXPECT_EQ(h.fieldB().lblTitle.caption, "Perdiste :( - Partida nueva en 5...");
        EXPECT_EQ(h.fieldA().lblTitle.caption, "Ganaste :) - Partida nueva en 5...");
        // Each window's caption lists its own player first, so the same score reads mirrored on
        // the two sides.
        EXPECT_EQ(h.fieldA().frmGame.Caption, "Zorvan: A [1] Vs B [0]");
        EXPECT_EQ(h.fieldB().frmGame.Caption, "Zorvan: B [0] Vs A [1]");
        // The host's stored score moves by +1 for the winner and −1 for the loser, once each.
        EXPECT_EQ(h.hostA().scoreChanges, std::vector<int>{+1});
        EXPECT_EQ(h.hostB().scoreChanges, std::vector<int>{-1});
        EXPECT_EQ(h.fieldA().imgPoderExtra.Tag, ExtraPowerChoice::None);
        EXPECT_EQ(h.fieldB().imgPoderExtra.Tag, ExtraPowerChoice::None);
        EXPECT_EQ(h.fieldA().Remote.left, PosFuera);

        // A second hit in the countdown changes nothing and sends nothing.
        const auto sentByB = h.hostB().sent.size();
        // During the countdown B's health is already 0; further damage neither changes it nor
        // sends a report.
        h.damageB(5);
        EXPECT_EQ(h.b().lblPlayer().caption(), 0);
        EXPECT_EQ(h.hostB().sent.size(), sentByB);

        // Chat crosses during the countdown; positions do not.
        h.sayB("gg");
        EXPECT_EQ(h.fieldA().lblChatBox.caption, "gg");
        EXPECT_EQ(h.fieldA().lblChatBox.colour, colour::kRed);
        h.moveB(6000, 6000);
        EXPECT_EQ(h.fieldA().Remote.left, PosFuera);
        // Only the chat line was added to B's sent list; the move during the countdown sent
        // nothing.
        EXPECT_EQ(h.hostB().sent.size(), sentByB + 1);

        for (const int n : {4, 3, 2, 1}) {
            h.step(64);
            EXPECT_EQ(h.fieldA().lblTitle.caption, QString("Ganaste :) - Partida nueva en %1...").arg(n));
            EXPECT_EQ(h.fieldB().lblTitle.caption, QString("Perdiste :( - Partida nueva en %1...").arg(n));
            // The draw countdown stays frozen.
            EXPECT_EQ(h.fieldA().lblTime.caption, "[26]");
        }
        EXPECT_EQ(timeA, "[27]");
        // The fifth countdown second ends the countdown and resets both windows in place.
        h.step(64);
        for (Battle* side : {&h.a(), &h.b()}) {
            EXPECT_FALSE(side->restartRunning());
            EXPECT_EQ(side->field().lblTitle.caption, "");
            EXPECT_EQ(side->lblPlayer().caption(), 100);
            EXPECT_EQ(side->lblRemote().caption(), 100);
            EXPECT_EQ(side->barPlayer().targetValue(), 100);
            EXPECT_EQ(side->barRemote().targetValue(), 100);
            EXPECT_EQ(side->field().lblTime.caption, "[30]");
            EXPECT_EQ(side->state().PosLocalX, PosFuera);
            EXPECT_EQ(side->field().imgPoderExtra.Tag,
                      extras == "1" ? ExtraPowerChoice::Invisibilidad : ExtraPowerChoice::None);
        }
        // The restart picks new power slots. Because the harness is seeded, these inequalities
        // hold on every run.
        EXPECT_NE(*h.fieldA().lblIzqDer.Tag, slotA1);
        EXPECT_NE(*h.fieldB().lblMedio.Tag, slotB2);
        // Wins are kept across a restart in the same window; they reset only when the window is
        // closed (see AReopenedWindowStartsAtZeroWins).
        EXPECT_EQ(h.fieldA().frmGame.Caption, "Zorvan: A [1] Vs B [0]");

        // Positions cross again; the next loss counts on.
        h.moveB(600, 600);
        EXPECT_EQ(h.fieldA().Remote.left, 600);
        // A full hit on A gives B its first point, so both captions show [1] Vs [1].
        h.damageA(100);
        EXPECT_EQ(h.fieldA().frmGame.Caption, "Zorvan: A [1] Vs B [1]");
        EXPECT_EQ(h.fieldB().frmGame.Caption, "Zorvan: B [1] Vs A [1]");
    }
}

TEST(LinkedMatch, AgainstTheBotTheStoredScoreStays) {
    LinkedBattles h;
    h.openMatch({"100", "30", "1"});
    // With Bot set on A, A's host records no score change for the loss even though the caption
    // counts it. B's host still records +1.
    h.a().Bot = true;
    h.damageA(100);
    EXPECT_EQ(h.fieldA().frmGame.Caption, "Zorvan: A [0] Vs B [1]");
    EXPECT_TRUE(h.hostA().scoreChanges.empty());
    EXPECT_EQ(h.hostB().scoreChanges, std::vector<int>{+1});
}

// What the sender sees is what the receiver gets, "#" and "|" included.
TEST(LinkedMatch, ALineWithAHashShowsOnBothSides) {
    LinkedBattles h;
    h.openMatch({"100", "30", "1"});
    h.sayA("Hola");
    EXPECT_EQ(h.fieldB().lblChatBox.caption, "Hola");
    h.sayA("el #1");
    EXPECT_EQ(h.fieldA().lblChatBox.caption, "el #1");
    EXPECT_EQ(h.fieldA().lblChatBox2.caption, "Hola");
    EXPECT_EQ(h.fieldB().lblChatBox.caption, "el #1");
    EXPECT_EQ(h.fieldB().lblChatBox.colour, colour::kRed);
    EXPECT_EQ(h.fieldB().lblChatBox2.caption, "Hola");
    // Only the first "#" separates the code from the payload; any "#" after it belongs to the chat
    // text.
    EXPECT_EQ(h.transcript().filter(QStringLiteral("±")).last(), "A>B ±#el #1");
    h.sayB("#1 | 2#");
    EXPECT_EQ(h.fieldA().lblChatBox.caption, "#1 | 2#");
}

TEST(LinkedMatch, AReopenedWindowStartsAtZeroWins) {
    LinkedBattles h;
    h.openMatch({"100", "30", "1"});
    h.damageB(100);
    // Six seconds let the first restart finish, so the second hit ends a fresh match and A reaches
    // 2 wins.
    h.seconds(6);
    h.damageB(100);
    EXPECT_EQ(h.fieldA().frmGame.Caption, "Zorvan: A [2] Vs B [0]");
    h.a().close();
    h.b().close();
    h.openMatch({"100", "30", "1"});
    EXPECT_EQ(h.fieldA().frmGame.Caption, "Zorvan: A [0] Vs B [0]");
    EXPECT_EQ(h.fieldB().frmGame.Caption, "Zorvan: B [0] Vs A [0]");
}

// A script of inputs over 12 seconds gives the same, known result on both screens every time.
TEST(LinkedMatch, ReplayOfAScriptedMatch) {
    struct Entrada {
        // The quantum, counted from the match opening, after whose step the action runs.
        int quantum;
        std::function<void(LinkedBattles&)> make;
    };
    const std::vector<Entrada> guion{
        {10, [](LinkedBattles& h) { h.moveA(3000, 3000); }},
        {20, [](LinkedBattles& h) { h.moveB(6000, 4500); }},
        {30, [](LinkedBattles& h) { h.sayA("Hola"); }},
        {64, [](LinkedBattles& h) { h.damageB(50); }},
        {100, [](LinkedBattles& h) { h.frontA(false); }},
        {130, [](LinkedBattles& h) {
             h.frontA(true);
             h.moveA(1500, 1500);
         }},
        {200, [](LinkedBattles& h) { h.damageB(60); }},
        {210, [](LinkedBattles& h) { h.sayB("gg"); }},
        {220, [](LinkedBattles& h) { h.moveB(9000, 4500); }},
        {600, [](LinkedBattles& h) { h.moveB(750, 1500); }},
        {650, [](LinkedBattles& h) { h.sayB("otra"); }},
    };
    // Opens a 10-second, 100-health match and runs 768 quanta (12 seconds at 64 per second). After
    // each step it runs every script entry due at that quantum, so several entries may share one
    // quantum.
    auto play = [&](LinkedBattles& h) {
        h.openMatch({"100", "10", "1"});
        std::size_t next = 0;
        for (int q = 1; q <= 768; ++q) {
            h.step(1);
            while (next < guion.size() && guion[next].quantum == q) guion[next++].make(h);
        }
    };
    // Both harnesses get the same seeds (11, 22), so the transcripts and the random slot picks
    // must match exactly.
    LinkedBattles one(11, 22);
    LinkedBattles other(11, 22);
    play(one);
    play(other);
    EXPECT_EQ(one.transcript(), other.transcript());
    EXPECT_EQ(one.fieldA().lblIzqDer.Tag, other.fieldA().lblIzqDer.Tag);
    EXPECT_EQ(one.fieldB().lblMedio.Tag, other.fieldB().lblMedio.Tag);

    LinkedBattles& h = one;
    // Positions cross as pixels at 15 twips per pixel: 3000 twips gives 200, 6000×4500 gives
    // 400|300, and 750×1500 gives 50|100. The two hits, 50 then 60, report 50 and the clamped 0.
    // B's move at quantum 220 falls in the countdown and is absent.
    const QStringList expected{
        "A>B Þ#200|200", "B>A  ",  "B>A Þ#400|300", "A>B  ",   "A>B ±#Hola",  "B>A  ",
        "B>A ¶#50",      "A>B  ",  "A>B Þ#-37|-37", "B>A  ",   "A>B Þ#100|100", "B>A  ",
        "B>A ¶#0",       "A>B  ",  "B>A ±#gg", "A>B  ", "B>A Þ#50|100", "A>B  ",
        "B>A ±#otra",    "A>B  ",
    };
    EXPECT_EQ(h.transcript(), expected);
    // B lost at quantum 200; five seconds later both started a new match.
    EXPECT_EQ(h.fieldA().frmGame.Caption, "Zorvan: A [1] Vs B [0]");
    EXPECT_EQ(h.a().lblRemote().caption(), 100);
    EXPECT_EQ(h.b().lblPlayer().caption(), 100);
    // The 50-pixel report from quantum 600 comes back as 750 twips in the new match, which started
    // at quantum 520.
    EXPECT_EQ(h.fieldA().Remote.left, 750);
    EXPECT_EQ(h.fieldA().lblChatBox.caption, "otra");
    EXPECT_EQ(h.fieldA().lblChatBox2.caption, "gg");
    EXPECT_EQ(h.fieldB().lblChatBox2.caption, "gg");
    EXPECT_FALSE(h.a().restartRunning());
}

}  // namespace
}  // namespace zorvan::testing
