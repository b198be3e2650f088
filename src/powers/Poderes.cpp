#include "powers/Poderes.h"

#include "powers/PowerContext.h"

namespace zorvan {

Poderes::Poderes(PowerContext& ctx)
    : ctx_(ctx), marco_(ctx), pumPum_(ctx), bichito_(ctx), golpeLoco_(ctx) {
    marco_.Registrar(Clase::Infinito, pumpum::kGrupo, pumPum_);
    marco_.Registrar(Clase::Infinito, bichito::kGrupo, bichito_);
    marco_.Registrar(Clase::Infinito, golpeloco::kGrupo, golpeLoco_);
}

void Poderes::Descargar() {
    marco_.Descargar();
    pumPum_.Descargar();
    bichito_.Descargar();
    golpeLoco_.Descargar();
}

void Poderes::VisitarImagenes(const VisitanteDeImagenes& visitante) const {
    golpeLoco_.VisitarImagenes(visitante);
    bichito_.VisitarImagenes(visitante);
    pumPum_.VisitarImagenes(visitante);
    marco_.VisitarImagenes(visitante);
}

}  // namespace zorvan
