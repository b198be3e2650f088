#pragma once
#include <QString>

namespace zorvan {

// What the address report "ip.dat" (written by Dirvela) tells the lobby.
struct AddressReport {
    // The public address, or "Error" when the report has none.
    QString address;
    // The game's port could not be reached from outside (the report holds "Error:").
    bool portClosed = false;
};

// Reads a report: the address follows the marker "your service on <b>" and is cut at 15
// characters, at the first character that is neither a digit nor a dot, or at a fourth dot.
AddressReport LeerIP(const QString& report);

}  // namespace zorvan
