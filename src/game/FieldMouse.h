#pragma once
#include "game/FieldLayers.h"

namespace zorvan {

class Battle;

// The holder under a field point in twips: the topmost of the field's pile (FieldLayers.h) that
// lies under it, or the window.
HitTarget targetAt(const Battle& battle, const PowerPictures& powers, double x, double y);

// Whether a point (twips) lies on a visible holder: left and top edges inside, right and bottom
// edges outside.
bool isUnder(const Control& c, double x, double y);

}  // namespace zorvan
