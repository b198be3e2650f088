#include "game/FieldMouse.h"

#include "battle/Battle.h"

#include <optional>

namespace zorvan {

bool isUnder(const Control& c, double x, double y) {
    return c.visible && x >= c.left && x < c.right() && y >= c.top && y < c.bottom();
}

HitTarget targetAt(const Battle& battle, const PowerPictures& powers, double x, double y) {
    const Field& f = battle.field();

    // Above the field: the music check box and the health bars. A bar raises its events only over
    // its mouse sensor, which is narrower than a wide bar; the health numbers over the bars take
    // no mouse.
    if (isUnder(f.chkMusica, x, y)) return HitTarget::Music;
    if (isUnder(f.chkSound, x, y)) return HitTarget::Sound;
    const std::pair<const Control*, const HealthBar*> bars[] = {{&f.barRemote, &battle.barRemote()},
                                                                {&f.barPlayer, &battle.barPlayer()}};
    for (const auto& [place, bar] : bars)
        if (isUnder(*place, x, y))
            return bar->sensorCatches(x - place->left, y - place->top) ? HitTarget::AsField : HitTarget::Lost;

    if (isUnder(f.imgLocal, x, y)) return HitTarget::Lost;
    if (isUnder(f.Remote, x, y)) return HitTarget::AsField;

    // The powers' pictures: the last one handed over lies on top.
    if (powers) {
        std::optional<HitTarget> above;
        powers([&](const Picture& pic, MouseRoute route) {
            if (!isUnder(pic, x, y)) return;
            switch (route) {
                case MouseRoute::AsField: above = HitTarget::AsField; break;
                case MouseRoute::MoveOnly: above = HitTarget::MoveOnly; break;
                case MouseRoute::Lost: above = HitTarget::Lost; break;
            }
        });
        if (above) return *above;
    }

    if (isUnder(f.imgPortal2, x, y)) return HitTarget::Portal2;
    if (isUnder(f.imgPortal1, x, y)) return HitTarget::Portal1;
    if (isUnder(f.imgPortalRemote2, x, y)) return HitTarget::PortalRemote2;
    if (isUnder(f.imgPortalRemote1, x, y)) return HitTarget::PortalRemote1;
    if (isUnder(f.imgCuevaSensor, x, y)) return HitTarget::MoveOnly;
    if (isUnder(f.imgCueva, x, y)) return HitTarget::AsField;

    // The labels lie over the top strip's icons ("(F1)" covers the icon's lowest pixel); of the
    // icons only the extra-power one has a press of its own.
    if (isUnder(f.lblIzqDer, x, y) || isUnder(f.lblMedio, x, y) || isUnder(f.lblF1, x, y) ||
        isUnder(f.lblTime, x, y) || isUnder(f.lblTitle, x, y) || isUnder(f.lblChatBox2, x, y) ||
        isUnder(f.lblChatBox, x, y) || isUnder(f.lblChat, x, y) || isUnder(f.lblMusic, x, y) ||
        isUnder(f.lblSound, x, y))
        return HitTarget::AsField;
    if (isUnder(f.imgPoderExtra, x, y)) return HitTarget::ExtraPower;
    if (isUnder(f.imgIzqDer, x, y) || isUnder(f.imgMedio, x, y)) return HitTarget::AsField;
    return HitTarget::Window;
}

}  // namespace zorvan
