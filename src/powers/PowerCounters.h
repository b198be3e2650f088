#pragma once
#include <cstdint>

namespace zorvan {

// The per-match counters of the Pum Pum rays and the bichitos: the four index counters only grow
// during a match and give each new instance a fresh number; the two "alive" counts are the own
// objects on the field. Zeroed by Cargar, kept across closing the window and across restarts.
struct PowerCounters {
    std::int32_t IndiceRayo = 0;
    std::int16_t RayosVivos = 0;
    std::int32_t IndiceRayoRemoto = 0;
    std::int32_t IndiceBichito = 0;
    std::int16_t BichitosVivos = 0;
    std::int32_t IndiceBichitoRemoto = 0;
};

}  // namespace zorvan
