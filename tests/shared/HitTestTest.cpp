/*
 * These tests cover Choca, which reports whether two visible rectangles given by left, top, width
 * and height overlap strictly, so shared edges or corners do not count. They also cover
 * TocaCursor, which tests a 180 by 285 box starting at the cursor position against a rectangle.
 * Both accept any type the FieldObject concept allows, whether it exposes fields or accessor
 * functions, and of any numeric type.
 */
#include "shared/HitTest.h"

#include <gtest/gtest.h>

using namespace zorvan;

namespace {

// A picture holder that exposes accessor functions instead of fields, as some models do.
class Picture {
public:
    // Mirrors Box's members through accessor functions, to check that Choca reads either form.
    Picture(int l, int t, int w, int h, bool v) : l_(l), t_(t), w_(w), h_(h), v_(v) {}
    int left() const { return l_; }
    int top() const { return t_; }
    int width() const { return w_; }
    int height() const { return h_; }
    bool visible() const { return v_; }

private:
    int l_, t_, w_, h_;
    bool v_;
};

// Fields of another numeric type.
struct FloatHolder {
    float left, top, width, height;
    bool visible;
};

}  // namespace

TEST(Choca, OverlapIsStrictAndNeedsBothVisible) {
    // Spans x from 1000 to 1500 and y from 1000 to 1300. The edge cases below start or end exactly
    // on these bounds.
    const Box a{1000, 1000, 500, 300, true};
    struct Case { const char* name; Box b; bool hit; };
    const Case cases[] = {
        {"overlapping", {1400, 1200, 500, 300, true}, true},
        {"inside", {1100, 1100, 10, 10, true}, true},
        {"around", {0, 0, 5000, 5000, true}, true},
        {"shares the right edge", {1500, 1000, 500, 300, true}, false},
        {"shares the left edge", {500, 1000, 500, 300, true}, false},
        {"shares the bottom edge", {1000, 1300, 500, 300, true}, false},
        {"shares the top edge", {1000, 700, 500, 300, true}, false},
        {"shares a corner", {1500, 1300, 10, 10, true}, false},
        {"one twip in", {1499, 1299, 10, 10, true}, true},
        {"apart", {3000, 3000, 10, 10, true}, false},
        {"overlapping but hidden", {1400, 1200, 500, 300, false}, false},
        {"zero size inside", {1200, 1100, 0, 0, true}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Choca(a, c.b), c.hit) << c.name;
        // Overlap must not depend on argument order.
        EXPECT_EQ(Choca(c.b, a), c.hit) << c.name << " (swapped)";
    }
    Box hidden = a;
    hidden.visible = false;
    EXPECT_FALSE(Choca(hidden, Box{1100, 1100, 10, 10, true}));
}

TEST(Choca, AcceptsAccessorsAndFieldsOfAnyNumberType) {
    const Picture pic(0, 0, 100, 100, true);
    // It starts half a unit inside pic's right and bottom edges, so a fractional overlap of 0.5
    // still counts.
    const FloatHolder near{99.5f, 99.5f, 10, 10, true};
    // It starts exactly at pic's right edge, so it only touches and does not hit.
    const FloatHolder edge{100, 0, 10, 10, true};
    EXPECT_TRUE(Choca(pic, near));
    EXPECT_FALSE(Choca(pic, edge));
    EXPECT_FALSE(Choca(Picture(0, 0, 100, 100, false), near));
    // Checked at compile time: accessor classes, float fields and Box all satisfy the concept.
    static_assert(FieldObject<Picture> && FieldObject<FloatHolder> && FieldObject<Box>);
    static_assert(!FieldObject<int>);
}

TEST(TocaCursor, TestsTheCursorBoxOf180By285Twips) {
    // Covers x from 2000 to 2200 and y from 3000 to 3100. The cursor box runs from (x, y) to (x +
    // 180, y + 285).
    const Box check{2000, 3000, 200, 100, true};
    struct Case { const char* name; float x, y; bool hit; };
    const Case cases[] = {
        {"cursor on it", 2100, 3050, true},
        {"cursor box touches the left edge", 1820, 3000, false},  // 1820 + 180 = 2000
        {"one twip further", 1821, 3000, true},
        {"cursor box touches the top edge", 2000, 2715, false},   // 2715 + 285 = 3000
        {"one twip lower", 2000, 2716, true},
        {"at the right edge", 2200, 3000, false},
        {"at the bottom edge", 2000, 3100, false},
        {"off the field", -555, -555, false},
    };
    for (const Case& c : cases) EXPECT_EQ(TocaCursor(check, c.x, c.y), c.hit) << c.name;

    Box hidden = check;
    hidden.visible = false;
    EXPECT_FALSE(TocaCursor(hidden, 2100, 3050));
    // TocaCursor accepts an accessor type too, and gives the same result as for an equal Box.
    EXPECT_TRUE(TocaCursor(Picture(2000, 3000, 200, 100, true), 2100, 3050));
}
