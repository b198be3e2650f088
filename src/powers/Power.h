#pragma once
#include <QString>

#include <functional>

#include "field/Field.h"
#include "field/SharedState.h"
#include "net/Messages.h"

namespace zorvan {

class PowerContext;

// What the pointer over a power's picture does (the view hit-tests the pictures it paints).
enum class MouseRoute {
    AsField,   // moves go to MandarPos and presses to Atacar, like the field itself
    MoveOnly,  // moves only; a press over it is lost
    Lost,      // no handlers: moves and presses over it are lost
};

// Receives the pictures of the powers, bottom of the pile first. Hidden pictures are visited too;
// the view paints only the visible ones with a picture.
using PictureVisitor = std::function<void(const Picture&, MouseRoute)>;

// What a launch by mouse came to.
enum class LaunchResult {
    Launched,  // the own copy is on the field and the AttackMessage went out
    Refused,   // nothing shown, nothing sent
    Capped,    // refused by the cap on live objects: the own position is not taken either
};

// One power. The attack frame (AttackFrame) does everything the powers share: the gating
// table, the queue of special and extra launches, the AttackMessage of those, the
// acknowledgement, the used-up special and extra. A power only creates, moves and removes its
// own objects. Override what the power's kind needs:
//   infinite powers (left and right click): launch and receive;
//   special (middle click) and extra (F1) powers: receive and start.
class Power {
public:
    virtual ~Power() = default;

    // Infinite powers: the own copy at the click point (field twips) and the AttackMessage. The
    // frame has already checked the countdown, telekinesis and the power's launch guards.
    virtual LaunchResult launch(int button, float X, float Y) {
        (void)button;
        (void)X;
        (void)Y;
        return LaunchResult::Refused;
    }
    // The message's own content, checked before the acknowledgement (a Bichito path). A refusal
    // is silent: no acknowledgement, nothing started.
    virtual bool acceptable(const net::AttackMessage& m) const {
        (void)m;
        return true;
    }
    // The victim's copy, after the acknowledgement went out. Remote stands at the launch point.
    virtual void receive(const net::AttackMessage& m) { (void)m; }
    // Special and extra powers: the attacker's copy of an accepted launch, at the record's point
    // rounded to whole twips. The frame has checked the guards. Answers whether the power is
    // used up (every power but the first portal of a pair).
    virtual bool start(const AtaqueEnCola& record) {
        (void)record;
        return true;
    }
    // The battle window is unloaded: every object and timer of the power back to its design
    // state, nothing left running.
    virtual void Descargar() {}
    // The power's pictures, bottom first, in a stable order.
    virtual void visitPictures(const PictureVisitor& visitor) const { (void)visitor; }
};

// Sends the AttackMessage of a launch: the position (field twips) goes out in pixels.
void sendAttack(PowerContext& ctx, float X, float Y, int grupoAtaque, int button, int numId,
                  const QString& movimiento = {});

}  // namespace zorvan
