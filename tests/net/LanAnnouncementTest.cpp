/*
 * Checks the LAN announcement datagram both ways: buildAnnouncement writes "-Aca-#" and six fields
 * joined by the bullet byte. readAnnouncement takes the bytes, the version to accept and the
 * reader's own id, and returns a Reading whose refusal names why a datagram is dropped, or is None
 * alongside the decoded Announcement. Expected bytes come from the datagram helper, not from
 * buildAnnouncement, so a change in the writer cannot pass unnoticed. One test round-trips a
 * single announcement, and the other is a table of one-defect datagrams set against a well-formed
 * one.
 */
#include "net/LanAnnouncement.h"

#include <gtest/gtest.h>

using namespace zorvan::net::lan;

namespace {

// This differs from kBeto's id, so reading kBeto back is not refused as Own; the "own id" row
// spells this value as 16 lowercase hex digits.
constexpr std::uint64_t kOwnId = 0x0123456789abcdefULL;
const Announcement kBeto{8, 0xfedcba9876543210ULL, QStringLiteral("Beto"), QStringLiteral("-12"), QStringLiteral("+"),
                         523};

QByteArray bullet() { return QByteArray(1, '\x95'); }

// The fields as the wire carries them, joined by the bullet byte after the code.
QByteArray datagram(std::initializer_list<QByteArray> fields) {
    // Bullets go only between fields, so an empty list yields the bare "-Aca-#" of the "no fields"
    // row.
    QByteArray out = "-Aca-#";
    bool first = true;
    for (const QByteArray& f : fields) {
        if (!first) out += bullet();
        out += f;
        first = false;
    }
    return out;
}

}  // namespace

TEST(LanAnnouncement, BuiltAnnouncementReadsBackByteForByte) {
    const QByteArray wire = buildAnnouncement(kBeto);
    EXPECT_EQ(wire, datagram({"8", "fedcba9876543210", "Beto", "-12", "+", "523"}));
    const Reading r = readAnnouncement(wire, 8, kOwnId);
    EXPECT_EQ(r.refusal, Refusal::None);
    EXPECT_EQ(r.announcement, kBeto);
    // A nick with a character of the code page's upper half travels as its one byte.
    Announcement accented = kBeto;
    accented.nick = QStringLiteral("Ñandu");
    EXPECT_EQ(readAnnouncement(buildAnnouncement(accented), 8, kOwnId).announcement.nick, accented.nick);
}

TEST(LanAnnouncement, RefusedDatagrams) {
    struct Case {
        const char* why;
        QByteArray bytes;
        Refusal refusal;
    };
    // Padding this to 513 bytes pushes the 'x's into the port field, yet the expected refusal is
    // TooLong, so the length check must come before any field check.
    const QByteArray ok = datagram({"8", "fedcba9876543210", "Beto", "4", "-", "5230"});
    // A version that parses but is not 8 gives OtherVersion even with only two fields, while "8a"
    // and "08" are Malformed. The id must be 16 lowercase hex digits, the nick 1 to 20 bytes that
    // pass the filter unchanged, and the port 1 to 65535 with no sign or leading zero; a score of
    // 32768 is refused.
    const Case cases[] = {
        {"well formed", ok, Refusal::None},
        {"513 bytes", ok + QByteArray(513 - ok.size(), 'x'), Refusal::TooLong},
        {"empty", "", Refusal::Malformed},
        {"another code", datagram({"8", "fedcba9876543210", "Beto", "4", "-", "5230"}).replace("-Aca-", "-Ac-"),
         Refusal::Malformed},
        {"two separators", ok + "#", Refusal::Malformed},
        {"no fields", "-Aca-#", Refusal::Malformed},
        {"another version", datagram({"9", "fedcba9876543210", "Beto", "4", "-", "5230"}), Refusal::OtherVersion},
        {"another version, other fields", datagram({"7", "x"}), Refusal::OtherVersion},
        {"version not a number", datagram({"8a", "fedcba9876543210", "Beto", "4", "-", "5230"}), Refusal::Malformed},
        {"five fields", datagram({"8", "fedcba9876543210", "Beto", "4", "-"}), Refusal::Malformed},
        {"seven fields", datagram({"8", "fedcba9876543210", "Beto", "4", "-", "5230", ""}), Refusal::Malformed},
        {"own id", datagram({"8", "0123456789abcdef", "Beto", "4", "-", "5230"}), Refusal::Own},
        {"id of 15 digits", datagram({"8", "edcba9876543210", "Beto", "4", "-", "5230"}), Refusal::Malformed},
        {"id in capitals", datagram({"8", "FEDCBA9876543210", "Beto", "4", "-", "5230"}), Refusal::Malformed},
        {"empty nick", datagram({"8", "fedcba9876543210", "", "4", "-", "5230"}), Refusal::Malformed},
        {"nick of 21", datagram({"8", "fedcba9876543210", QByteArray(21, 'a'), "4", "-", "5230"}), Refusal::Malformed},
        {"nick of 20", datagram({"8", "fedcba9876543210", QByteArray(20, 'a'), "4", "-", "5230"}), Refusal::None},
        {"nick the filter changes", datagram({"8", "fedcba9876543210", "Be\x01to", "4", "-", "5230"}),
         Refusal::Malformed},
        {"score past 16 bits", datagram({"8", "fedcba9876543210", "Beto", "32768", "-", "5230"}), Refusal::Malformed},
        {"connectivity other than + or -", datagram({"8", "fedcba9876543210", "Beto", "4", "+-", "5230"}),
         Refusal::Malformed},
        {"port 0", datagram({"8", "fedcba9876543210", "Beto", "4", "-", "0"}), Refusal::Malformed},
        {"port 65536", datagram({"8", "fedcba9876543210", "Beto", "4", "-", "65536"}), Refusal::Malformed},
        {"port with a sign", datagram({"8", "fedcba9876543210", "Beto", "4", "-", "+523"}), Refusal::Malformed},
        {"port with a leading zero", datagram({"8", "fedcba9876543210", "Beto", "4", "-", "0523"}),
         Refusal::Malformed},
        {"version with a leading zero", datagram({"08", "fedcba9876543210", "Beto", "4", "-", "523"}),
         Refusal::Malformed},
        {"port 65535", datagram({"8", "fedcba9876543210", "Beto", "4", "-", "65535"}), Refusal::None},
    };
    // Every row is read with version 8 and kOwnId.
    for (const Case& c : cases) EXPECT_EQ(readAnnouncement(c.bytes, 8, kOwnId).refusal, c.refusal) << c.why;
}
