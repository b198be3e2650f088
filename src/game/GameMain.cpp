#include "game/GameMain.h"

#include "game/QtPlatform.h"
#include "game/SoundEffects.h"
#include "game/frmMain.h"
#include "lobby/Lobby.h"
#include "lobby/RunContext.h"
#include "net/ProgramTurn.h"
#include "net/Socket.h"
#include "shared/Clock.h"
#include "shared/CoreServices.h"
#include "shared/Language.h"
#include "shared/RealTimeDriver.h"
#include "shared/Settings.h"
#include "shared/StopSignals.h"
#include "updater/Swap.h"

#include <QApplication>
#include <QLoggingCategory>

namespace zorvan {

int runGame(int argc, char* argv[], const GameStarted& started) {
    // Qt's own event loop rather than glib's: each turn costs less, and a peer's position
    // waits for one turn on each side of the link.
    net::chooseEventDispatcher();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zorvan"));
    // Before any window or text is made: the system's language, or ZORVAN_LANG.
    language::installForProgram(app, programFolder());
    // The game writes no diagnostics. Qt Multimedia warns when there is no sound device or the
    // music cannot be played; the music is then silent, and nothing more. Qt's image readers warn
    // about a picture refused for its size; it is then not shown, and nothing more.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*=false\nqt.gui.imageio*=false"));
    // The program ends only when the lobby is closed, never because the battle window was the
    // last one on screen (the lobby hides during a match).
    app.setQuitOnLastWindowClosed(false);
    // A log-out or a kill by name ends the game as closing it does: the router's port forward is
    // removed on the way out.
    quitOnStopSignals();

    // Nothing from the program folder may start from a half-swapped release.
    updater::finishInterruptedSwap(programFolder());

    Clock clock;
    RealTimeDriver driver(clock);
    // The order of the program's turn (quanta, sockets, paint); before any socket is made.
    net::ProgramTurn turn(driver);
    QtPlatform platform;
    RunContext game(programFolder(), Settings::fromEnvironment(), clock, platform.services());
    Lobby lobby(game);
    frmMain window(lobby);
    // The battle window the load step makes, painted after every quantum.
    window.useGameBattle();
    // The command line as one text: only exactly "low" chooses the low-consumption mode.
    if (!lobby.initialize(app.arguments().mid(1).join(u' '))) return 0;
    startLobbySounds(game, lobby);
    if (started) started(clock, driver, lobby);
    window.show();
    driver.start();
    return app.exec();
}

}  // namespace zorvan
