#pragma once
#include <functional>

#include "battle/Battle.h"
#include "field/Field.h"
#include "powers/Power.h"

namespace zorvan {

class HealthBar;
class HealthLabel;

// Where a pointer event over the field goes: the topmost holder under the pointer that has
// handlers of its own, or the field itself. Every control that merely forwards its events (the
// labels, the slot icons, the enemy cursor, the cave, most power pictures) gives the same field
// point and the same calls as the window, so it answers AsField.
enum class HitTarget {
    Window,      // the window itself: MandarPos, then the keyboard focus rule
    AsField,     // a control that forwards: MandarPos on a move, Atacar on a press
    MoveOnly,    // forwards moves only (the enemy's bichitos, the cave's sensor)
    Lost,        // a picture without handlers: the event is lost (imgLocal, enemy rays, the
                 // part of a health bar beyond its mouse sensor)
    ExtraPower,  // imgPoderExtra: moves forward, a press picks the next extra power
    Music,       // chkMusica: moves and presses forward, a left click switches the music
    Sound,       // chkSound: the same, for the sound effects
    Portal1,     // the four portals: their own move handling
    Portal2,
    PortalRemote1,
    PortalRemote2,
};

// The pictures of the powers (rays, bichitos, golpes, flashes, ...), handed to a visitor from the
// bottom of the pile to the top. The powers give the view such a source; until then the view has
// the frame's own holders only.
using PowerPictures = std::function<void(const PictureVisitor&)>;

inline HitTarget targetOf(MouseRoute route) {
    switch (route) {
        case MouseRoute::AsField: return HitTarget::AsField;
        case MouseRoute::MoveOnly: return HitTarget::MoveOnly;
        case MouseRoute::Lost: return HitTarget::Lost;
    }
    return HitTarget::Lost;
}

// The field's pile of holders, from the bottom to the top, above the window's own colour and
// background picture: the one place that orders them. Describing a frame, painting it and finding
// the holder under the pointer (the last one hit lies on top) all walk it, so the z-order cannot
// differ between what is seen and what is clicked.
//   the top strip's icons, then every label (the message line is transparent, the others opaque;
//     "(F1)" covers the extra icon's lowest pixel);
//   the cave and its sensor, the four portals, the powers' pictures, the enemy cursor, imgLocal;
//   the health bars and their numbers (which take no mouse), and the two check boxes, which lie
//     above the field.
// A walker has picture(Picture, HitTarget), label(Label), bar(Control, HealthBar),
// number(Control, HealthLabel) and check(CheckBox, HitTarget).
template <class Walker>
void walkLayers(const Battle& battle, const PowerPictures& powers, Walker& w) {
    const Field& f = battle.field();
    w.picture(f.imgIzqDer, HitTarget::AsField);
    w.picture(f.imgPoderExtra, HitTarget::ExtraPower);
    w.picture(f.imgMedio, HitTarget::AsField);
    const Label* const labels[] = {&f.lblIzqDer, &f.lblMedio, &f.lblF1, &f.lblTime, &f.lblTitle,
                                   &f.lblChatBox2, &f.lblChatBox, &f.lblChat, &f.lblMusic, &f.lblSound};
    for (const Label* l : labels) w.label(*l);
    w.picture(f.imgCueva, HitTarget::AsField);
    w.picture(f.imgCuevaSensor, HitTarget::MoveOnly);
    w.picture(f.imgPortalRemote1, HitTarget::PortalRemote1);
    w.picture(f.imgPortalRemote2, HitTarget::PortalRemote2);
    w.picture(f.imgPortal1, HitTarget::Portal1);
    w.picture(f.imgPortal2, HitTarget::Portal2);
    if (powers) powers([&w](const Picture& pic, MouseRoute route) { w.picture(pic, targetOf(route)); });
    w.picture(f.Remote, HitTarget::AsField);
    w.picture(f.imgLocal, HitTarget::Lost);
    w.bar(f.barPlayer, battle.barPlayer());
    w.bar(f.barRemote, battle.barRemote());
    w.number(f.lblPlayer, battle.lblPlayer());
    w.number(f.lblRemote, battle.lblRemote());
    w.check(f.chkMusica, HitTarget::Music);
    w.check(f.chkSound, HitTarget::Sound);
}

}  // namespace zorvan
