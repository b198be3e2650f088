#include "game/FieldMouse.h"

#include "battle/Battle.h"

#include <optional>

namespace zorvan {

bool debajo(const Control& c, double x, double y) {
    return c.visible && x >= c.left && x < c.right() && y >= c.top && y < c.bottom();
}

Destino destinoEn(const Battle& battle, const PowerPictures& powers, double x, double y) {
    const Field& f = battle.field();

    // Above the field: the music check box and the health bars. A bar raises its events only over
    // its mouse sensor, which is narrower than a wide bar; the health numbers over the bars take
    // no mouse.
    if (debajo(f.chkMusica, x, y)) return Destino::Musica;
    const std::pair<const Control*, const HealthBar*> bars[] = {{&f.barRemote, &battle.barRemote()},
                                                                {&f.barPlayer, &battle.barPlayer()}};
    for (const auto& [place, bar] : bars)
        if (debajo(*place, x, y))
            return bar->sensorCatches(x - place->left, y - place->top) ? Destino::Campo : Destino::Perdido;

    if (debajo(f.imgLocal, x, y)) return Destino::Perdido;
    if (debajo(f.Remote, x, y)) return Destino::Campo;

    // The powers' pictures: the last one handed over lies on top.
    if (powers) {
        std::optional<Destino> arriba;
        powers([&](const Picture& pic, MouseRoute route) {
            if (!debajo(pic, x, y)) return;
            switch (route) {
                case MouseRoute::Campo: arriba = Destino::Campo; break;
                case MouseRoute::SoloMovimiento: arriba = Destino::SoloMovimiento; break;
                case MouseRoute::Perdido: arriba = Destino::Perdido; break;
            }
        });
        if (arriba) return *arriba;
    }

    if (debajo(f.imgPortal2, x, y)) return Destino::Portal2;
    if (debajo(f.imgPortal1, x, y)) return Destino::Portal1;
    if (debajo(f.imgPortalRemote2, x, y)) return Destino::PortalRemote2;
    if (debajo(f.imgPortalRemote1, x, y)) return Destino::PortalRemote1;
    if (debajo(f.imgCuevaSensor, x, y)) return Destino::SoloMovimiento;
    if (debajo(f.imgCueva, x, y)) return Destino::Campo;

    // The labels lie over the top strip's icons ("(F1)" covers the icon's lowest pixel); of the
    // icons only the extra-power one has a press of its own.
    if (debajo(f.lblIzqDer, x, y) || debajo(f.lblMedio, x, y) || debajo(f.lblF1, x, y) ||
        debajo(f.lblTime, x, y) || debajo(f.lblTitle, x, y) || debajo(f.lblChatBox2, x, y) ||
        debajo(f.lblChatBox, x, y) || debajo(f.lblChat, x, y) || debajo(f.lblMusic, x, y))
        return Destino::Campo;
    if (debajo(f.imgPoderExtra, x, y)) return Destino::PoderExtra;
    if (debajo(f.imgIzqDer, x, y) || debajo(f.imgMedio, x, y)) return Destino::Campo;
    return Destino::Ventana;
}

}  // namespace zorvan
