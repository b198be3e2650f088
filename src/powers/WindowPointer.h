#pragma once

namespace zorvan {

class PowerContext;

// Moves the real mouse pointer to a point measured from the battle window's outer corner (its
// border and caption included), twips, as telekinesis and the portals aim it: the caption's
// height is part of where the pointer lands.
void movePointerFromCorner(PowerContext& ctx, double xTwips, double yTwips);

}  // namespace zorvan
