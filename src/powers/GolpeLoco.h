#pragma once
#include <QString>

#include <array>

#include "field/Field.h"
#include "powers/Instances.h"
#include "powers/Power.h"
#include "shared/Clock.h"

namespace zorvan {

class PowerContext;

namespace golpeloco {
inline constexpr int kGroup = 2;
inline constexpr int kDamage = 13;
inline constexpr int kInterval = 11;
inline constexpr double kWidth = 1500;
inline constexpr double kHeight = 1200;
// The golpe's centre lies this far right of and below the click.
inline constexpr double kCorrimiento = 25;
// Frame pictures 0..17: frame 0 at creation, 1..16 on the following ticks; the golpe is hidden
// in the tick that reaches frame 17.
inline constexpr int kLastFrame = 17;
}  // namespace golpeloco

// One golpe: its picture with the frame shown last, and its 11 ms animation timer.
struct Golpe {
    Golpe(Clock& clock, std::function<void()> tick) : tmr(clock, golpeloco::kInterval, std::move(tick)) {}
    Picture img;
    int frame = 0;
    Timer tmr;
};

// Golpe loco: a click shows a short blow centred on the click point; the victim loses 13 when,
// as the attack arrives, the blow covers its cursor. The hit is decided once, on acceptance; the
// animation never hurts. Own and enemy golpes share one numbering (imgGolpeLoco, tmrGolpeLoco),
// contiguous from 1: finished golpes stay hidden until none animates, then all go together.
class GolpeLoco final : public Power {
public:
    explicit GolpeLoco(PowerContext& ctx);

    LaunchResult launch(int button, float X, float Y) override;
    void receive(const net::AttackMessage& m) override;
    void Descargar() override;
    void visitPictures(const PictureVisitor& visitor) const override;

    const Instances<Golpe>& imgGolpeLoco() const { return golpes_; }

private:
    void tmrGolpeLocoTimer(int n);
    Golpe& create(double X, double Y);

    PowerContext& ctx_;
    Instances<Golpe> golpes_;
    std::array<QString, golpeloco::kLastFrame + 1> frames_;
};

}  // namespace zorvan
