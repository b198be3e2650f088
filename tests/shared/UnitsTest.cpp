/*
 * Checks TwipsAPixeles and PixelesATwips, which divide or multiply by the factor of the chosen
 * axis. A zero factor, or a result that cannot be a finite float, gives 0.
 */
#include "shared/Units.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zorvan;

TEST(Units, ConvertsWithTheFactorOfEachAxis) {
    const TwipsPerPixel usual;
    const TwipsPerPixel odd{12.0f, 20.0f};
    struct Case { double value; bool vertical; TwipsPerPixel f; float pixels; float twips; };
    // The default factor is 15 on both axes: 12000 / 15 = 800 pixels and 12000 * 15 = 180000
    // twips. With {12, 20} the second number is the vertical one: 120 / 20 = 6 and 120 * 20 =
    // 2400.
    const Case cases[] = {
        {12000, false, usual, 800, 180000},
        {9000, true, usual, 600, 135000},
        {-555, false, usual, -37, -8325},
        {7, false, usual, 7.0f / 15.0f, 105},
        {120, false, odd, 10, 1440},
        {120, true, odd, 6, 2400},
        {0, true, odd, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(TwipsAPixeles(c.value, c.vertical, c.f), c.pixels) << c.value << " " << c.vertical;
        EXPECT_FLOAT_EQ(PixelesATwips(c.value, c.vertical, c.f), c.twips) << c.value << " " << c.vertical;
    }
}

TEST(Units, ConversionsThatCannotBeMadeGiveZero) {
    EXPECT_EQ(TwipsAPixeles(300, false, TwipsPerPixel{0.0f, 15.0f}), 0.0f);
    EXPECT_EQ(TwipsAPixeles(300, true, TwipsPerPixel{15.0f, 0.0f}), 0.0f);
    EXPECT_EQ(PixelesATwips(1e300, false, TwipsPerPixel{}), 0.0f);
    EXPECT_EQ(PixelesATwips(std::numeric_limits<double>::quiet_NaN(), false, TwipsPerPixel{}), 0.0f);
    EXPECT_EQ(PixelesATwips(3e38, false, TwipsPerPixel{}), 0.0f);  // fits a float, the product does not
}
