#pragma once

// The font families the windows use. The ones the game was designed with are not free, so each
// is replaced by a free family installed by scripts/setup.sh (Debian packages in brackets).
namespace zorvan::fonts {

// The battle's message line (lblTitle), designed in "AbstractClassicFont": a bold, squared
// display face that stays readable over the field [fonts-play].
inline constexpr const char* kTitle = "Play";
// Every text designed in Arial: Liberation Sans has Arial's metrics, so captions keep their
// width [fonts-liberation2].
inline constexpr const char* kSans = "Liberation Sans";
// The small "(F1)" caption, designed in MS Serif [fonts-liberation2].
inline constexpr const char* kSerif = "Liberation Serif";

}  // namespace zorvan::fonts
