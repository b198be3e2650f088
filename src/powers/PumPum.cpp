#include "powers/PumPum.h"

#include "powers/PowerContext.h"
#include "shared/HitTest.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace pumpum;

PumPum::PumPum(PowerContext& ctx)
    : ctx_(ctx),
      imagen_(QString::fromLatin1(pictures::kRayo.file)),
      imagenRemota_(QString::fromLatin1(pictures::kRayoRemote.file)) {}

void PumPum::Crear(Instances<Rayo>& en, int n, int button, double X, double Y, bool propio) {
    Rayo& r = en.Crear(n, ctx_.clock(), button, [this, n, propio] {
        if (propio) tmrPumPumTimer(n);
        else tmrPumPumRemoteTimer(n);
    });
    r.img.width = pictures::kRayo.widthTwips;
    r.img.height = pictures::kRayo.heightTwips;
    r.img.picture = propio ? imagen_ : imagenRemota_;
    r.img.left = button == kIzquierda ? X - r.img.width + kCorrimiento : X;
    r.img.top = Y;
    r.img.visible = true;
    r.tmr.setEnabled(true);
}

LaunchResult PumPum::launch(int button, float X, float Y) {
    PowerCounters& c = ctx_.counters();
    if (c.RayosVivos >= kTope) return LaunchResult::Capped;
    c.IndiceRayo += 1;
    c.RayosVivos += 1;
    Crear(propios_, c.IndiceRayo, button, X, Y, true);
    sendAttack(ctx_, X, Y, kGrupo, button, 0);
    return LaunchResult::Launched;
}

void PumPum::receive(const net::AttackMessage& m) {
    PowerCounters& c = ctx_.counters();
    // The oldest of the enemy's recent rays gives way to the new one.
    const auto [vivos, menor] = remotos_.ContarEntre(c.IndiceRayoRemoto - (kVentanaRemota - 1), c.IndiceRayoRemoto);
    if (vivos >= kTopeRemoto) remotos_.Destruir(menor);
    c.IndiceRayoRemoto += 1;
    const Picture& remote = ctx_.field().Remote;
    Crear(remotos_, c.IndiceRayoRemoto, m.button, remote.left, remote.top, false);
}

bool PumPum::Volar(Rayo& r) const {
    if (r.tmr.Tag == kIzquierda) {
        r.img.left -= kVelocidad;
        return r.img.right() < 0;
    }
    r.img.left += kVelocidad;
    return r.img.left > ctx_.field().frmGame.Width;
}

// Out beside the other portal, same direction: touching its left side going left, one ray
// length clear of its right side going right. The height is kept when it already lies within the
// other portal's span, otherwise shifted by the difference of the two portals' tops.
void PumPum::Pasar(Rayo& r, const Picture& P, const Picture& Q) {
    if (r.tmr.Tag == kIzquierda) r.img.left = Q.left - r.img.width;
    else r.img.left = Q.right() + r.img.width;
    if (r.img.bottom() <= Q.top || Q.bottom() <= r.img.top) r.img.top = r.img.top - P.top + Q.top;
}

// A pair passes the ray only once both portals are placed.
void PumPum::throughPortals(Rayo& r, const Picture& uno, const Picture& dos) {
    if (dos.visible && Choca(uno, r.img)) Pasar(r, uno, dos);
    if (Choca(dos, r.img)) Pasar(r, dos, uno);
}

void PumPum::QuitarPropio(int n) {
    if (propios_.Destruir(n)) ctx_.counters().RayosVivos -= 1;
}

void PumPum::tmrPumPumTimer(int n) {
    Rayo* r = propios_.Buscar(n);
    if (!r) return;
    const Field& f = ctx_.field();
    // A ray that leaves the field, or touches the enemy's cursor image, is gone; it never hurts
    // on this screen.
    if (Volar(*r) || Choca(f.Remote, r->img)) {
        QuitarPropio(n);
        return;
    }
    throughPortals(*r, f.imgPortal1, f.imgPortal2);
    throughPortals(*r, f.imgPortalRemote1, f.imgPortalRemote2);
}

void PumPum::tmrPumPumRemoteTimer(int n) {
    Rayo* r = remotos_.Buscar(n);
    if (!r) return;
    if (Volar(*r)) {
        remotos_.Destruir(n);
        return;
    }
    const ModuleState& s = ctx_.state();
    if (TocaCursor(r->img, s.PosLocalX, s.PosLocalY)) {
        // After the match ended the ray flies on through the cursor without harm.
        if (ctx_.restartRunning()) return;
        remotos_.Destruir(n);
        ctx_.AplicarDanio(kDanio);
        return;
    }
    // The portals of the player who fired it first, as on the attacker's screen.
    const Field& f = ctx_.field();
    throughPortals(*r, f.imgPortalRemote1, f.imgPortalRemote2);
    throughPortals(*r, f.imgPortal1, f.imgPortal2);
}

void PumPum::Descargar() {
    propios_.Vaciar();
    remotos_.Vaciar();
}

void PumPum::visitPictures(const PictureVisitor& visitor) const {
    for (const auto& [n, r] : propios_) visitor(r.img, MouseRoute::AsField);
    for (const auto& [n, r] : remotos_) visitor(r.img, MouseRoute::Lost);
}

}  // namespace zorvan
