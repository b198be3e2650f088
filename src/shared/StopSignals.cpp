/*
 * Turns the stop signals into an event-loop quit through a socket pair. The handler writes one
 * byte into end 0, and a notifier on end 1 reads it inside the event loop and calls quit. A
 * repeated call returns true without installing anything again.
 */
#include "shared/StopSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvan {
namespace {

// A signal handler may only write a byte; the event loop reads it and does the stopping.
int signalPair[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPair[0], &byte, 1);
}

}  // namespace

bool quitOnStopSignals() {
    if (signalPair[0] >= 0) return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPair) != 0) return false;
    auto* notifier = new QSocketNotifier(signalPair[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(signalPair[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool caught = true;
    // Each sigaction runs before the && is evaluated, so a failure on one signal still installs
    // the others. The result is true only when all three succeed.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) caught = sigaction(signal, &action, nullptr) == 0 && caught;
    return caught;
}

}  // namespace zorvan
