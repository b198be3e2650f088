#pragma once
#include <QString>

#include "field/TaggedTimer.h"
#include "powers/Power.h"

namespace zorvan {

class AttackFrame;
class PowerContext;

namespace telequinesis {
// Extra power 2.
inline constexpr int kGroup = 2;
inline constexpr int kSeconds = 3;
inline constexpr int kInterval = 1000;
// The real pointer lands on the enemy's cursor: half its width across, one and a half of its
// height down, from the window's outer corner.
inline constexpr double kFractionX = 0.5;
inline constexpr double kFractionY = 1.5;
// "Telequinesis! (" + seconds left + ")"
QString title(int seconds);
}  // namespace telequinesis

// Telekinesis: for three seconds the user steers the enemy's cursor with the own mouse. On the
// controller's machine (tmrTelequinesis) the real pointer jumps onto the enemy's cursor and drags
// Remote; on the controlled machine (tmrTelequinesisRemote) the real pointer disappears over the
// window, imgLocal shows where the controller puts the cursor, and the hit box follows it. While
// either runs no attack is launched or accepted.
class Telequinesis final : public Power {
public:
    Telequinesis(PowerContext& ctx, AttackFrame& frame);

    void receive(const net::AttackMessage& m) override;
    bool start(const AtaqueEnCola& record) override;
    void Descargar() override;

    bool usedByMe() const { return tmrTelequinesis_.enabled(); }
    bool usedByEnemy() const { return tmrTelequinesisRemote_.enabled(); }
    const TaggedTimer<int>& tmrTelequinesis() const { return tmrTelequinesis_; }
    const TaggedTimer<int>& tmrTelequinesisRemote() const { return tmrTelequinesisRemote_; }

private:
    void tmrTelequinesisTimer();
    void tmrTelequinesisRemoteTimer();

    PowerContext& ctx_;
    AttackFrame& frame_;
    TaggedTimer<int> tmrTelequinesis_;
    TaggedTimer<int> tmrTelequinesisRemote_;
};

}  // namespace zorvan
