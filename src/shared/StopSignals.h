#pragma once

namespace zorvan {

// Ends the running event loop (QCoreApplication::quit) on SIGTERM, SIGINT or SIGHUP: a desktop
// that logs out, a kill by name, Ctrl+C. The program then ends as if it were closed, and gives
// back what it holds outside itself (the router's port forward). False when the signals cannot
// be caught; they then end the program at once, as by default. Call once, after the application
// object exists.
bool quitOnStopSignals();

}  // namespace zorvan
