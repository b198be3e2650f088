#pragma once
#include <QString>

#include <array>
#include <optional>

#include "field/Field.h"
#include "powers/Instances.h"
#include "powers/Power.h"
#include "shared/Clock.h"
#include "shared/Random.h"

namespace zorvan {

class PowerContext;

namespace bichito {
inline constexpr int kGrupo = 1;
inline constexpr int kDanio = 9;
inline constexpr int kIntervalo = 11;
inline constexpr double kLado = 600;
// The bichito's centre lies this far right of and below the launch point.
inline constexpr double kCorrimiento = 25;
// The path: 80 steps, each component 0 to 25 twips, one sign per axis for the whole path.
inline constexpr int kPasos = 80;
inline constexpr int kPasoMaximo = 25;
// Frame pictures 0..8: a new bichito shows frame 2; the cycle runs frames 1 to 8.
inline constexpr int kCuadroInicial = 2;
inline constexpr int kUltimoCuadro = 8;
// Cycles a bichito lives.
inline constexpr int kVueltas = 10;
// Bichitos alive at most, per side; in low-consumption mode fewer.
inline constexpr int kTope = 10;
inline constexpr int kTopeBajoConsumo = 7;
// The enemy's bichitos are counted over the most recent instance numbers.
inline constexpr int kVentanaRemota = 41;
// The path on the wire: steps joined by "*", each dx "&" dy.
inline constexpr QChar kSeparadorPasos = u'*';
inline constexpr QChar kSeparadorEjes = u'&';
}  // namespace bichito

struct PathStep {
    int dx = 0;
    int dy = 0;
    friend bool operator==(const PathStep&, const PathStep&) = default;
};
using BichitoPath = std::array<PathStep, bichito::kPasos>;

// A path drawn at random: sx = 1 moves right (or not at all), sx = 0 left (or not at all); sy = 1
// down, sy = 0 up. Each component is drawn from 0 to 25 twips.
BichitoPath drawPath(Random& random, int sx, int sy);
// The path as the AttackMessage carries it.
QString writePath(const BichitoPath& camino);
// A path from the wire: exactly 80 steps of two whole numbers from -25 to 25. Anything else, in
// any length, is no path.
std::optional<BichitoPath> readPath(const QString& texto);

// One bichito: its picture (600 x 600) with the frame shown last, its 11 ms timer, and what the
// timer's Tag holds: the cycles completed, the path and the next step.
struct InstanciaBichito {
    InstanciaBichito(Clock& clock, std::function<void()> tick) : tmr(clock, bichito::kIntervalo, std::move(tick)) {}
    Picture img;
    int frame = 0;
    Timer tmr;
    int vueltas = 0;
    BichitoPath camino{};
    int paso = 0;
};

// Bichito: each left or right click leaves an animated bichito at the click point that wanders
// along a random path for ten animation cycles. The path is drawn once by the attacker and
// travels in the AttackMessage, so both screens show the bichito at the same place at every tick.
// Own bichitos (imgBichito) vanish on the enemy cursor's image; enemy bichitos (imgBichitoRemote)
// hit the own cursor for 9.
class Bichito final : public Power {
public:
    explicit Bichito(PowerContext& ctx);

    LaunchResult launch(int button, float X, float Y) override;
    bool acceptable(const net::AttackMessage& m) const override;
    void receive(const net::AttackMessage& m) override;
    void Descargar() override;
    void visitPictures(const PictureVisitor& visitor) const override;

    const Instances<InstanciaBichito>& imgBichito() const { return propios_; }
    const Instances<InstanciaBichito>& imgBichitoRemote() const { return remotos_; }

private:
    void tmrBichitoTimer(int n);
    void tmrBichitoRemoteTimer(int n);
    // Frame, move and step of one tick; answers the cycles as they were before the tick.
    int advance(InstanciaBichito& b, const std::array<QString, bichito::kUltimoCuadro + 1>& frames, bool vuelve);
    int Tope() const;
    void QuitarPropio(int n);
    InstanciaBichito& Crear(Instances<InstanciaBichito>& en, int n, double X, double Y, bool propio);

    PowerContext& ctx_;
    Instances<InstanciaBichito> propios_;
    Instances<InstanciaBichito> remotos_;
    std::array<QString, bichito::kUltimoCuadro + 1> frames_;
    std::array<QString, bichito::kUltimoCuadro + 1> cuadrosRemotos_;
};

}  // namespace zorvan
