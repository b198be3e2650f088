/*
 * Links two battles in memory. Each host's sends go through put(), which stamps the arrival
 * quantum and encodes the message as Windows-1252 bytes ending in the frame marker. step() and
 * every scripted input then drain the bytes that are due through a frame buffer into the other
 * side's dispatcher. Both clocks advance in lockstep, so A's clock alone judges arrival for both
 * wires. holdLink(true) suspends delivery, and releasing it or calling deliver() flushes
 * everything whatever its stamp.
 */
#include "battle/harness/LinkedBattles.h"

#include "battle/BattleDispatch.h"
#include "battle/Keyboard.h"
#include "shared/Cp1252.h"

namespace zorvan::testing {

// The battle's generator gets this side's seed, so its draws repeat from run to run.
BattleSide::BattleSide(std::uint64_t seed) : battle(clock, state, host) { battle.random().seed(seed); }

// The onSend callbacks capture this, so A's sends land on toB_ and B's on toA_; the harness must
// stay at this address while the battles live.
LinkedBattles::LinkedBattles(std::uint64_t seedA, std::uint64_t seedB) : a_(seedA), b_(seedB) {
    a_.host.onSend = [this](const QString& m) { put(toB_, m); };
    b_.host.onSend = [this](const QString& m) { put(toA_, m); };
}

void LinkedBattles::put(Wire& wire, const QString& message) {
    // Example: with delay 6, a message sent when A's clock reads 100 may arrive once the clock
    // reaches 106.
    wire.emplace_back(a_.clock.now() + delay_, cp1252::encode(message) + net::FrameBuffer::kMarker);
}

void LinkedBattles::openMatch(const std::array<QString, 3>& condiciones, const QString& nickA,
                              const QString& nickB) {
    a_.state.Condiciones = condiciones;
    b_.state.Condiciones = condiciones;
    // B opens before A. The messages of both openings wait on the wires until afterInput delivers
    // them.
    b_.battle.AbrirBatalla(nickB, nickA);
    a_.battle.AbrirBatalla(nickA, nickB);
    afterInput();
}

void LinkedBattles::step(int quanta) {
    // Both clocks advance before delivery, so a message stamped for quantum N arrives in the
    // quantum whose clock first reads N.
    for (int q = 0; q < quanta; ++q) {
        a_.clock.advance(1);
        b_.clock.advance(1);
        if (!held_) deliverDue();
    }
}

bool LinkedBattles::deliverOnce(Wire& wire, net::FrameBuffer& frames, Battle& to, const QString& label,
                                bool all) {
    QByteArray bytes;
    // Stops at the first entry not yet due, so later entries wait behind it and arrival order
    // follows send order.
    while (!wire.empty() && (all || wire.front().first <= a_.clock.now())) {
        bytes += wire.front().second;
        wire.pop_front();
    }
    // Returns true whenever bytes moved, which tells the callers that another round may find
    // replies.
    if (bytes.isEmpty()) return false;
    for (const QByteArray& frame : frames.append(bytes)) {
        const QString piece = cp1252::decode(frame);
        transcript_ << label + piece;
        // A hidden battle window leaves the piece to the lobby, which has none of these.
        dispatchToBattle(to, piece);
    }
    return true;
}

void LinkedBattles::deliver() {
    // Each round may produce replies; a reply never asks for another, so this ends quickly.
    for (int round = 0; round < 1000; ++round) {
        const bool movedB = deliverOnce(toB_, framesAtB_, b_.battle, QStringLiteral("A>B "), true);
        const bool movedA = deliverOnce(toA_, framesAtA_, a_.battle, QStringLiteral("B>A "), true);
        if (!movedA && !movedB) return;
    }
}

void LinkedBattles::deliverDue() {
    // With no delay, replies cross in the same quantum they were raised in, which deliver() gives.
    if (delay_ == 0) {
        deliver();
        return;
    }
    // A reply made here is stamped now plus the delay, so it is not due yet and waits for a later
    // quantum.
    for (int round = 0; round < 1000; ++round) {
        const bool movedB = deliverOnce(toB_, framesAtB_, b_.battle, QStringLiteral("A>B "), false);
        const bool movedA = deliverOnce(toA_, framesAtA_, a_.battle, QStringLiteral("B>A "), false);
        if (!movedA && !movedB) return;
    }
}

void LinkedBattles::holdLink(bool hold) {
    held_ = hold;
    // Releasing the link delivers held messages at once, even those whose delay has not yet run.
    if (!hold) deliver();
}

void LinkedBattles::afterInput() {
    if (!held_) deliverDue();
}

void LinkedBattles::move(BattleSide& side, float x, float y) {
    side.battle.fieldMouseMove(x, y);
    afterInput();
}

void LinkedBattles::clickA(int button, float x, float y) {
    a_.battle.Atacar(button, x, y);
    afterInput();
}

void LinkedBattles::clickB(int button, float x, float y) {
    b_.battle.Atacar(button, x, y);
    afterInput();
}

void LinkedBattles::withA(const std::function<void(Battle&)>& call) {
    call(a_.battle);
    afterInput();
}

void LinkedBattles::withB(const std::function<void(Battle&)>& call) {
    call(b_.battle);
    afterInput();
}

void LinkedBattles::key(BattleSide& side, int keyCode, int shift) {
    side.battle.KeyDown(keyCode, shift);
    afterInput();
}

void LinkedBattles::type(BattleSide& side, const QString& text) {
    for (QChar c : text) {
        const KeyFor t = keyFor(c);
        // Characters without a key code are dropped; delivery happens once, after the whole text.
        if (t.keyCode != 0) side.battle.KeyDown(t.keyCode, t.shift);
    }
    afterInput();
}

void LinkedBattles::sayA(const QString& text) {
    type(a_, text);
    key(a_, vk::kEnter, 0);
}

void LinkedBattles::sayB(const QString& text) {
    type(b_, text);
    key(b_, vk::kEnter, 0);
}

KeyFor keyFor(QChar c) {
    constexpr int kAltGr = shift_state::kAltGr;
    const char16_t u = c.unicode();
    // Letters use the uppercase code: 'b' gives 66 with no shift and 'B' gives 66 with Shift;
    // unknown characters give key code 0.
    if (u >= 'A' && u <= 'Z') return {u, shift_state::kShift};
    if (u >= 'a' && u <= 'z') return {u - 'a' + 'A', 0};
    if (u >= '0' && u <= '9') return {u, 0};
    switch (u) {
        case ' ': return {32, 0};
        case '.': return {190, 0};
        case ':': return {190, shift_state::kShift};
        case ',': return {188, 0};
        case ';': return {188, shift_state::kShift};
        case '-': return {189, 0};
        case '_': return {189, shift_state::kShift};
        case '+': return {107, 0};
        case '*': return {106, 0};
        case '/': return {111, 0};
        case '\'': return {219, 0};
        case '?': return {219, shift_state::kShift};
        case u'¡': return {221, 0};
        case u'¿': return {221, shift_state::kShift};
        case '<': return {226, 0};
        case '>': return {226, shift_state::kShift};
        case '!': return {49, shift_state::kShift};
        case '"': return {50, shift_state::kShift};
        case '$': return {52, shift_state::kShift};
        case '%': return {53, shift_state::kShift};
        case '&': return {54, shift_state::kShift};
        case '(': return {56, shift_state::kShift};
        case ')': return {57, shift_state::kShift};
        case '=': return {48, shift_state::kShift};
        case '|': return {49, kAltGr};
        case '@': return {50, kAltGr};
        case '#': return {51, kAltGr};
        default: return {};
    }
}

}  // namespace zorvan::testing
