#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

// Small conversions shared by the battle's implementation files.
namespace zorvan::battle_consts::detail {

// A health number as the 16-bit caption of a health label.
inline std::int16_t asInt16(long long v) {
    return static_cast<std::int16_t>(std::clamp<long long>(v, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

}  // namespace zorvan::battle_consts::detail
