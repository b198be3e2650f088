// The lobby model needs an event loop for its sockets, and no widget at all.
#include "LobbyFixture.h"

namespace zorvan::testing {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_lobby";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

}  // namespace zorvan::testing
