/*
 * Hands the command-line arguments to zorvan::runGame and returns its result as the exit code.
 */
#include "game/GameMain.h"

int main(int argc, char* argv[]) { return zorvan::runGame(argc, argv); }
