#pragma once

namespace zorvan {

// Hit tests of the battle field, in twips.
//
// A field object is anything with left, top, width, height (numbers, twips) and visible (bool),
// each either a public data member (`obj.left`) or a const member function (`obj.left()`); the two
// may be mixed. Box below is the plain form.
struct Box {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;
};

// The own cursor's box: its top-left corner is the pointer's hot spot, its size the cursor picture's.
inline constexpr double kCursorWidth = 180;
inline constexpr double kCursorHeight = 285;

namespace hit {

#define ZORVAN_HIT_MEMBER(name)                                        \
    template <class T>                                                 \
        requires requires(const T& o) { o.name(); } ||                 \
                 requires(const T& o) { o.name; }                      \
    constexpr auto name(const T& o) {                                  \
        if constexpr (requires { o.name(); }) return o.name();         \
        else return o.name;                                            \
    }
ZORVAN_HIT_MEMBER(left)
ZORVAN_HIT_MEMBER(top)
ZORVAN_HIT_MEMBER(width)
ZORVAN_HIT_MEMBER(height)
ZORVAN_HIT_MEMBER(visible)
#undef ZORVAN_HIT_MEMBER

// Strict overlap of two rectangles: sharing an edge is not touching.
constexpr bool overlap(double aLeft, double aTop, double aWidth, double aHeight,
                       double bLeft, double bTop, double bWidth, double bHeight) {
    return aLeft < bLeft + bWidth && aLeft + aWidth > bLeft && aTop < bTop + bHeight && aTop + aHeight > bTop;
}

}  // namespace hit

template <class T>
concept FieldObject = requires(const T& o) {
    { static_cast<double>(hit::left(o)) };
    { static_cast<double>(hit::top(o)) };
    { static_cast<double>(hit::width(o)) };
    { static_cast<double>(hit::height(o)) };
    { static_cast<bool>(hit::visible(o)) };
};

// Both visible and overlapping.
template <FieldObject A, FieldObject B>
constexpr bool Choca(const A& a, const B& b) {
    if (!hit::visible(a) || !hit::visible(b)) return false;
    return hit::overlap(hit::left(a), hit::top(a), hit::width(a), hit::height(a),
                        hit::left(b), hit::top(b), hit::width(b), hit::height(b));
}

// Visible and overlapping the own cursor's box at its last position (PosLocalX, PosLocalY).
template <FieldObject A>
constexpr bool TocaCursor(const A& a, double PosLocalX, double PosLocalY) {
    if (!hit::visible(a)) return false;
    return hit::overlap(hit::left(a), hit::top(a), hit::width(a), hit::height(a),
                        PosLocalX, PosLocalY, kCursorWidth, kCursorHeight);
}

}  // namespace zorvan
