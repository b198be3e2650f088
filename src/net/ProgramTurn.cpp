#include "net/ProgramTurn.h"

#include "net/Socket.h"
#include "shared/RealTimeDriver.h"

#include <algorithm>

namespace zorvan::net {
namespace {

// Programs run on one thread.
ProgramTurn* theTurn = nullptr;

}  // namespace

ProgramTurn::ProgramTurn(RealTimeDriver& driver) : driver_(driver), previous_(theTurn) { theTurn = this; }

ProgramTurn::~ProgramTurn() {
    for (Socket* s : sockets_) s->turn_ = nullptr;
    if (theTurn == this) theTurn = previous_;
}

ProgramTurn* ProgramTurn::current() { return theTurn; }

void ProgramTurn::beforeFrames() { driver_.runDue(); }

void ProgramTurn::beforePaint() {
    // A copy: a handler may end sockets, or make new ones.
    const std::vector<Socket*> all = sockets_;
    for (Socket* s : all)
        if (std::find(sockets_.begin(), sockets_.end(), s) != sockets_.end()) s->readWaiting();
}

void ProgramTurn::join(Socket* socket) { sockets_.push_back(socket); }

void ProgramTurn::leave(Socket* socket) { std::erase(sockets_, socket); }

}  // namespace zorvan::net
