#include "powers/Portal.h"

#include "powers/PowerContext.h"
#include "powers/WindowPointer.h"
#include "shared/Pictures.h"

namespace zorvan {

using namespace portal;

Portal::Portal(PowerContext& ctx)
    : ctx_(ctx),
      tmrPortal_(ctx.clock(), kFlareInterval, false, [this] { flareTick(ownPair()); }),
      tmrPortalRemote_(ctx.clock(), kFlareInterval, false, [this] { flareTick(enemyPair()); }) {}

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
bool Portal::place(PortalPair pair, double x, double y) {
    if (!pair.one.visible) {
        centre(pair.one, x, y);
        return false;
    }
    if (!pair.other.visible) {
        pair.one.Tag = true;
        centre(pair.other, x, y);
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
    PortalPair pair = own ? ownPair() : enemyPair();
    // Portal 1 leads somewhere only once portal 2 is there.
    const bool salta = !pair.one.Tag && (!isOne || pair.other.visible);
    if (salta) {
        pair.one.Tag = true;
        const Picture& target = isOne ? static_cast<const Picture&>(pair.other) : pair.one;
        movePointerFromCorner(ctx_, target.left + target.width * kFractionX,
                                 target.top + target.height * kFractionY);
        if (!pair.flare.enabled()) {
            pair.flare.Tag = false;
            pair.frame = 0;
            pair.flare.setEnabled(true);
        }
    }
    ctx_.MandarPos(X, Y, true);
}

// Every 10 ms after a jump: both portals of the pair show flash frames 0 to 6 and back to 0, then
// their resting pictures. Low consumption shows no flash.
void Portal::flareTick(PortalPair pair) {
    if (ctx_.state().BajoConsumo) {
        pair.flare.setEnabled(false);
        return;
    }
    const auto showMatch = [&pair](int k) {
        pair.one.picture = QString::fromLatin1(pictures::kPortal1Frames[static_cast<std::size_t>(k)].file);
        pair.other.picture = QString::fromLatin1(pictures::kPortal2Frames[static_cast<std::size_t>(k)].file);
    };
    if (!pair.flare.Tag) {
        showMatch(pair.frame);
        pair.frame += 1;
        if (pair.frame == kFrames) {
            pair.flare.Tag = true;
            pair.frame = kFrames - 1;
        }
        return;
    }
    showMatch(pair.frame);
    pair.frame -= 1;
    if (pair.frame >= 0) return;
    pair.one.picture = QString::fromLatin1(pictures::kPortalBlue.file);
    pair.other.picture = QString::fromLatin1(pictures::kPortalOrange.file);
    pair.flare.setEnabled(false);
}

}  // namespace zorvan
