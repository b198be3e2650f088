// The application object of a test program, made once for the test process: a widget
// application where the program links the widgets (the windows are tested), a core application
// for the lobby model alone.
#include "lobby/LobbyFixture.h"

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace zorvan::testing {

void ensureApplication() {
    static int argc = 1;
    static char name[] = ZORVAN_TEST_PROGRAM;
    static char* argv[] = {name, nullptr};
    static TestApplication* app = QCoreApplication::instance() ? nullptr : new TestApplication(argc, argv);
    (void)app;
}

}  // namespace zorvan::testing
