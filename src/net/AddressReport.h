#pragma once
#include "net/DiscoveryMessages.h"

#include <QString>

#include <optional>

// The address report "ip.dat": written by Dirvela, read by the lobby. The text holds the marker
// "your service on <b>" with the address right after it, a line with "Error:" when the game's
// port cannot be reached from outside, and one with "Unchecked:" when it was not checked.
namespace zorvan::net {

// Dirvela's report. `answer` empty: the service could not be asked; the local network address is
// reported then, so players on one network can still tell each other where to connect.
QString writeAddressReport(const std::optional<discovery::CheckAnswer>& answer, const QString& localAddress,
                           int gamePort, const QString& serviceHost, int servicePort);

// What a report tells the lobby.
struct AddressReport {
    // The public address, or "Error" when the report has none.
    QString address;
    // The game's port could not be reached from outside (the report holds "Error:").
    bool portClosed = false;
    // The port could not be checked: the service did not answer, or did not check (the report
    // holds "Unchecked:").
    bool portUnchecked = false;
};

// Reads a report: the address follows the marker and is cut at 15 characters, at the first
// character that is neither a digit nor a dot, or at a fourth dot.
AddressReport LeerIP(const QString& report);

}  // namespace zorvan::net
