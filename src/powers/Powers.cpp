#include "powers/Powers.h"

#include "powers/PowerContext.h"

namespace zorvan {

Powers::Powers(PowerContext& ctx)
    : ctx_(ctx),
      frame_(ctx, *this),
      pumPum_(ctx),
      bichito_(ctx),
      golpeLoco_(ctx),
      fiiium_(ctx),
      daleDale_(ctx, frame_),
      punchi_(ctx, frame_),
      invisibilidad_(ctx, frame_),
      portal_(ctx),
      telequinesis_(ctx, frame_) {
    frame_.add(PowerKind::Infinite, pumpum::kGrupo, pumPum_);
    frame_.add(PowerKind::Infinite, bichito::kGrupo, bichito_);
    frame_.add(PowerKind::Infinite, golpeloco::kGrupo, golpeLoco_);
    frame_.add(PowerKind::Special, fiiium::kGrupo, fiiium_);
    frame_.add(PowerKind::Special, daledale::kGrupo, daleDale_);
    frame_.add(PowerKind::Special, punchi::kGrupo, punchi_);
    frame_.add(PowerKind::Extra, invisibilidad::kGrupo, invisibilidad_);
    frame_.add(PowerKind::Extra, portal::kGrupo, portal_);
    frame_.add(PowerKind::Extra, telequinesis::kGrupo, telequinesis_);

}

void Powers::Descargar() {
    frame_.Descargar();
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

void Powers::visitPictures(const PictureVisitor& visitor) const {
    golpeLoco_.visitPictures(visitor);
    bichito_.visitPictures(visitor);
    pumPum_.visitPictures(visitor);
    fiiium_.visitPictures(visitor);
    frame_.visitPictures(visitor);
}

}  // namespace zorvan
