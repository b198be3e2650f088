#include "battle/HealthBar.h"
#include "battle/HealthLabel.h"

#include <gtest/gtest.h>

#include <vector>

using zorvan::Clock;
using zorvan::HealthBar;
using zorvan::HealthLabel;

namespace {

// A bar on its own clock; `run` steps the clock until the animation ends and returns the value
// shown after each quantum.
struct BarFixture {
    Clock clock;
    HealthBar bar;

    explicit BarFixture(HealthBar::Variant variant = HealthBar::Variant::Green, double width = 4807.5)
        : bar(clock, variant, width) {}

    // A still bar at `value` of `max`.
    void settle(int max, int value) {
        bar.setMax(max);
        bar.setValue(value);
        run();
    }

    std::vector<int> run(int limit = 1000) {
        std::vector<int> shown;
        while (bar.animating() && limit-- > 0) {
            clock.advance(1);
            shown.push_back(bar.value());
        }
        return shown;
    }
};

}  // namespace

TEST(HealthBar, AnimatesLargeChangesAndShowsSmallOnesAtOnce) {
    struct Case {
        int max, from, to;
        std::vector<int> shown;  // the value after each quantum; empty when shown at once
    };
    const std::vector<Case> cases = {
        // 94.5 % rounds to 94: steps of 9 (189 / 20 = 9.45), dipping below the target for a tick.
        {200, 200, 189, {191, 182, 189}},
        // 99.67 % and 100 % are both 100 once rounded.
        {300, 300, 299, {}},
        {100, 100, 100, {}},
        // Up by steps of 5 (a twentieth of the target): 20 steps, then the final tick.
        {100, 0, 100, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 100}},
        // 30 / 20 = 1.5 rounds away from zero: steps of 2.
        {100, 0, 30, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 30}},
        // A step that overshoots is corrected by the final tick.
        {100, 0, 31, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 31}},
        // Below 20 the step is 1.
        {100, 10, 5, {9, 8, 7, 6, 5, 5}},
    };
    for (const Case& c : cases) {
        BarFixture f;
        f.settle(c.max, c.from);
        ASSERT_EQ(f.bar.value(), c.from);
        f.bar.setValue(c.to);
        EXPECT_EQ(f.bar.targetValue(), c.to);
        const auto shown = f.run();
        EXPECT_EQ(shown, c.shown) << c.max << ": " << c.from << " -> " << c.to;
        EXPECT_EQ(f.bar.value(), c.to);
        EXPECT_FALSE(f.bar.animating());
    }

    // Falling from 100 to 0 takes 100 steps of 1 and the final tick.
    BarFixture f;
    f.settle(100, 100);
    f.bar.setValue(0);
    EXPECT_EQ(f.run().size(), 101u);
    EXPECT_EQ(f.bar.value(), 0);
}

TEST(HealthBar, AnimationStepsOnTheClockFromTheNextQuantum) {
    BarFixture f;
    f.settle(200, 200);
    f.bar.setValue(189);
    EXPECT_EQ(f.bar.value(), 200);  // the getter lags behind
    EXPECT_TRUE(f.bar.animating());
    f.clock.advance(1);
    EXPECT_EQ(f.bar.value(), 191);
}

TEST(HealthBar, PropertiesAreKeptInRange) {
    struct Case { int setMax, setMin; int max, min; };
    // Max first, then Min, on a bar at Max 100, Min 0.
    const Case cases[] = {
        {0, 0, 1, 0},        // Max 0 stores 1
        {-7, 0, 1, 0},
        {100, 100, 100, 99},  // Min at Max stores Max - 1
        {100, 150, 100, 99},  // Min above Max too
        {1, 5, 1, 0},         // Max - 1 is 0
        {100, -5, 100, 0},    // a negative Min becomes 0
        {200, 50, 200, 50},
    };
    for (const Case& c : cases) {
        BarFixture f;
        f.bar.setMax(c.setMax);
        f.bar.setMin(c.setMin);
        EXPECT_EQ(f.bar.max(), c.max) << c.setMax << ", " << c.setMin;
        EXPECT_EQ(f.bar.min(), c.min) << c.setMax << ", " << c.setMin;
    }

    BarFixture f;
    f.bar.setMin(40);
    f.bar.setMax(30);  // at or below Min: Min + 1
    EXPECT_EQ(f.bar.max(), 41);
}

TEST(HealthBar, ValuesOutsideMinAndMaxAreClamped) {
    struct Case { int min, max, start, set, stored; };
    for (const Case c : {Case{0, 100, 100, -5, 0}, {0, 100, 50, 500, 100}, {20, 100, 50, 5, 20}, {0, 300, 0, 301, 300}}) {
        BarFixture f;
        f.bar.setMax(c.max);
        f.bar.setMin(c.min);
        f.bar.setValue(c.start);
        f.run();
        f.bar.setValue(c.set);
        EXPECT_EQ(f.bar.targetValue(), c.stored);
        f.run();
        EXPECT_EQ(f.bar.value(), c.stored) << c.set;
    }
}

TEST(HealthBar, LoweringMaxOrRaisingMinBringsTheValueAlong) {
    BarFixture f;
    f.settle(300, 300);
    f.bar.setMax(100);  // Value 300 comes down to 100, animated
    EXPECT_EQ(f.bar.targetValue(), 100);
    EXPECT_TRUE(f.bar.animating());
    f.run();
    EXPECT_EQ(f.bar.value(), 100);

    f.bar.setMin(60);
    f.bar.setValue(0);  // clamped to Min
    f.run();
    EXPECT_EQ(f.bar.value(), 60);
}

TEST(HealthBar, FillWidthAndCaps) {
    using L = HealthBar::LeftCap;
    using R = HealthBar::RightCap;
    struct Case { int max, value; double width; double fill; L left; R right; };
    const Case cases[] = {
        {100, 0, 4807.5, 15, L::LeftOff, R::RightOff},       // an empty bar shows a 15-twip fill
        {100, 100, 4807.5, 4807.5, L::LeftOn, R::RedProgRight},
        {100, 50, 4807.5, 2404, L::LeftOn, R::RightOff},      // 2403.75 rounded
        {200, 1, 4800, 24, L::LeftOn, R::RightOff},
        {300, 299, 3000, 2990, L::LeftOn, R::RightOff},
        {100, 25, 3630, 908, L::LeftOn, R::RightOff},         // 907.5: halves to even
    };
    for (const Case& c : cases) {
        BarFixture f(HealthBar::Variant::Green, c.width);
        f.settle(c.max, c.value);
        EXPECT_DOUBLE_EQ(f.bar.fillWidth(), c.fill) << c.value << " of " << c.max;
        EXPECT_EQ(f.bar.leftCap(), c.left) << c.value << " of " << c.max;
        EXPECT_EQ(f.bar.rightCap(), c.right) << c.value << " of " << c.max;
    }

    BarFixture f(HealthBar::Variant::Green, 1000);
    f.settle(100, 50);
    f.bar.setWidth(2000);  // a resize repaints the fill
    EXPECT_DOUBLE_EQ(f.bar.fillWidth(), 1000);
    EXPECT_DOUBLE_EQ(f.bar.rightCapLeft(), 1970);
}

TEST(HealthBar, TheRedVariantTurnsItsCapsRedAtEachAnimatedChange) {
    using L = HealthBar::LeftCap;
    using R = HealthBar::RightCap;
    BarFixture red(HealthBar::Variant::Red);
    BarFixture green(HealthBar::Variant::Green);
    EXPECT_FALSE(red.bar.redMode());
    for (BarFixture* f : {&red, &green}) {
        f->bar.setValue(100);  // animated: from the empty bar of a loaded window
        f->run();
        f->bar.setValue(50);
    }
    EXPECT_TRUE(red.bar.redMode());
    EXPECT_EQ(red.bar.leftCap(), L::RedProgLeft);
    EXPECT_EQ(red.bar.rightCap(), R::RedProgRight);  // until the next step repaints it
    red.clock.advance(1);
    EXPECT_EQ(red.bar.rightCap(), R::RightOff);
    EXPECT_EQ(red.bar.leftCap(), L::RedProgLeft);

    EXPECT_FALSE(green.bar.redMode());
    EXPECT_EQ(green.bar.leftCap(), L::LeftOn);
}

TEST(HealthBar, ANewValueDuringAnAnimationReplacesItsTarget) {
    BarFixture f;
    f.settle(100, 100);
    f.bar.setValue(0);
    f.clock.advance(10);  // 90
    ASSERT_EQ(f.bar.value(), 90);

    f.bar.setValue(100);  // the other way: the timers swap
    f.clock.advance(1);
    EXPECT_EQ(f.bar.value(), 95);
    f.run();
    EXPECT_EQ(f.bar.value(), 100);

    // A value too close to the one shown to animate ends the running animation there, instead of
    // letting it carry the bar on to the old target.
    f.bar.setValue(0);
    f.clock.advance(40);  // 60
    ASSERT_EQ(f.bar.value(), 60);
    f.bar.setValue(60);
    EXPECT_FALSE(f.bar.animating());
    f.clock.advance(100);
    EXPECT_EQ(f.bar.value(), 60);
}

TEST(HealthBar, LoadReadsTheSavedPropertiesThroughTheSetters) {
    BarFixture f;
    f.bar.load(100, 0, 0);  // the battle window's bars: empty, still
    EXPECT_EQ(f.bar.value(), 0);
    EXPECT_FALSE(f.bar.animating());

    f.bar.load(100, 0, 50);  // a bar saved at 50 fills up when loaded
    EXPECT_TRUE(f.bar.animating());
    f.run();
    EXPECT_EQ(f.bar.value(), 50);

    f.bar.load(0, 0, 5);
    EXPECT_EQ(f.bar.max(), 1);
    EXPECT_EQ(f.bar.targetValue(), 1);
}

TEST(HealthBar, TwoBarsOnOneClockAnimateIndependently) {
    Clock clock;
    HealthBar a(clock, HealthBar::Variant::Green, 1000);
    HealthBar b(clock, HealthBar::Variant::Red, 1000);
    a.setValue(100);
    b.setValue(40);
    clock.advance(3);
    EXPECT_EQ(a.value(), 15);
    EXPECT_EQ(b.value(), 6);
}

TEST(HealthBar, MouseSensorStopsAt3615Twips) {
    struct Case { double x, y; bool caught; };
    BarFixture f(HealthBar::Variant::Green, 4807.5);
    for (const Case c : {Case{0, 0, true}, {3614, 100, true}, {3615, 100, false}, {4000, 100, false},
                         {100, 224, true}, {100, 225, false}, {-1, 10, false}}) {
        EXPECT_EQ(f.bar.sensorCatches(c.x, c.y), c.caught) << c.x << ", " << c.y;
    }
    BarFixture narrow(HealthBar::Variant::Green, 2000);
    EXPECT_FALSE(narrow.bar.sensorCatches(2500, 10));
}

TEST(HealthLabel, CaptionIsASixteenBitNumberAndEveryChangeIsReported) {
    HealthLabel lbl;
    EXPECT_EQ(lbl.caption(), 100);
    int changes = 0;
    lbl.setOnChange([&] { ++changes; });

    lbl.setCaption(-3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lbl.caption(), -3);
    EXPECT_EQ(lbl.text(), QStringLiteral("-3"));

    lbl.setCaption(-3);  // the same text: no change
    EXPECT_EQ(changes, 1);

    for (const int outside : {32768, -32769, 100000}) {
        lbl.setCaption(outside);
        EXPECT_EQ(lbl.caption(), -3) << outside;
    }
    lbl.setCaption(32767);
    EXPECT_EQ(lbl.caption(), 32767);
    lbl.setCaption(-32768);
    EXPECT_EQ(lbl.caption(), -32768);
}

TEST(HealthLabel, AHandlerMaySetTheCaptionAgain) {
    // The own health label never stays below 0: its handler puts 0 back.
    HealthLabel lbl;
    std::vector<int> seen;
    lbl.setOnChange([&] {
        seen.push_back(lbl.caption());
        if (lbl.caption() < 0) lbl.setCaption(0);
    });
    lbl.setCaption(-4);
    EXPECT_EQ(lbl.caption(), 0);
    EXPECT_EQ(seen, (std::vector<int>{-4, 0}));
}
