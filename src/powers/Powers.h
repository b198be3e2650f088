#pragma once
#include "powers/Bichito.h"
#include "powers/DaleDale.h"
#include "powers/Fiiium.h"
#include "powers/GolpeLoco.h"
#include "powers/Invisibilidad.h"
#include "powers/AttackFrame.h"
#include "powers/Power.h"
#include "powers/Portal.h"
#include "powers/PumPum.h"
#include "powers/Punchi.h"
#include "powers/Telequinesis.h"

namespace zorvan {

class PowerContext;

// Every power of a battle: the attack frame and one unit per power, each registered in the frame
// under its kind and group. The battle owns one (through its PowerContext); the view paints
// visitPictures; the Bot and the tests read the units.
//
// Adding a power: write the unit (a Power) in its own file pair, add it as a member below, register
// it in the constructor under its kind and group, let the frame ask it for the conditions it
// owns (AttackFrame.cpp), and visit its pictures in visitPictures at its place in the pile.
class Powers {
public:
    explicit Powers(PowerContext& ctx);
    Powers(const Powers&) = delete;
    Powers& operator=(const Powers&) = delete;

    AttackFrame& frame() { return frame_; }
    const AttackFrame& frame() const { return frame_; }
    PumPum& pumPum() { return pumPum_; }
    const PumPum& pumPum() const { return pumPum_; }
    Bichito& bichito() { return bichito_; }
    const Bichito& bichito() const { return bichito_; }
    GolpeLoco& golpeLoco() { return golpeLoco_; }
    const GolpeLoco& golpeLoco() const { return golpeLoco_; }
    Fiiium& fiiium() { return fiiium_; }
    const Fiiium& fiiium() const { return fiiium_; }
    DaleDale& daleDale() { return daleDale_; }
    const DaleDale& daleDale() const { return daleDale_; }
    Punchi& punchi() { return punchi_; }
    const Punchi& punchi() const { return punchi_; }
    Invisibilidad& invisibilidad() { return invisibilidad_; }
    const Invisibilidad& invisibilidad() const { return invisibilidad_; }
    Portal& portal() { return portal_; }
    const Portal& portal() const { return portal_; }
    Telequinesis& telequinesis() { return telequinesis_; }
    const Telequinesis& telequinesis() const { return telequinesis_; }

    // The battle window is unloaded: every power object is gone and every power timer stopped.
    void Descargar();

    // The pictures of the powers, bottom of the pile first, in a stable order: golpes, bichitos
    // (own, then enemy), Pum Pum rays (own, then enemy), Fiiium rays (own, then enemy), the rising
    // flash. The view paints them
    // above the cave and the portals and below the enemy cursor.
    void visitPictures(const PictureVisitor& visitor) const;

private:
    PowerContext& ctx_;
    AttackFrame frame_;
    // The powers, after the frame they register in.
    PumPum pumPum_;
    Bichito bichito_;
    GolpeLoco golpeLoco_;
    Fiiium fiiium_;
    DaleDale daleDale_;
    Punchi punchi_;
    Invisibilidad invisibilidad_;
    Portal portal_;
    Telequinesis telequinesis_;
};

}  // namespace zorvan
