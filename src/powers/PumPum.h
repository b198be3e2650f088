#pragma once
#include "field/Field.h"
#include "field/TaggedTimer.h"
#include "powers/Instances.h"
#include "powers/Power.h"

namespace zorvan {

class PowerContext;

namespace pumpum {
inline constexpr int kGrupo = 0;
inline constexpr int kDanio = 5;
inline constexpr int kIntervalo = 11;
// Twips a ray flies per tick.
inline constexpr double kVelocidad = 50;
// A left ray's right end lies this far right of the click, so the click is on the ray.
inline constexpr double kCorrimiento = 25;
// Own rays alive at most; a launch is refused while this many fly.
inline constexpr int kTope = 15;
// The enemy's rays alive at most, counted over the most recent instance numbers.
inline constexpr int kTopeRemoto = 15;
inline constexpr int kVentanaRemota = 61;
// The timer's Tag: the direction, which is the button that fired.
inline constexpr int kIzquierda = 1;
}  // namespace pumpum

// One ray: its picture (360 x 105, stretched) and its 11 ms timer, whose Tag is the direction.
struct Rayo {
    Rayo(Clock& clock, int direccion, std::function<void()> tick)
        : tmr(clock, pumpum::kIntervalo, direccion, std::move(tick)) {}
    Picture img;
    TaggedTimer<int> tmr;
};

// Pum Pum: each left or right click fires one horizontal ray from the click point, to the left
// or to the right. The ray flies until it leaves the field or touches a cursor; both players'
// portals pass it through. Own rays (imgRayo, tmrPumPum) vanish on the enemy cursor's image;
// enemy rays (imgRayoRemote, tmrPumPumRemote) hit the own cursor for 5.
class PumPum final : public Power {
public:
    explicit PumPum(PowerContext& ctx);

    LaunchResult launch(int button, float X, float Y) override;
    void receive(const net::AttackMessage& m) override;
    void Descargar() override;
    void visitPictures(const PictureVisitor& visitor) const override;

    const Instances<Rayo>& imgRayo() const { return propios_; }
    const Instances<Rayo>& imgRayoRemote() const { return remotos_; }

private:
    void tmrPumPumTimer(int n);
    void tmrPumPumRemoteTimer(int n);
    void QuitarPropio(int n);
    // One step of flight; true when the ray has left the field.
    bool Volar(Rayo& r) const;
    // Portal P passes the ray to portal Q.
    static void Pasar(Rayo& r, const Picture& P, const Picture& Q);
    static void throughPortals(Rayo& r, const Picture& uno, const Picture& dos);
    void Crear(Instances<Rayo>& en, int n, int button, double X, double Y, bool propio);

    PowerContext& ctx_;
    Instances<Rayo> propios_;
    Instances<Rayo> remotos_;
    QString imagen_;
    QString imagenRemota_;
};

}  // namespace zorvan
