#pragma once
#include "powers/Bichito.h"
#include "powers/GolpeLoco.h"
#include "powers/MarcoDeAtaque.h"
#include "powers/Poder.h"
#include "powers/PumPum.h"

namespace zorvan {

class PowerContext;

// Every power of a battle: the attack frame and one unit per power, each registered in the frame
// under its kind and group. The battle owns one (through its PowerContext); the view paints
// VisitarImagenes; the Bot and the tests read the units.
//
// Adding a power: write the unit (a Poder) in its own file pair, add it as a member below, register
// it in the constructor under its kind and group, set the frame's signals it owns
// (marco().senales), and visit its pictures in VisitarImagenes at its place in the pile.
class Poderes {
public:
    explicit Poderes(PowerContext& ctx);
    Poderes(const Poderes&) = delete;
    Poderes& operator=(const Poderes&) = delete;

    MarcoDeAtaque& marco() { return marco_; }
    const MarcoDeAtaque& marco() const { return marco_; }
    PumPum& pumPum() { return pumPum_; }
    const PumPum& pumPum() const { return pumPum_; }
    Bichito& bichito() { return bichito_; }
    const Bichito& bichito() const { return bichito_; }
    GolpeLoco& golpeLoco() { return golpeLoco_; }
    const GolpeLoco& golpeLoco() const { return golpeLoco_; }

    // The battle window is unloaded: every power object is gone and every power timer stopped.
    void Descargar();

    // The pictures of the powers, bottom of the pile first, in a stable order: golpes, bichitos
    // (own, then enemy), Pum Pum rays (own, then enemy), the rising flash. The view paints them
    // above the cave and the portals and below the enemy cursor.
    void VisitarImagenes(const VisitanteDeImagenes& visitante) const;

private:
    PowerContext& ctx_;
    MarcoDeAtaque marco_;
    // The powers, after the frame they register in.
    PumPum pumPum_;
    Bichito bichito_;
    GolpeLoco golpeLoco_;
};

}  // namespace zorvan
