/*
 * Checks Aleatorio's draws from a seeded Random and the fractions Random gives. The bounds come
 * out half as often as each integer between them, and every result stays inside the bounds
 * whichever order they are passed in. Equal seeds replay equal draws while another seed departs
 * from them, and fraction() stays in [0, 1) with a mean near one half.
 */
#include "shared/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace zorvan;

TEST(Aleatorio, BoundsComeOutHalfAsOftenAsTheNumbersBetween) {
    Random random(20240611);
    constexpr int kDraws = 200000;
    std::map<int, int> seen;
    // With upper 2 and lower 0 only 0, 1 and 2 may appear, so the map must end with exactly three
    // keys.
    for (int i = 0; i < kDraws; ++i) ++seen[Aleatorio(random, 2, 0)];
    ASSERT_EQ(seen.size(), 3u);
    // 1/4, 1/2, 1/4: a standard deviation is about 0.001 here.
    EXPECT_NEAR(seen[0] / double(kDraws), 0.25, 0.01);
    EXPECT_NEAR(seen[1] / double(kDraws), 0.50, 0.01);
    EXPECT_NEAR(seen[2] / double(kDraws), 0.25, 0.01);
}

TEST(Aleatorio, StaysWithinTheBoundsInEitherOrder) {
    Random random(7);
    struct Case { int upper, lower; };
    // The cases cover equal bounds, bounds given high-then-low and low-then-high, and a range of
    // width one; for {5, 5} lo and hi are the same value, so one draw sees both.
    for (const Case c : {Case{5, 5}, {-45, 45}, {45, -45}, {7000, 3000}, {0, -1}}) {
        const int lo = std::min(c.upper, c.lower), hi = std::max(c.upper, c.lower);
        bool sawLo = false, sawHi = false;
        for (int i = 0; i < 20000; ++i) {
            const int v = Aleatorio(random, c.upper, c.lower);
            ASSERT_GE(v, lo) << c.upper << "," << c.lower;
            ASSERT_LE(v, hi) << c.upper << "," << c.lower;
            sawLo |= v == lo;
            sawHi |= v == hi;
        }
        // Both ends must turn up within the 20000 draws, which shows the bounds themselves are
        // reachable and not only the values between them.
        EXPECT_TRUE(sawLo && sawHi) << c.upper << "," << c.lower;
    }
}

TEST(Random, AFixedSeedReplaysTheSameDraws) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = Aleatorio(a, 32767, -32768);
        EXPECT_EQ(x, Aleatorio(b, 32767, -32768));
        // Seed 43 only has to differ at some draw of the 100, not at every one.
        differs |= x != Aleatorio(c, 32767, -32768);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, FractionsStayInTheHalfOpenUnitInterval) {
    Random random(3);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const double r = random.fraction();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        sum += r;
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}
