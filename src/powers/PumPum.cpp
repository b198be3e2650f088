#include "powers/PumPum.h"

#include "powers/PowerContext.h"
#include "shared/HitTest.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace pumpum;

PumPum::PumPum(PowerContext& ctx)
    : ctx_(ctx),
      image_(QString::fromLatin1(pictures::kRayo.file)),
      enemyImage_(QString::fromLatin1(pictures::kRayoRemote.file)) {}

void PumPum::create(Instances<Ray>& into, int n, int button, double X, double Y, bool own) {
    Ray& r = into.create(n, ctx_.clock(), button, [this, n, own] {
        if (own) tmrPumPumTimer(n);
        else tmrPumPumRemoteTimer(n);
    });
    r.img.width = pictures::kRayo.widthTwips;
    r.img.height = pictures::kRayo.heightTwips;
    r.img.picture = own ? image_ : enemyImage_;
    r.img.left = button == kLeftward ? X - r.img.width + kCorrimiento : X;
    r.img.top = Y;
    r.img.visible = true;
    r.tmr.setEnabled(true);
}

LaunchResult PumPum::launch(int button, float X, float Y) {
    PowerCounters& c = ctx_.counters();
    if (c.RayosVivos >= kCap) return LaunchResult::Capped;
    c.IndiceRayo += 1;
    c.RayosVivos += 1;
    create(own_, c.IndiceRayo, button, X, Y, true);
    sendAttack(ctx_, X, Y, kGroup, button, 0);
    return LaunchResult::Launched;
}

void PumPum::receive(const net::AttackMessage& m) {
    PowerCounters& c = ctx_.counters();
    // The oldest of the enemy's recent rays gives way to the new one.
    const auto [alive, lowest] = enemy_.countBetween(c.IndiceRayoRemoto - (kEnemyWindow - 1), c.IndiceRayoRemoto);
    if (alive >= kEnemyCap) enemy_.destroy(lowest);
    c.IndiceRayoRemoto += 1;
    const Picture& remote = ctx_.field().Remote;
    create(enemy_, c.IndiceRayoRemoto, m.button, remote.left, remote.top, false);
}

bool PumPum::fly(Ray& r) const {
    if (r.tmr.Tag == kLeftward) {
        r.img.left -= kSpeed;
        return r.img.right() < 0;
    }
    r.img.left += kSpeed;
    return r.img.left > ctx_.field().frmGame.Width;
}

// Out beside the other portal, same direction: touching its left side going left, one ray
// length clear of its right side going right. The height is kept when it already lies within the
// other portal's span, otherwise shifted by the difference of the two portals' tops.
void PumPum::pass(Ray& r, const Picture& P, const Picture& Q) {
    if (r.tmr.Tag == kLeftward) r.img.left = Q.left - r.img.width;
    else r.img.left = Q.right() + r.img.width;
    if (r.img.bottom() <= Q.top || Q.bottom() <= r.img.top) r.img.top = r.img.top - P.top + Q.top;
}

// A pair passes the ray only once both portals are placed.
void PumPum::throughPortals(Ray& r, const Picture& one, const Picture& other) {
    if (other.visible && Choca(one, r.img)) pass(r, one, other);
    if (Choca(other, r.img)) pass(r, other, one);
}

void PumPum::removeOwn(int n) {
    if (own_.destroy(n)) ctx_.counters().RayosVivos -= 1;
}

void PumPum::tmrPumPumTimer(int n) {
    Ray* r = own_.find(n);
    if (!r) return;
    const Field& f = ctx_.field();
    // A ray that leaves the field, or touches the enemy's cursor image, is gone; it never hurts
    // on this screen.
    if (fly(*r) || Choca(f.Remote, r->img)) {
        removeOwn(n);
        return;
    }
    throughPortals(*r, f.imgPortal1, f.imgPortal2);
    throughPortals(*r, f.imgPortalRemote1, f.imgPortalRemote2);
}

void PumPum::tmrPumPumRemoteTimer(int n) {
    Ray* r = enemy_.find(n);
    if (!r) return;
    if (fly(*r)) {
        enemy_.destroy(n);
        return;
    }
    const SharedState& s = ctx_.state();
    if (TocaCursor(r->img, s.PosLocalX, s.PosLocalY)) {
        // After the match ended the ray flies on through the cursor without harm.
        if (ctx_.restartRunning()) return;
        enemy_.destroy(n);
        ctx_.AplicarDanio(kDamage);
        return;
    }
    // The portals of the player who fired it first, as on the attacker's screen.
    const Field& f = ctx_.field();
    throughPortals(*r, f.imgPortalRemote1, f.imgPortalRemote2);
    throughPortals(*r, f.imgPortal1, f.imgPortal2);
}

void PumPum::Descargar() {
    own_.clear();
    enemy_.clear();
}

void PumPum::visitPictures(const PictureVisitor& visitor) const {
    for (const auto& [n, r] : own_) visitor(r.img, MouseRoute::AsField);
    for (const auto& [n, r] : enemy_) visitor(r.img, MouseRoute::Lost);
}

}  // namespace zorvan
