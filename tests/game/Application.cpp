// The windows need a widget application, made once for the test process.
#include "lobby/LobbyFixture.h"

#include <QApplication>

namespace zorvan::testing {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_game";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
}

}  // namespace zorvan::testing
