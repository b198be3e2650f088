/*
 * Builds the text of the address report and reads it back. writeAddressReport writes the marker,
 * the address closed by "</b>", and for some outcomes a CRLF line that starts with the error or
 * unchecked tag. LeerIP finds the marker, takes the address that follows it, and sets each flag
 * when its tag appears anywhere in the text. Both functions use the constants below, so changing
 * one changes what is written and what is read.
 */
#include "net/AddressReport.h"

namespace zorvan::net {
namespace {

constexpr QStringView kMarker = u"your service on <b>";
constexpr QStringView kError = u"Error:";
constexpr QStringView kUnchecked = u"Unchecked:";
constexpr int kMaxAddress = 15;  // "255.255.255.255"

}  // namespace

QString writeAddressReport(const std::optional<discovery::CheckAnswer>& answer, const QString& localAddress,
                           int gamePort, const QString& serviceHost, int servicePort) {
    // With no answer, the local network address is reported, and the line added below explains
    // why.
    const QString address = answer ? answer->address : localAddress;
    QString text = kMarker.toString() + address + QStringLiteral("</b>");
    // The Open state adds no line, so the reader then finds both flags false.
    if (!answer) {
        text += QStringLiteral("\r\n") + kUnchecked.toString() +
                QStringLiteral(" the address service %1 port %2 could not be reached; this is the address on the "
                               "local network")
                    .arg(serviceHost)
                    .arg(servicePort);
    } else if (answer->state == discovery::PortState::Closed) {
        text += QStringLiteral("\r\n") + kError.toString() +
                QStringLiteral(" port %1 of this computer cannot be reached from the internet").arg(gamePort);
    } else if (answer->state == discovery::PortState::Busy) {
        text += QStringLiteral("\r\n") + kUnchecked.toString() +
                QStringLiteral(" port %1 was not checked (another port of this address was checked a moment ago)")
                    .arg(gamePort);
    }
    return text;
}

AddressReport LeerIP(const QString& report) {
    AddressReport r;
    r.address = QStringLiteral("Error");
    // Only the first marker counts.
    const qsizetype at = report.indexOf(kMarker);
    if (at >= 0) {
        const QString after = report.mid(at + kMarker.size(), kMaxAddress);
        int dots = 0;
        qsizetype end = 0;
        for (; end < after.size(); ++end) {
            const QChar c = after[end];
            if (c == u'.' && ++dots > 3) break;
            if (c != u'.' && !(c >= u'0' && c <= u'9')) break;
        }
        r.address = after.left(end);
    }
    // The tags are searched in the whole text, not only on their own lines.
    r.portClosed = report.contains(kError);
    r.portUnchecked = report.contains(kUnchecked);
    return r;
}

}  // namespace zorvan::net
