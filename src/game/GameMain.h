#pragma once
#include <functional>

namespace zorvan {

class Clock;
class Lobby;
class RealTimeDriver;

// Called once the lobby is initialised, before the window shows; the shipped game has none.
using GameStarted = std::function<void(Clock& clock, RealTimeDriver& driver, Lobby& lobby)>;

// The Zorvan program's run, from the choice of the event dispatcher to the end of the event loop;
// answers the program's exit code.
int runGame(int argc, char* argv[], const GameStarted& started = {});

}  // namespace zorvan
