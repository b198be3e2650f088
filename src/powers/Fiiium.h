#pragma once
#include <array>

#include "field/Field.h"
#include "field/TaggedTimer.h"
#include "powers/Power.h"

namespace zorvan {

class PowerContext;

namespace fiiium {
// The special of slot "Ataque 2", group 0.
inline constexpr int kGrupo = 0;
// A volley: 18 rays, 1 to 9 to the right and 10 to 18 to the left, each fan from steeply up to
// steeply down. Element 0 of each volley is the template, never shown.
inline constexpr int kRayos = 18;
inline constexpr int kIntervalo = 11;
// Every ray flies 100 twips a tick sideways and climbs or falls by its place in the fan.
inline constexpr double kPasoX = 100;
inline constexpr std::array<double, 9> kPasoY{-100, -75, -50, -25, 0, 25, 50, 75, 100};

// The step of ray i (1 to 18) per tick, twips.
constexpr double PasoX(int i) { return i <= kRayos / 2 ? kPasoX : -kPasoX; }
constexpr double PasoY(int i) { return kPasoY[static_cast<std::size_t>((i - 1) % (kRayos / 2))]; }
}  // namespace fiiium

// Fiiium: a fan of 18 rays from the attacker's point. The own volley (imgFiiium, tmrFiiium)
// vanishes where it meets the enemy's cursor; the enemy volley (imgFiiiumRemote,
// tmrFiiiumRemote) costs 11 health for every ray that reaches the own cursor. One volley of each
// kind at a time: a new one takes the same rays back to its own starting point. Rays leave by
// the window's outer size and pass portals by.
class Fiiium final : public Power {
public:
    using Rayos = std::array<Picture, fiiium::kRayos + 1>;

    explicit Fiiium(PowerContext& ctx);

    // The enemy's volley from Remote's place (the launch point).
    void receive(const net::AttackMessage& m) override;
    // The own volley from the record's point.
    bool start(const AtaqueEnCola& registro) override;
    void Descargar() override;
    // Own rays take the pointer as the field does; the enemy's lose it.
    void visitPictures(const PictureVisitor& visitor) const override;

    const Rayos& imgFiiium() const { return propios_.imagenes; }
    const Rayos& imgFiiiumRemote() const { return remotos_.imagenes; }
    // Whether the volley's rays exist (from its start to the tick that hides its last ray).
    bool ExisteFiiium() const { return propios_.exists; }
    bool ExisteFiiiumRemote() const { return remotos_.exists; }
    const Timer& tmrFiiium() const { return tmrFiiium_; }
    const Timer& tmrFiiiumRemote() const { return tmrFiiiumRemote_; }

private:
    struct Rafaga {
        Rayos imagenes;
        bool exists = false;
    };
    static void Crear(Rafaga& rafaga, double left, double top);
    static void Destruir(Rafaga& rafaga);
    // Moves ray i one step; answers whether it is still on the field.
    bool advance(Picture& rayo, int i) const;
    void tmrFiiiumTimer();
    void tmrFiiiumRemoteTimer();

    PowerContext& ctx_;
    Rafaga propios_;
    Rafaga remotos_;
    Timer tmrFiiium_;
    Timer tmrFiiiumRemote_;
};

}  // namespace zorvan
