#include "shared/Random.h"

#include <chrono>
#include <cmath>

namespace zorvan {

Random::Random()
    : engine_(static_cast<std::uint64_t>(
          std::chrono::system_clock::now().time_since_epoch().count()) ^
              static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

Random::Random(std::uint64_t seed) : engine_(seed) {}

double Random::fraction() {
    // The top 53 bits as a binary fraction: exactly representable, never 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

int Aleatorio(Random& random, std::int32_t upper, std::int32_t lower) {
    const double span = static_cast<double>(upper) - static_cast<double>(lower);
    // Default rounding mode: to nearest, ties to even.
    return static_cast<int>(std::nearbyint(random.fraction() * span + lower));
}

}  // namespace zorvan
