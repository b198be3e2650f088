#pragma once
#include <vector>

namespace zorvan {
class RealTimeDriver;
}

namespace zorvan::net {

class Socket;

// The program's turn, in one place. Whatever the event loop wakes the program for, work is done
// in this order:
//   1. the quanta that are due: the clock keeps its 64 a second however much arrives;
//   2. what the sockets hold: a reply never waits behind a frame;
//   3. the paint.
// The event loop hands out the wake-ups (the clock's, a socket's, the window's paint); each asks
// the turn for the steps that come before its own. A socket that brought bytes runs step 1
// before its frames are handled (beforeFrames); the window runs step 2, and step 1 with every
// socket that holds bytes, before it paints (beforePaint); the clock's own wake-up is step 1.
// An idle program has nothing due and nothing waiting: it sleeps.
//
// One turn per program, made in main before its sockets and its window and kept for the whole
// run; the program's parts find it with current(). Where none is made (a test of one socket), an
// arrival is handled at once.
class ProgramTurn {
public:
    explicit ProgramTurn(RealTimeDriver& driver);
    ~ProgramTurn();
    ProgramTurn(const ProgramTurn&) = delete;
    ProgramTurn& operator=(const ProgramTurn&) = delete;

    // The program's turn; nullptr when none is made.
    static ProgramTurn* current();

    // Step 1, before the frames a socket brought are handled.
    void beforeFrames();
    // Steps 1 and 2, before the paint: every socket reads what is already waiting in the kernel,
    // as its read notifier would on the next turn of the event loop, and handles it after the
    // quanta that are due.
    void beforePaint();

private:
    friend class Socket;
    // Sockets join the current turn when they are made and leave it when they go.
    void join(Socket* socket);
    void leave(Socket* socket);

    RealTimeDriver& driver_;
    std::vector<Socket*> sockets_;
    ProgramTurn* previous_;
};

}  // namespace zorvan::net
