#pragma once
#include "field/Field.h"
#include "field/TaggedTimer.h"
#include "powers/Instances.h"
#include "powers/Power.h"

namespace zorvan {

class PowerContext;

namespace pumpum {
inline constexpr int kGroup = 0;
inline constexpr int kDamage = 5;
inline constexpr int kInterval = 11;
// Twips a ray flies per tick.
inline constexpr double kSpeed = 50;
// A left ray's right end lies this far right of the click, so the click is on the ray.
inline constexpr double kCorrimiento = 25;
// Own rays alive at most; a launch is refused while this many fly.
inline constexpr int kCap = 15;
// The enemy's rays alive at most, counted over the most recent instance numbers.
inline constexpr int kEnemyCap = 15;
inline constexpr int kEnemyWindow = 61;
// The timer's Tag: the direction, which is the button that fired.
inline constexpr int kLeftward = 1;
}  // namespace pumpum

// One ray: its picture (360 x 105, stretched) and its 11 ms timer, whose Tag is the direction.
struct Ray {
    Ray(Clock& clock, int direction, std::function<void()> tick)
        : tmr(clock, pumpum::kInterval, direction, std::move(tick)) {}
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

    const Instances<Ray>& imgRayo() const { return own_; }
    const Instances<Ray>& imgRayoRemote() const { return enemy_; }

private:
    void tmrPumPumTimer(int n);
    void tmrPumPumRemoteTimer(int n);
    void removeOwn(int n);
    // One step of flight; true when the ray has left the field.
    bool fly(Ray& r) const;
    // Portal P passes the ray to portal Q.
    static void pass(Ray& r, const Picture& P, const Picture& Q);
    static void throughPortals(Ray& r, const Picture& one, const Picture& other);
    void create(Instances<Ray>& into, int n, int button, double X, double Y, bool own);

    PowerContext& ctx_;
    Instances<Ray> own_;
    Instances<Ray> enemy_;
    QString image_;
    QString enemyImage_;
};

}  // namespace zorvan
