#pragma once

namespace zorvan {

class Clock;
class RealTimeDriver;
class Lobby;

// Hooks of zorvan-test-game, the game as the whole-program tests and the benchmarks run it,
// switched on by environment variables and absent otherwise (the shipped Zorvan has none):
//   ZORVAN_TEST_CLOCK_REPORT=<file>  once a second the clock's counters are written over the
//       file as one line: quanta run, nanoseconds since the clock started, nanoseconds forgiven
//       after stalls, nanoseconds the current quantum runs behind its boundary (decimal, fixed
//       width);
//   ZORVAN_TEST_ACCEPT_INVITATIONS=1  an invitation on display is accepted as by its button;
//   ZORVAN_TEST_LAN_REPORT=<file>  once a second, when it changed, the file is replaced by the
//       line "match 1" (a match is open) or "match 0", then one line per game of "Red local":
//       nick, blank, address;
//   ZORVAN_TEST_LAN_INVITE=<file>  once that file holds a nick listed under "Red local", that
//       entry is double clicked (once);
//   ZORVAN_TEST_CONTROL=<local socket name>  the game connects there and takes one command a
//       line: "invite <address>" (typed in the box, then the invite button), "hit <n>" (the own
//       cursor takes a hit of n, as a power's hit does), "connect" (the "Conectar" button of
//       the players tab), "invite-listed <nick>" (a click on that player's entry of the list,
//       then "Invitar"), "session", answered with one line: the master session's state number
//       TAB players listed TAB 1 when the server's relay is offered, else 0 TAB the public
//       address TAB the message line; "state", answered with one line: caption TAB own
//       health TAB enemy health TAB title ("lobby" while no battle shows); "address", answered
//       with the address box TAB "1" or "0" (the cross shown) TAB what the player is listed
//       with ("+" or "-").
// The hooks live as long as the program; call after the lobby is initialised.
void InstallTestHooks(Clock& clock, RealTimeDriver& driver, Lobby& lobby);

}  // namespace zorvan
