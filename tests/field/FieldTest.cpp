/*
 * Checks the game's shared objects on their own. A freshly built Field starts with fixed captions,
 * sizes, tags and visibility. Its holders feed the shared Choca and TocaCursor hit tests directly.
 * resetPeerState returns the attack queue to two default records and the local position to
 * PosFuera, and the attack tables survive the reset. A TaggedTimer ticks on a manually advanced
 * Clock and keeps its tag.
 */
#include <gtest/gtest.h>

#include "field/Field.h"
#include "field/SharedState.h"
#include "field/TaggedTimer.h"
#include "shared/HitTest.h"

namespace zorvan {
namespace {

TEST(Field, LoadsWithTheDesignValues) {
    const Field f;
    EXPECT_EQ(f.Remote.left, PosFuera);
    EXPECT_EQ(f.Remote.top, PosFuera);
    EXPECT_EQ(f.Remote.width, 180);
    EXPECT_EQ(f.Remote.height, 285);
    EXPECT_FALSE(f.Remote.Tag);
    EXPECT_EQ(f.imgPoderExtra.Tag, ExtraPowerChoice::Invisibilidad);
    EXPECT_EQ(f.imgPoderExtra.picture, f.imgInvisibilidad.picture);
    EXPECT_EQ(f.lblChat.caption, ">> ");
    EXPECT_EQ(f.lblTime.caption, "[30]");
    EXPECT_FALSE(f.lblTime.Tag.has_value());
    EXPECT_FALSE(f.lblIzqDer.Tag.has_value());
    EXPECT_FALSE(f.lblTitle.Tag.has_value());
    EXPECT_EQ(f.lblIzqDer.caption, "Ataque 1");
    EXPECT_EQ(f.lblMedio.caption, "Ataque 2");
    EXPECT_TRUE(f.chkMusica.value);
    EXPECT_FALSE(f.frmGame.visible);
    EXPECT_FALSE(f.imgLocal.visible);
    EXPECT_FALSE(f.imgCueva.visible);
    EXPECT_EQ(f.frmGame.Picture, f.imgBack1.picture);
}

// The holders are field objects for the shared hit tests.
TEST(Field, HoldersWorkWithTheHitTests) {
    Field f;
    f.Remote.move(1000, 1000);
    Picture ray;
    // Remote is 180 wide, so both the ray's left edge and Remote's right edge sit at 1180. Shared
    // edges do not collide, but one pixel further left (1179) overlaps.
    ray.left = 1000 + 180;  // shares the right edge only
    ray.top = 1000;
    ray.width = 360;
    ray.height = 105;
    EXPECT_FALSE(Choca(f.Remote, ray));
    ray.left -= 1;
    EXPECT_TRUE(Choca(f.Remote, ray));
    // Hiding the holder stops the collision even though the rectangles still overlap by one pixel.
    f.Remote.visible = false;
    EXPECT_FALSE(Choca(f.Remote, ray));

    // The music check box's own-cursor touch test (the focus rule of the keyboard sink).
    EXPECT_TRUE(TocaCursor(f.chkMusica, f.chkMusica.left - 100, f.chkMusica.top - 100));
    // A point 100 up and left of the box still counts as touching, but one 180 to the left at the
    // same height does not.
    EXPECT_FALSE(TocaCursor(f.chkMusica, f.chkMusica.left - 180, f.chkMusica.top));
}

TEST(SharedState, QueueResetsToTwoBlankRecords) {
    SharedState s;
    ASSERT_EQ(s.ColaAtaques.size(), 2u);
    s.ColaAtaques.push_back({100, 200, 1, 4});
    EXPECT_EQ(s.lastQueuedNumber(), 2);
    s.PosLocalX = 10;
    s.Condiciones = {"200", "30", "1"};
    s.resetPeerState();
    EXPECT_EQ(s.ColaAtaques, std::vector<AtaqueEnCola>(2));
    EXPECT_EQ(s.PosLocalX, PosFuera);
    EXPECT_TRUE(s.Condiciones[0].isEmpty());
    EXPECT_EQ(s.TablaAtaque1[2].name, "Golpe loco");
    EXPECT_EQ(s.TablaAtaque2[2].damage, 30);
}

TEST(TaggedTimer, KeepsItsTagBesideTheTimer) {
    Clock clock;
    int ticks = 0;
    TaggedTimer<int> t(clock, 1000, 5, [&] { ++ticks; });
    t.setEnabled(true);
    clock.advance(64);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(t.Tag, 5);
}

}  // namespace
}  // namespace zorvan
