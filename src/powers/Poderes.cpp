/*
 * Builds the attack frame and every power unit, and registers each unit in the frame under its
 * kind and group so that the frame's four paths reach it. It also fills the frame's senales
 * callbacks with queries on the units that own each condition. Descargar forwards to the frame and
 * then to each unit. VisitarImagenes hands pictures to the visitor in painting order.
 */
#include "powers/Poderes.h"

#include "powers/PowerContext.h"

namespace zorvan {

// Members are built in declaration order, frame first, so the frame exists when the units that
// take it by reference are built.
Poderes::Poderes(PowerContext& ctx)
    : ctx_(ctx),
      marco_(ctx),
      pumPum_(ctx),
      bichito_(ctx),
      golpeLoco_(ctx),
      fiiium_(ctx),
      daleDale_(ctx, marco_),
      punchi_(ctx, marco_),
      invisibilidad_(ctx, marco_),
      portal_(ctx),
      telequinesis_(ctx, marco_) {
    // Registrar overwrites its slot, so a second unit under the same kind and group replaces the
    // first.
    marco_.Registrar(Clase::Infinito, pumpum::kGrupo, pumPum_);
    marco_.Registrar(Clase::Infinito, bichito::kGrupo, bichito_);
    marco_.Registrar(Clase::Infinito, golpeloco::kGrupo, golpeLoco_);
    marco_.Registrar(Clase::Especial, fiiium::kGrupo, fiiium_);
    marco_.Registrar(Clase::Especial, daledale::kGrupo, daleDale_);
    marco_.Registrar(Clase::Especial, punchi::kGrupo, punchi_);
    marco_.Registrar(Clase::Extra, invisibilidad::kGrupo, invisibilidad_);
    marco_.Registrar(Clase::Extra, portal::kGrupo, portal_);
    marco_.Registrar(Clase::Extra, telequinesis::kGrupo, telequinesis_);

    // The callbacks capture this; with copying deleted, the object never changes under them while
    // it lives.
    SenalesDePoderes& s = marco_.senales;
    s.MaldicionDaleDale = [this] { return daleDale_.Maldito(); };
    s.PasoDaleDale = [this] { daleDale_.PasoDeMouse(); };
    s.OlaPunchi = [this] { return punchi_.OlaPunchi(); };
    s.DetenerPunchi = [this] { punchi_.Detener(); };
    s.InvisibilidadPropia = [this] { return invisibilidad_.Propia(); };
    s.InvisibilidadRemota = [this] { return invisibilidad_.Remota(); };
    s.TelequinesisPropia = [this] { return telequinesis_.Propia(); };
    s.TelequinesisRemota = [this] { return telequinesis_.Remota(); };
}

void Poderes::Descargar() {
    // The frame is cleared first, then each unit.
    marco_.Descargar();
    pumPum_.Descargar();
    bichito_.Descargar();
    golpeLoco_.Descargar();
    fiiium_.Descargar();
    daleDale_.Descargar();
    punchi_.Descargar();
    invisibilidad_.Descargar();
    portal_.Descargar();
    telequinesis_.Descargar();
}

void Poderes::VisitarImagenes(const VisitanteDeImagenes& visitante) const {
    // Bottom of the pile first; the frame comes last, so the rising flash paints above every
    // power's pictures.
    golpeLoco_.VisitarImagenes(visitante);
    bichito_.VisitarImagenes(visitante);
    pumPum_.VisitarImagenes(visitante);
    fiiium_.VisitarImagenes(visitante);
    marco_.VisitarImagenes(visitante);
}

}  // namespace zorvan
