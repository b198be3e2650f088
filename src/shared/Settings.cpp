/*
 * Builds a Settings from the build's compiled-in values, replacing each with its environment
 * variable when that variable is set. Text settings take the variable as it is, even when empty.
 * Port settings take it only when it parses as an integer from 1 to 65535. Port mapping is on for
 * any set value except "0".
 */
#include "shared/Settings.h"

#include "BuildSettings.h"

#include <QByteArray>

namespace zorvan {
namespace {

QString textSetting(const char* name, const char* fallback) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : QString::fromUtf8(fallback);
}

// A value that is not a number, or is out of range such as "0" or "70000", gives the build's value
// instead. An unset variable also leaves ok false.
int portSetting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 && value < 65536 ? value : fallback;
}

}  // namespace

Settings Settings::fromEnvironment() {
    Settings s;
    s.peerPort = portSetting("ZORVAN_PEER_PORT", build::kPeerPort);
    s.bindAddress = textSetting("ZORVAN_BIND_ADDRESS", build::kBindAddress);
    s.masterHost = textSetting("ZORVAN_MASTER_HOST", build::kMasterHost);
    s.masterPort = portSetting("ZORVAN_MASTER_PORT", build::kMasterPort);
    s.discoveryPort = portSetting("ZORVAN_DISCOVERY_PORT", build::kDiscoveryPort);
    s.lanPort = portSetting("ZORVAN_LAN_PORT", build::kLanPort);
    // An empty ZORVAN_PORT_MAPPING still counts as set and turns mapping on, because only the
    // exact text "0" switches it off.
    s.portMapping = qEnvironmentVariableIsSet("ZORVAN_PORT_MAPPING") ? qEnvironmentVariable("ZORVAN_PORT_MAPPING") != u"0"
                                                                      : build::kPortMapping;
    s.updateUrl = textSetting("ZORVAN_UPDATE_URL", build::kUpdateUrl);
    s.updatePublicKey = textSetting("ZORVAN_UPDATE_PUBKEY", build::kUpdatePublicKey);
    return s;
}

}  // namespace zorvan
