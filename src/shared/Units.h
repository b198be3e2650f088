#pragma once

namespace zorvan {

// The screen's twips per pixel, per axis (15 and 15 on a usual desktop). Positions inside the
// windows are twips; the wire and the screen-size check speak pixels.
struct TwipsPerPixel {
    float horizontal = 15.0f;
    float vertical = 15.0f;

    float of(bool verticalAxis) const { return verticalAxis ? vertical : horizontal; }
};

// value / twips per pixel of the axis (vertical when the flag is true), in single precision.
// A conversion that cannot be made (a factor of zero, a result out of range) gives 0.
float TwipsAPixeles(double value, bool vertical, TwipsPerPixel factor);
// value * twips per pixel of the axis, in single precision; 0 when it cannot be made.
float PixelesATwips(double value, bool vertical, TwipsPerPixel factor);

}  // namespace zorvan
