#pragma once
#include <QString>

#include "field/TaggedTimer.h"
#include "powers/Power.h"

namespace zorvan {

class AttackFrame;
class PowerContext;

namespace invisibilidad {
// Extra power 0.
inline constexpr int kGroup = 0;
inline constexpr int kSeconds = 10;
inline constexpr int kInterval = 1000;
// "Invisibilidad! (" + seconds left + ")"
QString title(int seconds);
}  // namespace invisibilidad

// Invisibility: for ten seconds the user's cursor is not drawn on the enemy's screen. The user
// counts down in its title (tmrInvisibilidad); the enemy's Remote shows an empty picture
// (tmrInvisibilidadRemote) but still moves and is still hit.
class Invisibilidad final : public Power {
public:
    Invisibilidad(PowerContext& ctx, AttackFrame& frame);

    void receive(const net::AttackMessage& m) override;
    bool start(const AtaqueEnCola& record) override;
    void Descargar() override;

    bool usedByMe() const { return tmrInvisibilidad_.enabled(); }
    bool usedByEnemy() const { return tmrInvisibilidadRemote_.enabled(); }
    const TaggedTimer<int>& tmrInvisibilidad() const { return tmrInvisibilidad_; }
    const TaggedTimer<int>& tmrInvisibilidadRemote() const { return tmrInvisibilidadRemote_; }

private:
    void tmrInvisibilidadTimer();
    void tmrInvisibilidadRemoteTimer();

    PowerContext& ctx_;
    AttackFrame& frame_;
    TaggedTimer<int> tmrInvisibilidad_;
    TaggedTimer<int> tmrInvisibilidadRemote_;
};

}  // namespace zorvan
