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
//   ZORVAN_TEST_ACCEPT_INVITATIONS=1  an invitation on display is accepted as by its button.
// The hooks live as long as the program; call after the lobby is initialised.
void InstallTestHooks(Clock& clock, RealTimeDriver& driver, Lobby& lobby);

}  // namespace zorvan
