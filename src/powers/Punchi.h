#pragma once
#include <QString>

#include "field/Field.h"
#include "field/TaggedTimer.h"
#include "powers/Power.h"

namespace zorvan {

class AttackFrame;
class PowerContext;

namespace punchi {
// The special of slot "Ataque 2", group 2.
inline constexpr int kGroup = 2;
// The victim has three seconds to hide; then the wave sweeps the field, one picture a tick.
inline constexpr int kCountSeconds = 3;
inline constexpr int kCountInterval = 1000;
inline constexpr int kWaveInterval = 11;
// How often the cave looks whether its target is inside.
inline constexpr int kCaveInterval = 11;
// The sensor square: a cursor overlapping it counts as hidden.
inline constexpr double kSensorX = 720;
inline constexpr double kSensorY = 360;
inline constexpr double kSensorSide = 615;
// "Escondete! (" + seconds left + ")"
QString title(int seconds);
}  // namespace punchi

// Punchi and its cave. Both sides place the cave (imgCueva, its sensor imgCuevaSensor) on the
// attacker's point and flash the field; the cave closes while its target is inside
// (tmrCuevaClosed). The attacker's tmrPunchi and the victim's tmrPunchiRemote count three seconds,
// which fixes the verdict, then play the 65-picture wave as the window's background, one a tick
// (punchiWave); the victim loses 30 at its end unless it was hidden when the count ran out.
class Punchi final : public Power {
public:
    Punchi(PowerContext& ctx, AttackFrame& frame);

    void receive(const net::AttackMessage& m) override;
    bool start(const AtaqueEnCola& record) override;
    void Descargar() override;

    // A wave runs on this side (either timer in its 11 ms phase).
    bool punchiWave() const;
    // The match ended while a cave waited: every timer of the cave stops.
    void stop();

    const TaggedTimer<bool>& tmrCuevaClosed() const { return tmrCuevaClosed_; }
    const TaggedTimer<int>& tmrPunchi() const { return tmrPunchi_; }
    const TaggedTimer<int>& tmrPunchiRemote() const { return tmrPunchiRemote_; }
    // The closed cave's picture holder.
    const Picture& imgCueva2() const { return imgCueva2_; }

private:
    void placeCave(double x, double y);
    void removeCave();
    void caveWithPicture(const Picture& holder);
    void tmrCuevaClosedTimer();
    void tmrPunchiTimer(TaggedTimer<int>& timer, bool victim);

    PowerContext& ctx_;
    AttackFrame& frame_;
    Picture imgCueva2_;
    // Declared in the order they fire within a quantum: the cave looks before a count ends.
    TaggedTimer<bool> tmrCuevaClosed_;
    TaggedTimer<int> tmrPunchi_;
    TaggedTimer<int> tmrPunchiRemote_;
};

}  // namespace zorvan
