// Arbitrary datagrams through the reader of the local network's announcements. Any crash,
// sanitizer report, hang or broken property below is a finding.
#include "net/LanAnnouncement.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool property) {
    if (!property) std::abort();
}

constexpr int kVersion = 8;
constexpr std::uint64_t kOwnId = 0x0123456789abcdefULL;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorvan::net::lan;
    const QByteArrayView datagram(reinterpret_cast<const char*>(data), qsizetype(size));
    const Reading r = readAnnouncement(datagram, kVersion, kOwnId);
    check((r.refusal == Refusal::TooLong) == (datagram.size() > kMaxDatagramBytes));
    if (r.refusal == Refusal::None) {
        // What is accepted is exactly what a game of this version builds: the same bytes again.
        check(r.announcement.version == kVersion && r.announcement.id != kOwnId);
        check(r.announcement.port > 0 && !r.announcement.nick.isEmpty());
        check(buildAnnouncement(r.announcement) == datagram);
    }
    return 0;
}
