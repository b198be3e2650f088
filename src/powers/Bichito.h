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
inline constexpr int kGroup = 1;
inline constexpr int kDamage = 9;
inline constexpr int kInterval = 11;
inline constexpr double kSide = 600;
// The bichito's centre lies this far right of and below the launch point.
inline constexpr double kCorrimiento = 25;
// The path: 80 steps, each component 0 to 25 twips, one sign per axis for the whole path.
inline constexpr int kSteps = 80;
inline constexpr int kMaxStep = 25;
// Frame pictures 0..8: a new bichito shows frame 2; the cycle runs frames 1 to 8.
inline constexpr int kFirstFrame = 2;
inline constexpr int kLastFrame = 8;
// Cycles a bichito lives.
inline constexpr int kTurns = 10;
// Bichitos alive at most, per side; in low-consumption mode fewer.
inline constexpr int kCap = 10;
inline constexpr int kLowConsumptionCap = 7;
// The enemy's bichitos are counted over the most recent instance numbers.
inline constexpr int kEnemyWindow = 41;
// The path on the wire: steps joined by "*", each dx "&" dy.
inline constexpr QChar kStepSeparator = u'*';
inline constexpr QChar kAxisSeparator = u'&';
}  // namespace bichito

struct PathStep {
    int dx = 0;
    int dy = 0;
    friend bool operator==(const PathStep&, const PathStep&) = default;
};
using BichitoPath = std::array<PathStep, bichito::kSteps>;

// A path drawn at random: sx = 1 moves right (or not at all), sx = 0 left (or not at all); sy = 1
// down, sy = 0 up. Each component is drawn from 0 to 25 twips.
BichitoPath drawPath(Random& random, int sx, int sy);
// The path as the AttackMessage carries it.
QString writePath(const BichitoPath& path);
// A path from the wire: exactly 80 steps of two whole numbers from -25 to 25. Anything else, in
// any length, is no path.
std::optional<BichitoPath> readPath(const QString& text);

// One bichito: its picture (600 x 600) with the frame shown last, its 11 ms timer, and what the
// timer's Tag holds: the cycles completed, the path and the next step.
struct BichitoInstance {
    BichitoInstance(Clock& clock, std::function<void()> tick) : tmr(clock, bichito::kInterval, std::move(tick)) {}
    Picture img;
    int frame = 0;
    Timer tmr;
    int turns = 0;
    BichitoPath path{};
    int step = 0;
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

    const Instances<BichitoInstance>& imgBichito() const { return own_; }
    const Instances<BichitoInstance>& imgBichitoRemote() const { return enemy_; }

private:
    void tmrBichitoTimer(int n);
    void tmrBichitoRemoteTimer(int n);
    // Frame, move and step of one tick; answers the cycles as they were before the tick.
    int advance(BichitoInstance& b, const std::array<QString, bichito::kLastFrame + 1>& frames, bool comesBack);
    int cap() const;
    void removeOwn(int n);
    BichitoInstance& create(Instances<BichitoInstance>& into, int n, double X, double Y, bool own);

    PowerContext& ctx_;
    Instances<BichitoInstance> own_;
    Instances<BichitoInstance> enemy_;
    std::array<QString, bichito::kLastFrame + 1> frames_;
    std::array<QString, bichito::kLastFrame + 1> enemyFrames_;
};

}  // namespace zorvan
