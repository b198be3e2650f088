/*
 * Builds the attack frame and every power unit, then registers each unit in the frame under its
 * kind and group. Unloading and picture visiting fan out to the frame and the units in a fixed
 * order.
 */
#include "powers/Powers.h"

#include "powers/PowerContext.h"

namespace zorvan {

// frame_ is declared before the units, so it is built first and the units that take frame_ get a
// constructed frame.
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
    frame_.add(PowerKind::Infinite, pumpum::kGroup, pumPum_);
    frame_.add(PowerKind::Infinite, bichito::kGroup, bichito_);
    frame_.add(PowerKind::Infinite, golpeloco::kGroup, golpeLoco_);
    frame_.add(PowerKind::Special, fiiium::kGroup, fiiium_);
    frame_.add(PowerKind::Special, daledale::kGroup, daleDale_);
    frame_.add(PowerKind::Special, punchi::kGroup, punchi_);
    frame_.add(PowerKind::Extra, invisibilidad::kGroup, invisibilidad_);
    frame_.add(PowerKind::Extra, portal::kGroup, portal_);
    frame_.add(PowerKind::Extra, telequinesis::kGroup, telequinesis_);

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

// Only units with pictures of their own are visited. The frame comes last, so its rising flash
// lies on top of the pile.
void Powers::visitPictures(const PictureVisitor& visitor) const {
    golpeLoco_.visitPictures(visitor);
    bichito_.visitPictures(visitor);
    pumPum_.visitPictures(visitor);
    fiiium_.visitPictures(visitor);
    frame_.visitPictures(visitor);
}

}  // namespace zorvan
