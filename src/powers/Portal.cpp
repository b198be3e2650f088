#include "powers/Portal.h"

#include "powers/PowerContext.h"
#include "powers/WindowPointer.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace portal;

Portal::Portal(PowerContext& ctx)
    : ctx_(ctx),
      tmrPortal_(ctx.clock(), kIntervaloDestello, false, [this] { tmrDestelloTimer(ParPropio()); }),
      tmrPortalRemote_(ctx.clock(), kIntervaloDestello, false, [this] { tmrDestelloTimer(ParRemoto()); }) {}

Portal::Par Portal::ParPropio() {
    Field& f = ctx_.field();
    return {f.imgPortal1, f.imgPortal2, tmrPortal_, cuadroPortal_};
}

Portal::Par Portal::ParRemoto() {
    Field& f = ctx_.field();
    return {f.imgPortalRemote1, f.imgPortalRemote2, tmrPortalRemote_, cuadroPortalRemote_};
}

void Portal::Descargar() {
    for (TaggedTimer<bool>* t : {&tmrPortal_, &tmrPortalRemote_}) {
        t->setEnabled(false);
        t->Tag = false;
    }
    cuadroPortal_ = cuadroPortalRemote_ = 0;
}

void Portal::Centrar(Picture& portal, double x, double y) {
    portal.move(x - portal.width / 2, y - portal.height / 2);
    portal.visible = true;
}

// Portal 1 first, then portal 2, which links the pair: placed under the pointer, it waits for the
// pointer to leave the portals before it takes anyone anywhere. Answers whether the pair is
// complete.
bool Portal::Colocar(Par par, double x, double y) {
    if (!par.uno.visible) {
        Centrar(par.uno, x, y);
        return false;
    }
    if (!par.dos.visible) {
        par.uno.Tag = true;
        Centrar(par.dos, x, y);
    }
    return true;
}

bool Portal::start(const AtaqueEnCola& registro) { return Colocar(ParPropio(), registro.X, registro.Y); }

void Portal::receive(const net::AttackMessage&) {
    const Picture& remote = ctx_.field().Remote;
    Colocar(ParRemoto(), remote.left, remote.top);
}

void Portal::MouseMove(WhichPortal entrado, float X, float Y) {
    const bool propio = entrado == WhichPortal::Portal1 || entrado == WhichPortal::Portal2;
    const bool esUno = entrado == WhichPortal::Portal1 || entrado == WhichPortal::PortalRemote1;
    Par par = propio ? ParPropio() : ParRemoto();
    // Portal 1 leads somewhere only once portal 2 is there.
    const bool salta = !par.uno.Tag && (!esUno || par.dos.visible);
    if (salta) {
        par.uno.Tag = true;
        const Picture& destino = esUno ? static_cast<const Picture&>(par.dos) : par.uno;
        movePointerFromCorner(ctx_, destino.left + destino.width * kFraccionX,
                                 destino.top + destino.height * kFraccionY);
        if (!par.destello.enabled()) {
            par.destello.Tag = false;
            par.frame = 0;
            par.destello.setEnabled(true);
        }
    }
    ctx_.MandarPos(X, Y, true);
}

// Every 10 ms after a jump: both portals of the pair show flash frames 0 to 6 and back to 0, then
// their resting pictures. Low consumption shows no flash.
void Portal::tmrDestelloTimer(Par par) {
    if (ctx_.state().BajoConsumo) {
        par.destello.setEnabled(false);
        return;
    }
    const auto showMatch = [&par](int k) {
        par.uno.picture = QString::fromLatin1(pictures::kPortal1Frames[static_cast<std::size_t>(k)].file);
        par.dos.picture = QString::fromLatin1(pictures::kPortal2Frames[static_cast<std::size_t>(k)].file);
    };
    if (!par.destello.Tag) {
        showMatch(par.frame);
        par.frame += 1;
        if (par.frame == kCuadros) {
            par.destello.Tag = true;
            par.frame = kCuadros - 1;
        }
        return;
    }
    showMatch(par.frame);
    par.frame -= 1;
    if (par.frame >= 0) return;
    par.uno.picture = QString::fromLatin1(pictures::kPortalBlue.file);
    par.dos.picture = QString::fromLatin1(pictures::kPortalOrange.file);
    par.destello.setEnabled(false);
}

}  // namespace zorvan
