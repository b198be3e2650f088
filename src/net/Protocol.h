#pragma once
#include "BuildSettings.h"

#include <QStringView>

#include <cstdint>

// The facts of the protocol that more than one program holds: the game, the Bot and the master
// server read them here, and nowhere else.
namespace zorvan::net {

// The game and protocol version (the build's version number): carried by invitations and the
// master-server log-in, given to the Updater, shown in the state line. Two programs only play
// together when theirs are equal.
inline constexpr std::int16_t kGameVersion = build::kGameVersion;

// The nick the Bot invites with; the game recognises its own computer opponent by it.
inline constexpr QStringView kBotNick = u"&BOT&";

}  // namespace zorvan::net
