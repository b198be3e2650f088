#pragma once
#include <QString>

#include "field/TaggedTimer.h"
#include "powers/Power.h"

namespace zorvan {

class AttackFrame;
class PowerContext;

namespace daledale {
// The special of slot "Ataque 2", group 1.
inline constexpr int kGroup = 1;
// The curse costs its damage once a second until the cursed player has reported this many
// positions (each report one step, whatever the distance moved).
inline constexpr int kReports = 300;
inline constexpr int kInterval = 1000;
// "Mové el mouse! (" + reports left + ")"
QString title(int remaining);
}  // namespace daledale

// Dale Dale: a curse on the enemy that needs no aim. The attacker sees only the rising flash and
// the field's flash; the cursed player (tmrDaleDale, Tag: the reports still owed) loses 2 health
// a second until it has moved the mouse enough, its health is gone or the match has ended.
class DaleDale final : public Power {
public:
    DaleDale(PowerContext& ctx, AttackFrame& frame);

    void receive(const net::AttackMessage& m) override;
    bool start(const AtaqueEnCola& record) override;
    void Descargar() override;

    // One position report of the own cursor while cursed.
    void mouseStep();
    bool cursed() const { return tmrDaleDale_.enabled(); }
    const TaggedTimer<int>& tmrDaleDale() const { return tmrDaleDale_; }

private:
    void tmrDaleDaleTimer();

    PowerContext& ctx_;
    AttackFrame& frame_;
    TaggedTimer<int> tmrDaleDale_;
};

}  // namespace zorvan
