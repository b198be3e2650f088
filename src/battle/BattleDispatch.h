#pragma once
#include <QString>

#include "net/Messages.h"

namespace zorvan {

class Battle;

// The battle's part of the peer dispatcher: a message read by the catalogue, routed to the
// battle with every guard the battle owns (chat and health always, the health only shown once a
// match has ended; nothing else while the restart countdown runs), and answered with the
// SpaceReply: every chat line and position, and every health report in range. Answers false when the battle
// window is hidden: the piece then belongs to the lobby (invitations and acceptances).
bool dispatchToBattle(Battle& battle, const net::Message& message);
// The same from one received piece (without its frame marker).
bool dispatchToBattle(Battle& battle, const QString& piece);

}  // namespace zorvan
