#include "bot/CommandLine.h"

#include <QStringList>

namespace zorvan::bot {
namespace {

constexpr qsizetype kLength = 7;

// A field is one digit of the given range; anything else reads as out of range.
std::optional<int> digitIn(const QString& field, int lowest, int highest) {
    if (field.size() != 1 || !field[0].isDigit() || field[0].unicode() > u'9') return std::nullopt;
    const int value = field[0].unicode() - u'0';
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

}  // namespace

std::optional<BotArguments> readBotArguments(const QString& argument) {
    const QStringList fields = argument.split(u'|');
    if (fields.size() != 4 || argument.size() != kLength) return std::nullopt;
    const auto d = digitIn(fields[0], 1, 3);
    const auto h = digitIn(fields[1], 1, 3);
    const auto t = digitIn(fields[2], 1, 4);
    const auto l = digitIn(fields[3], 0, 1);
    if (!d || !h || !t || !l) return std::nullopt;
    return BotArguments{static_cast<Level>(*d), *h, *t, *l == 1};
}

}  // namespace zorvan::bot
