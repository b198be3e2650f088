#include "game/FieldMouse.h"

#include "battle/HealthBar.h"

namespace zorvan {

bool isUnder(const Control& c, double x, double y) {
    return c.visible && x >= c.left && x < c.right() && y >= c.top && y < c.bottom();
}

namespace {

// Walks the pile from the bottom up; every holder under the point replaces the one found below
// it, so the last one kept is the topmost.
struct Hit {
    double x, y;
    HitTarget found = HitTarget::Window;

    void picture(const Picture& pic, HitTarget target) {
        if (isUnder(pic, x, y)) found = target;
    }
    void label(const Label& l) {
        if (isUnder(l, x, y)) found = HitTarget::AsField;
    }
    // A bar raises its events only over its mouse sensor, which is narrower than a wide bar.
    void bar(const Control& place, const HealthBar& b) {
        if (isUnder(place, x, y))
            found = b.sensorCatches(x - place.left, y - place.top) ? HitTarget::AsField : HitTarget::Lost;
    }
    // The health numbers over the bars take no mouse.
    void number(const Control&, const HealthLabel&) {}
    void check(const CheckBox& box, HitTarget target) {
        if (isUnder(box, x, y)) found = target;
    }
};

}  // namespace

HitTarget targetAt(const Battle& battle, const PowerPictures& powers, double x, double y) {
    Hit hit{x, y};
    walkLayers(battle, powers, hit);
    return hit.found;
}

}  // namespace zorvan
