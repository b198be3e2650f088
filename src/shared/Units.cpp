/*
 * Converts between twips and pixels in single precision. The input is narrowed to float before the
 * arithmetic and the result after it. single turns any non-finite or out-of-range value into 0;
 * for example, 300 twips at 15 gives 20 pixels.
 */
#include "shared/Units.h"

#include <cmath>
#include <limits>

namespace zorvan {
namespace {

float single(double v) {
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(v);
}

}  // namespace

float TwipsAPixeles(double value, bool vertical, TwipsPerPixel factor) {
    const double f = factor.of(vertical);
    // Without this check, dividing by zero would give infinity, which single would also turn into
    // 0.
    if (f == 0.0) return 0.0f;
    return single(static_cast<double>(single(value)) / f);
}

float PixelesATwips(double value, bool vertical, TwipsPerPixel factor) {
    return single(static_cast<double>(single(value)) * factor.of(vertical));
}

}  // namespace zorvan
