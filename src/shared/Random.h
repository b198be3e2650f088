#pragma once
#include <cstdint>
#include <random>

namespace zorvan {

// The random numbers of one program part (the power draw, the bot's moves). Each owner keeps its
// own generator: seeded from the clock in play, from a fixed seed in tests, so a run can be
// replayed exactly.
class Random {
public:
    // Seeded from the system clock.
    Random();
    explicit Random(std::uint64_t seed);

    void seed(std::uint64_t seed) { engine_.seed(seed); }

    // A fraction r with 0 <= r < 1, 53 bits, the same on every platform for a given seed.
    double fraction();

private:
    std::mt19937_64 engine_;
};

// r * (upper - lower) + lower for a fresh fraction r, rounded to the nearest whole number with
// halves to the even one. Both bounds can come out, each half as often as a number between them:
// Aleatorio(g, 2, 0) gives 0, 1, 2 with the chances 1/4, 1/2, 1/4. The bounds may come in either
// order. Callers keep the result within 16 bits, as the game's numbers always are.
int Aleatorio(Random& random, std::int32_t upper, std::int32_t lower);

}  // namespace zorvan
