/*
 * Packs one launch into an AttackMessage and hands it to the battle to send; only the position is
 * converted, from twips to pixels.
 */
#include "powers/Power.h"

#include "powers/PowerContext.h"
#include "shared/Units.h"

namespace zorvan {

void sendAttack(PowerContext& ctx, float X, float Y, int grupoAtaque, int button, int numId,
                  const QString& movimiento) {
    // Read once so both axes use the same scale.
    const TwipsPerPixel tpp = ctx.twipsPerPixel();
    net::AttackMessage m;
    m.x = TwipsAPixeles(X, false, tpp);
    m.y = TwipsAPixeles(Y, true, tpp);
    m.grupoAtaque = grupoAtaque;
    m.button = button;
    m.movimiento = movimiento;
    m.numId = numId;
    ctx.send(net::buildAttack(m));
}

}  // namespace zorvan
