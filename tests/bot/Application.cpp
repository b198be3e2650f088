// The lobby window is shown in some of these tests: a widget application, made once.
#include "lobby/LobbyFixture.h"

#include <QApplication>

namespace zorvan::testing {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_bot";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
}

}  // namespace zorvan::testing
