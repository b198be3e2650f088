#include "powers/Poderes.h"

#include "powers/PowerContext.h"

namespace zorvan {

Poderes::Poderes(PowerContext& ctx) : ctx_(ctx), marco_(ctx) {}

void Poderes::Descargar() { marco_.Descargar(); }

void Poderes::VisitarImagenes(const VisitanteDeImagenes& visitante) const {
    marco_.VisitarImagenes(visitante);
}

}  // namespace zorvan
