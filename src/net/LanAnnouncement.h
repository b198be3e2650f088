#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace zorvan::net::lan {

// The announcement a game sends to its local network while it can be invited: one UDP datagram
// of Windows-1252 text, without a frame marker:
//
//   "-Aca-#" version • id • nick • score • connectivity • port
//
// version: the game version, decimal, first so that a later version may change the rest;
// id: 16 lowercase hex digits drawn once per run, so a game knows its own announcements;
// nick: 1 to 20 characters the nick filter leaves unchanged; score: a 16-bit integer;
// connectivity: "+" or "-" as on the master server; port: the game port, decimal 1..65535.
// The datagram's source address is where an invitation goes.
//
// A datagram longer than kMaxDatagramBytes, of another version, from this game itself, or not
// exactly of this form is refused.

inline constexpr QStringView kCode = u"-Aca-";
inline constexpr qsizetype kMaxDatagramBytes = 512;
// The multicast group the announcements go to: organisation-local scope, so routers keep it in.
inline constexpr const char* kGroup = "239.255.90.23";

struct Announcement {
    int version = 0;
    std::uint64_t id = 0;
    QString nick;
    QString score;         // as the master list shows it
    QString connectivity;  // "+" or "-"
    quint16 port = 0;
    friend bool operator==(const Announcement&, const Announcement&) = default;
};

enum class Refusal { None, TooLong, Malformed, OtherVersion, Own };

struct Reading {
    Refusal refusal = Refusal::Malformed;
    Announcement announcement;  // filled only when refusal is None
};

// Characters the code page lacks become "?" (and the reader then refuses the nick).
QByteArray buildAnnouncement(const Announcement& announcement);
Reading readAnnouncement(QByteArrayView datagram, int ownVersion, std::uint64_t ownId);

}  // namespace zorvan::net::lan
