#pragma once
#include <QString>

namespace zorvan {

// The few settings of the build. Each can be overridden at run time by the environment
// variable of the same name, so that several copies can run side by side on one machine.
struct Settings {
    int peerPort = 523;           // ZORVAN_PEER_PORT
    QString bindAddress;          // ZORVAN_BIND_ADDRESS; empty: every interface
    QString masterHost;           // ZORVAN_MASTER_HOST
    int masterPort = 524;         // ZORVAN_MASTER_PORT
    int discoveryPort = 525;      // ZORVAN_DISCOVERY_PORT: the master server's address service
    // ZORVAN_LAN_PORT: UDP, where games announce themselves to the local network (523). 0: the
    // game stays off the local network, as a Settings made by hand does.
    int lanPort = 0;
    // ZORVAN_PORT_MAPPING: ask the router (UPnP-IGD, NAT-PMP) to forward the game port while the
    // game runs; "0" switches it off. Off in a Settings made by hand.
    bool portMapping = false;
    QString updateUrl;            // ZORVAN_UPDATE_URL
    QString updatePublicKey;      // ZORVAN_UPDATE_PUBKEY: Ed25519 key of the updates, 64 hex digits

    // The build's values, overridden by whatever the environment sets.
    static Settings fromEnvironment();
};

}  // namespace zorvan
