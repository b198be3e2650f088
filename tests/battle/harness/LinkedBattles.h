#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

#include "battle/Battle.h"
#include "battle/harness/QtPrinting.h"
#include "battle/harness/RecorderHost.h"
#include "net/FrameBuffer.h"

namespace zorvan::testing {

// One side of a linked match: its own clock, shared state, recording host and battle.
struct BattleSide {
    explicit BattleSide(std::uint64_t seed);
    Clock clock;
    SharedState state;
    RecorderHost host;
    Battle battle;
};

// Two battles linked in memory, as two games on two machines. Each side's sent messages travel
// as Windows-1252 bytes with the frame marker, are split by the frame buffer and reach the other
// battle through the catalogue and the battle dispatcher, as the game's dispatcher routes them
// (chat always, nothing else during the restart countdown, the SpaceReply ignored).
//
//     LinkedBattles h;
//     h.openMatch({"200", "30", "1"});
//     h.moveA(3000, 4000);           // A's pointer; B's Remote follows at once
//     h.damageA(13);                 // A is hit; B sees 187 at once
//     h.step(64);                    // one second on both clocks
//     EXPECT_EQ(h.b().lblRemote().caption(), 187);
//
// Messages cross between quanta: after every scripted input and after every quantum of step().
// A call made straight on a battle (h.a().Perder()) leaves its messages in flight until the next
// step() or deliver(); withA / withB make such a call an input. holdLink(true) keeps everything
// in flight until it is released (or deliver() is called).
class LinkedBattles {
public:
    explicit LinkedBattles(std::uint64_t seedA = 1, std::uint64_t seedB = 2);

    BattleSide& sideA() { return a_; }
    BattleSide& sideB() { return b_; }
    Battle& a() { return a_.battle; }
    Battle& b() { return b_.battle; }
    RecorderHost& hostA() { return a_.host; }
    RecorderHost& hostB() { return b_.host; }
    SharedState& stateA() { return a_.state; }
    SharedState& stateB() { return b_.state; }
    Field& fieldA() { return a_.battle.field(); }
    Field& fieldB() { return b_.battle.field(); }

    // Both sides take the agreed conditions and open the match: B (the invited player) first,
    // then A when the acceptance arrives. The messages of the opening are delivered.
    void openMatch(const std::array<QString, 3>& condiciones, const QString& nickA = "A",
                   const QString& nickB = "B");

    // Both clocks advance together, one quantum at a time; the link delivers after each quantum.
    void step(int quanta = 1);
    void seconds(int s) { step(s * Clock::kQuantaPerSecond); }
    // Everything in flight crosses, both ways, until the link is quiet (replies included).
    void deliver();
    void holdLink(bool hold);
    // Quanta each message takes to cross, both ways (0: between the same quanta it was sent in).
    void setDelay(int quanta) { delay_ = quanta; }

    // ---- Scripted input (field twips); the messages cross at once unless the link is held ----
    void moveA(float x, float y) { move(a_, x, y); }
    void moveB(float x, float y) { move(b_, x, y); }
    void clickA(int button, float x, float y);
    void clickB(int button, float x, float y);
    // One key with its shift state (1 Shift, 2 Ctrl, 4 Alt, 6 AltGr).
    void keyA(int keyCode, int shift = 0) { key(a_, keyCode, shift); }
    void keyB(int keyCode, int shift = 0) { key(b_, keyCode, shift); }
    // Types text on a Spanish keyboard (letters, digits, blank and the symbols of the key table).
    void typeA(const QString& text) { type(a_, text); }
    void typeB(const QString& text) { type(b_, text); }
    // Types a line and ends it with Enter.
    void sayA(const QString& text);
    void sayB(const QString& text);
    // A hit on a side's own cursor (AplicarDanio).
    void damageA(int damage) { withA([damage](Battle& b) { b.AplicarDanio(damage); }); }
    void damageB(int damage) { withB([damage](Battle& b) { b.AplicarDanio(damage); }); }
    // Any call on a side's battle, as an input: its messages cross at once.
    void withA(const std::function<void(Battle&)>& call);
    void withB(const std::function<void(Battle&)>& call);
    // The battle window in front or not.
    void frontA(bool inFront) { a_.host.inFront = inFront; }
    void frontB(bool inFront) { b_.host.inFront = inFront; }

    // Every message that crossed, in delivery order: "A>B " or "B>A " followed by the message.
    const QStringList& transcript() const { return transcript_; }

private:
    void move(BattleSide& side, float x, float y);
    void key(BattleSide& side, int keyCode, int shift);
    void type(BattleSide& side, const QString& text);
    void afterInput();
    // Bytes on the wire, each with the quantum it may arrive in.
    using Wire = std::deque<std::pair<std::int64_t, QByteArray>>;
    void deliverDue();
    bool deliverOnce(Wire& wire, net::FrameBuffer& frames, Battle& to, const QString& label, bool all);
    void put(Wire& wire, const QString& message);

    BattleSide a_;
    BattleSide b_;
    Wire toB_;
    Wire toA_;
    int delay_ = 0;
    net::FrameBuffer framesAtB_;
    net::FrameBuffer framesAtA_;
    bool held_ = false;
    QStringList transcript_;
};

// The key code and shift state that type one character on a Spanish keyboard; key code 0 for
// characters the battle's keyboard cannot type.
struct KeyFor {
    int keyCode = 0;
    int shift = 0;
};
KeyFor keyFor(QChar c);

}  // namespace zorvan::testing
