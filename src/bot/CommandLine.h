#pragma once
#include "bot/Difficulty.h"

#include <QString>

#include <optional>

namespace zorvan::bot {

// The one argument the game starts the Bot with: "D|H|T|L", four single digits.
struct BotArguments {
    Level level = Level::Normal;
    int healthCode = 1;    // 1 100 HP, 2 200 HP, 3 300 HP
    int intervalCode = 1;  // 1 30 s, 2 20 s, 3 10 s, 4 one minute
    bool lowConsumption = false;
};

// Exactly seven characters in exactly four fields, each a digit in its range; anything else is
// refused (the program then ends before it connects).
std::optional<BotArguments> readBotArguments(const QString& argument);

}  // namespace zorvan::bot
