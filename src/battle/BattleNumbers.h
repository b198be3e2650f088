#pragma once
#include <QString>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

// Small conversions shared by the battle's implementation files.
namespace zorvan::battle_consts::detail {

// A decimal text as a whole number, as the conditions and the forcing arguments are written.
inline std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// A health number as the 16-bit caption of a health label.
inline std::int16_t asInt16(long long v) {
    return static_cast<std::int16_t>(std::clamp<long long>(v, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

}  // namespace zorvan::battle_consts::detail
