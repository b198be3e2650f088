/*
 * Builds the two slot catalogues, each three entries of name, description and damage, returned by
 * value so every SharedState holds its own copy. An entry's position is the power's index within
 * its slot.
 */
#include "field/SharedState.h"

namespace zorvan {

TablaAtaque slot1Catalogue() {
    return {{
        {QStringLiteral("Pum Pum"), QStringLiteral("Dispara rayos que sacan 5 HP."), 5},
        {QStringLiteral("Bichito"),
         QStringLiteral("Deja bichitos en la pantalla que el enemigo deberá esquivar, cada uno "
                        "con un daño de 9 HP."),
         9},
        {QStringLiteral("Golpe loco"),
         QStringLiteral("Golpea al enemigo haciéndole click, le saca 13 HP."), 13},
    }};
}

TablaAtaque slot2Catalogue() {
    return {{
        {QStringLiteral("Fiiium"), QStringLiteral("Dispara varios rayos que sacan 11 HP cada uno."),
         11},
        {QStringLiteral("Dale Dale"),
         QStringLiteral("Al activarse le saca al enemigo 2 HP por segundo hasta que recorra 300 "
                        "pixeles."),
         2},
        {QStringLiteral("Punchi"),
         QStringLiteral("Produce una onda gigante y le da 3 segundos para esconderse, si no lo "
                        "hace le saca 30 HP."),
         30},
    }};
}

}  // namespace zorvan
