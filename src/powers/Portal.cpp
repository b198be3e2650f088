#include "powers/Portal.h"

#include "powers/PowerContext.h"
#include "powers/WindowPointer.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace portal;

Portal::Portal(PowerContext& ctx)
    : ctx_(ctx),
      tmrPortal_(ctx.clock(), kFlareInterval, false, [this] { tmrDestelloTimer(ownPair()); }),
      tmrPortalRemote_(ctx.clock(), kFlareInterval, false, [this] { tmrDestelloTimer(enemyPair()); }) {}

Portal::PortalPair Portal::ownPair() {
    Field& f = ctx_.field();
    return {f.imgPortal1, f.imgPortal2, tmrPortal_, portalFrame_};
}

Portal::PortalPair Portal::enemyPair() {
    Field& f = ctx_.field();
    return {f.imgPortalRemote1, f.imgPortalRemote2, tmrPortalRemote_, enemyPortalFrame_};
}

void Portal::Descargar() {
    for (TaggedTimer<bool>* t : {&tmrPortal_, &tmrPortalRemote_}) {
        t->setEnabled(false);
        t->Tag = false;
    }
    portalFrame_ = enemyPortalFrame_ = 0;
}

void Portal::centre(Picture& portal, double x, double y) {
    portal.move(x - portal.width / 2, y - portal.height / 2);
    portal.visible = true;
}

// Portal 1 first, then portal 2, which links the pair: placed under the pointer, it waits for the
// pointer to leave the portals before it takes anyone anywhere. Answers whether the pair is
// complete.
bool Portal::place(PortalPair par, double x, double y) {
    if (!par.one.visible) {
        centre(par.one, x, y);
        return false;
    }
    if (!par.other.visible) {
        par.one.Tag = true;
        centre(par.other, x, y);
    }
    return true;
}

bool Portal::start(const AtaqueEnCola& record) { return place(ownPair(), record.X, record.Y); }

void Portal::receive(const net::AttackMessage&) {
    const Picture& remote = ctx_.field().Remote;
    place(enemyPair(), remote.left, remote.top);
}

void Portal::MouseMove(WhichPortal entered, float X, float Y) {
    const bool own = entered == WhichPortal::Portal1 || entered == WhichPortal::Portal2;
    const bool isOne = entered == WhichPortal::Portal1 || entered == WhichPortal::PortalRemote1;
    PortalPair par = own ? ownPair() : enemyPair();
    // Portal 1 leads somewhere only once portal 2 is there.
    const bool salta = !par.one.Tag && (!isOne || par.other.visible);
    if (salta) {
        par.one.Tag = true;
        const Picture& destino = isOne ? static_cast<const Picture&>(par.other) : par.one;
        movePointerFromCorner(ctx_, destino.left + destino.width * kFractionX,
                                 destino.top + destino.height * kFractionY);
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
void Portal::tmrDestelloTimer(PortalPair par) {
    if (ctx_.state().BajoConsumo) {
        par.destello.setEnabled(false);
        return;
    }
    const auto showMatch = [&par](int k) {
        par.one.picture = QString::fromLatin1(pictures::kPortal1Frames[static_cast<std::size_t>(k)].file);
        par.other.picture = QString::fromLatin1(pictures::kPortal2Frames[static_cast<std::size_t>(k)].file);
    };
    if (!par.destello.Tag) {
        showMatch(par.frame);
        par.frame += 1;
        if (par.frame == kFrames) {
            par.destello.Tag = true;
            par.frame = kFrames - 1;
        }
        return;
    }
    showMatch(par.frame);
    par.frame -= 1;
    if (par.frame >= 0) return;
    par.one.picture = QString::fromLatin1(pictures::kPortalBlue.file);
    par.other.picture = QString::fromLatin1(pictures::kPortalOrange.file);
    par.destello.setEnabled(false);
}

}  // namespace zorvan
