#include "lobby/AddressCheck.h"

namespace zorvan {
namespace {

constexpr QStringView kMarker = u"your service on <b>";
constexpr QStringView kError = u"Error:";
constexpr int kMaxAddress = 15;  // "255.255.255.255"

}  // namespace

AddressReport LeerIP(const QString& report) {
    AddressReport r;
    r.address = QStringLiteral("Error");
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
    r.portClosed = report.contains(kError);
    return r;
}

}  // namespace zorvan
