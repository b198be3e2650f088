#pragma once
#include "game/FieldPainter.h"

namespace zorvan {

class Battle;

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
    Portal1,         // the four portals: their own move handling
    Portal2,
    PortalRemote1,
    PortalRemote2,
};

// The holder under a field point in twips, searched from the top of the pile down (the order
// in which FieldPainter paints, reversed).
HitTarget targetAt(const Battle& battle, const PowerPictures& powers, double x, double y);

// Whether a point (twips) lies on a visible holder: left and top edges inside, right and bottom
// edges outside.
bool isUnder(const Control& c, double x, double y);

}  // namespace zorvan
