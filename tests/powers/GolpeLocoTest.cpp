#include <gtest/gtest.h>

#include "powers/FakeContext.h"

namespace zorvan::testing {
namespace {

struct GolpeSoloBase : PowersOverFake {
    GolpeSoloBase() { f.lblIzqDer.Tag = golpeloco::kGroup; }
    const Instances<Golpe>& golpes() const { return powers.golpeLoco().imgGolpeLoco(); }
};
struct GolpeSolo : GolpeSoloBase, ::testing::Test {};

// The golpe of a click at (X, Y) covers X - 725 to X + 775 and Y - 575 to Y + 625; the victim is
// hit on acceptance only when its cursor box (180 x 285 from the hot spot) overlaps it strictly.
TEST_F(GolpeSolo, HitsOnlyOnStrictOverlap) {
    constexpr double X = 6000, Y = 4500;
    struct Case {
        const char* name;
        double cursorX;
        double cursorY;
        bool golpea;
    };
    const Case cases[] = {
        {"centre", X, Y, true},
        {"box touches the left edge", X - 725 - 180, Y, false},
        {"box 1 twip over the left edge", X - 725 - 179, Y, true},
        {"on the right edge", X + 775, Y, false},
        {"1 twip inside the right edge", X + 774, Y, true},
        {"box touches the top edge", X, Y - 575 - 285, false},
        {"box 1 twip over the top edge", X, Y - 575 - 284, true},
        {"on the bottom edge", X, Y + 625, false},
        {"1 twip inside the bottom edge", X, Y + 624, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GolpeSoloBase h;
        h.s.PosLocalX = static_cast<float>(c.cursorX);
        h.s.PosLocalY = static_cast<float>(c.cursorY);
        h.f.Remote.move(X, Y);
        h.frame.RecibirAtaque({X / 15, Y / 15, 2, 1, {}, 0});
        ASSERT_EQ(h.golpes().size(), 1u);
        const Picture& g = h.golpes().begin()->second.img;
        EXPECT_EQ(g.left, X - 725);
        EXPECT_EQ(g.right(), X + 775);
        EXPECT_EQ(g.top, Y - 575);
        EXPECT_EQ(g.bottom(), Y + 625);
        EXPECT_EQ(h.ctx.damages, c.golpea ? std::vector<int>{13} : std::vector<int>{});
        EXPECT_EQ(h.ctx.sentWithCode(net::Code::AttackAck).size(), 1);
    }
}

// A click under the own animating golpe sends nothing; off it, a new golpe goes at once. Golpes
// animating together are numbered 1, 2, 3 and all go together when the last one finishes; then
// numbering starts again at 1.
TEST_F(GolpeSolo, BlockedUnderTheOwnGolpeAndDestroyedTogether) {
    frame.Atacar(1, 3000, 3000);
    EXPECT_EQ(ctx.sentWithCode(net::Code::Attack).size(), 1);
    frame.Atacar(1, 3100, 3100);  // the cursor is under the golpe
    EXPECT_EQ(ctx.sentWithCode(net::Code::Attack).size(), 1);
    clock.advance(5);
    s.PosLocalX = 8000;  // the pointer moved off it
    frame.Atacar(2, 8000, 3000);
    clock.advance(5);
    f.Remote.move(3000, 7000);
    frame.RecibirAtaque({200, 466, 2, 1, {}, 0});  // the enemy's golpe, in the same numbering
    EXPECT_EQ(ctx.sentWithCode(net::Code::Attack).size(), 2);
    ASSERT_EQ(golpes().size(), 3u);
    EXPECT_EQ(golpes().highest(), 3);

    // The first is hidden on its 17th tick, its picture kept while the others animate.
    clock.advance(7);
    EXPECT_EQ(golpes().size(), 3u);
    EXPECT_FALSE(golpes().find(1)->img.visible);
    EXPECT_TRUE(golpes().find(2)->img.visible);
    EXPECT_EQ(golpes().find(2)->img.picture, QString::fromLatin1(pictures::kGolpeLocoFrames[12].file));
    clock.advance(5);
    EXPECT_EQ(golpes().size(), 3u);
    EXPECT_FALSE(golpes().find(2)->img.visible);
    clock.advance(4);
    EXPECT_EQ(golpes().size(), 3u);
    clock.advance(1);  // the last one's 17th tick
    EXPECT_TRUE(golpes().empty());

    frame.Atacar(1, 3000, 3000);
    EXPECT_EQ(golpes().highest(), 1);
}

// A finished golpe is hidden and never blocks.
TEST_F(GolpeSolo, FinishedGolpeDoesNotBlock) {
    frame.Atacar(1, 3000, 3000);
    clock.advance(16);
    frame.Atacar(1, 3000, 3000);
    EXPECT_EQ(ctx.sentWithCode(net::Code::Attack).size(), 1);
    clock.advance(1);
    frame.Atacar(1, 3000, 3000);
    EXPECT_EQ(ctx.sentWithCode(net::Code::Attack).size(), 2);
}

}  // namespace
}  // namespace zorvan::testing
