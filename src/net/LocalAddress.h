#pragma once
#include <QString>

namespace zorvan::net {

// The computer's address on its local network: the first IPv4 address of an interface that is
// up, running and not the loopback; "127.0.0.1" when there is none.
QString localNetworkAddress();

}  // namespace zorvan::net
