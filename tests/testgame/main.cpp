// The game as the whole-program tests and the benchmarks drive it: the shipped program's run with
// the test hooks installed (TestHooks.h). Never installed, never packed.
#include "game/GameMain.h"
#include "testgame/TestHooks.h"

int main(int argc, char* argv[]) { return zorvan::runGame(argc, argv, zorvan::InstallTestHooks); }
