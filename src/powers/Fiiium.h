#pragma once
#include <array>

#include "field/Field.h"
#include "field/TaggedTimer.h"
#include "powers/Power.h"

namespace zorvan {

class PowerContext;

namespace fiiium {
// The special of slot "Ataque 2", group 0.
inline constexpr int kGroup = 0;
// A volley: 18 rays, 1 to 9 to the right and 10 to 18 to the left, each fan from steeply up to
// steeply down. Element 0 of each volley is the template, never shown.
inline constexpr int kRays = 18;
inline constexpr int kInterval = 11;
// Every ray flies 100 twips a tick sideways and climbs or falls by its place in the fan.
inline constexpr double kSidewaysSpeed = 100;
inline constexpr std::array<double, 9> kFanSteps{-100, -75, -50, -25, 0, 25, 50, 75, 100};

// The step of ray i (1 to 18) per tick, twips.
constexpr double stepX(int i) { return i <= kRays / 2 ? kSidewaysSpeed : -kSidewaysSpeed; }
constexpr double stepY(int i) { return kFanSteps[static_cast<std::size_t>((i - 1) % (kRays / 2))]; }
}  // namespace fiiium

// Fiiium: a fan of 18 rays from the attacker's point. The own volley (imgFiiium, tmrFiiium)
// vanishes where it meets the enemy's cursor; the enemy volley (imgFiiiumRemote,
// tmrFiiiumRemote) costs 11 health for every ray that reaches the own cursor. One volley of each
// kind at a time: a new one takes the same rays back to its own starting point. Rays leave by
// the window's outer size and pass portals by.
class Fiiium final : public Power {
public:
    using Rays = std::array<Picture, fiiium::kRays + 1>;

    explicit Fiiium(PowerContext& ctx);

    // The enemy's volley from Remote's place (the launch point).
    void receive(const net::AttackMessage& m) override;
    // The own volley from the record's point.
    bool start(const AtaqueEnCola& record) override;
    void Descargar() override;
    // Own rays take the pointer as the field does; the enemy's lose it.
    void visitPictures(const PictureVisitor& visitor) const override;

    const Rays& imgFiiium() const { return own_.images; }
    const Rays& imgFiiiumRemote() const { return enemy_.images; }
    // Whether the volley's rays exist (from its start to the tick that hides its last ray).
    bool ownRaysExist() const { return own_.exists; }
    bool enemyRaysExist() const { return enemy_.exists; }
    const Timer& tmrFiiium() const { return tmrFiiium_; }
    const Timer& tmrFiiiumRemote() const { return tmrFiiiumRemote_; }

private:
    struct Volley {
        Rays images;
        bool exists = false;
    };
    static void create(Volley& volley, double left, double top);
    static void destroy(Volley& volley);
    // Moves ray i one step; answers whether it is still on the field.
    bool advance(Picture& ray, int i) const;
    void tmrFiiiumTimer();
    void tmrFiiiumRemoteTimer();

    PowerContext& ctx_;
    Volley own_;
    Volley enemy_;
    Timer tmrFiiium_;
    Timer tmrFiiiumRemote_;
};

}  // namespace zorvan
