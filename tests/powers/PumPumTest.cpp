#include <gtest/gtest.h>

#include "powers/FakeContext.h"

namespace zorvan::testing {
namespace {

struct PumPumSoloBase : PowersOverFake {
    PumPumSoloBase() {
        f.lblIzqDer.Tag = pumpum::kGroup;
        f.Remote.move(11000, 8500);
    }
    const Instances<Ray>& own() const { return powers.pumPum().imgRayo(); }
    const Ray& only() const { return own().begin()->second; }
    void portal(Picture& p, double left, double top) {
        p.move(left, top);
        p.visible = true;
    }
};
struct PumPumSolo : PumPumSoloBase, ::testing::Test {};

// A ray passing through a portal keeps its direction and leaves beside the other portal: touching
// its left side going left, one ray length clear of its right side going right; it keeps its
// height when that lies within the other portal's span, otherwise it is shifted by the difference
// of the portals' tops.
TEST_F(PumPumSolo, PortalsPassTheRayToTheOtherPortal) {
    struct Case {
        const char* name;
        int button;
        double portal2Top;
        double exitLeft;
        double exitTop;
    };
    // Portal 1 at (3000, 3000), portal 2 at 8000; the ray fired at y 3100 from beside portal 1.
    const Case cases[] = {
        {"right, same height", 2, 3000, 8000 + 615 + 360, 3100},
        {"right, portal 2 lower", 2, 6000, 8000 + 615 + 360, 6100},
        {"right, spans overlap", 2, 3050, 8000 + 615 + 360, 3100},
        {"right, ray just above portal 2", 2, 3205, 8000 + 615 + 360, 3305},
        {"left, same height", 1, 3000, 8000 - 360, 3100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PumPumSoloBase h;
        h.portal(h.f.imgPortal1, 3000, 3000);
        h.portal(h.f.imgPortal2, 8000, c.portal2Top);
        // Fired just outside portal 1, it enters it on its first tick.
        const float x = c.button == 2 ? 3000 - 360 - 10 : 3000 + 615 + 335 + 10;
        h.frame.Atacar(c.button, x, 3100);
        ASSERT_EQ(h.own().size(), 1u);
        h.clock.advance(1);
        EXPECT_EQ(h.only().img.left, c.exitLeft);
        EXPECT_EQ(h.only().img.top, c.exitTop);
    }
}

// With only portal 1 placed a ray flies through it.
TEST_F(PumPumSolo, LonePortalLetsTheRayThrough) {
    portal(f.imgPortalRemote1, 3000, 3000);
    frame.Atacar(2, 2500, 3100);
    clock.advance(3);
    EXPECT_EQ(only().img.left, 2500 + 150);
}

// A left ray leaves once wholly left of the field, a right ray once past the window's outer width;
// each own ray that goes lowers the count once, and a new one can be fired.
TEST_F(PumPumSolo, RaysLeaveTheFieldAndFreeTheirPlace) {
    // Right rays from 6000, left rays from 9000.
    for (int i = 0; i < 16; ++i) frame.Atacar(i % 2 ? 1 : 2, i % 2 ? 9000 : 6000, 200 + 300 * i);
    EXPECT_EQ(own().size(), 15u);
    EXPECT_EQ(ctx.counters().RayosVivos, 15);
    EXPECT_EQ(ctx.sentWithCode(net::Code::Attack).size(), 15);
    // The right rays reach 12000 on tick 120 and are past it on 121.
    clock.advance(120);
    EXPECT_EQ(own().size(), 15u);
    clock.advance(1);
    EXPECT_EQ(own().size(), 7u);
    EXPECT_EQ(ctx.counters().RayosVivos, 7);
    frame.Atacar(1, 9000, 100);
    EXPECT_EQ(ctx.counters().RayosVivos, 8);
    clock.advance(200);
    EXPECT_EQ(ctx.counters().RayosVivos, 0);
    EXPECT_EQ(ctx.counters().IndiceRayo, 16);
}

// Unloading the window takes every ray away; their pending ticks find nothing.
TEST_F(PumPumSolo, UnloadTakesEveryObjectAway) {
    frame.Atacar(1, 6000, 1000);
    f.Remote.move(6000, 6000);
    frame.RecibirAtaque({400, 400, 0, 2, {}, 0});
    frame.risingFlash(5000, 5000);
    powers.Descargar();
    int seen = 0;
    powers.visitPictures([&](const Picture& p, MouseRoute) { seen += p.visible; });
    EXPECT_EQ(seen, 0);
    clock.advance(300);
    EXPECT_TRUE(ctx.damages.empty());
}

// The rising flash: a quarter of its width left of the point and wholly above it, 100 twips up per
// tick, hidden once above the field.
TEST_F(PumPumSolo, RisingFlash) {
    frame.risingFlash(2000, 1000);
    const Picture& r = frame.imgRayito();
    EXPECT_TRUE(r.visible);
    EXPECT_EQ(r.left, 2000 - 105);
    EXPECT_EQ(r.top, 1000 - 660);
    clock.advance(10);
    EXPECT_EQ(r.top, -660);  // its bottom on the field's top edge
    EXPECT_TRUE(r.visible);
    clock.advance(1);
    EXPECT_FALSE(r.visible);
    EXPECT_FALSE(frame.tmrRayito().enabled());
}

// The pictures the view paints, bottom first, with what the pointer does over each.
TEST_F(PumPumSolo, PicturesInTheirOrderWithTheirMouseRoutes) {
    f.Remote.move(9000, 8000);
    frame.RecibirAtaque({100, 100, 0, 1, {}, 0});
    frame.Atacar(2, 1000, 1000);
    f.lblIzqDer.Tag = golpeloco::kGroup;
    frame.Atacar(1, 5000, 5000);
    f.lblIzqDer.Tag = bichito::kGroup;
    frame.Atacar(1, 2000, 6000);
    frame.risingFlash(100, 100);
    QStringList orden;
    std::vector<MouseRoute> routes;
    powers.visitPictures([&](const Picture& p, MouseRoute r) {
        orden << p.picture;
        routes.push_back(r);
    });
    const auto file = [](const pictures::PictureEntry& s) { return QString::fromLatin1(s.file); };
    EXPECT_EQ(orden, (QStringList{file(pictures::kGolpeLocoFrames[0]), file(pictures::kBichitoFrames[2]),
                                  file(pictures::kRayo), file(pictures::kRayoRemote), file(pictures::kRayito)}));
    EXPECT_EQ(routes, (std::vector<MouseRoute>{MouseRoute::AsField, MouseRoute::AsField, MouseRoute::AsField,
                                                MouseRoute::Lost, MouseRoute::AsField}));
}

}  // namespace
}  // namespace zorvan::testing
