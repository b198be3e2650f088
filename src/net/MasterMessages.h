#pragma once
#include <QString>

#include <optional>
#include <variant>

namespace zorvan::net::master {

// The messages between a lobby and the master server. Each is a code, "#" and a payload; on the
// wire it is followed by the frame marker (added by the link, never by these functions), exactly
// as on the peer link.
//
//   lobby -> server
//     "-LogIn-#" nick • version • public address • network address • score • connectivity
//     "-Pedir-#" nick                 asks that player to invite the sender
//     "-Puente-#" nick                the sender will invite that player through the server's
//                                     relay (neither can reach the other's game port)
//   server -> lobby
//     "-Identificate-#"               asks for the log-in (sent on every new connection)
//     "-Version-#"                    the log-in carried another game version; the server closes
//     "-YaHayUno-#"                   a player with that nick is logged in; the server closes
//     "-OK-#"                         log-in accepted
//     "-Entro-#" the six log-in fields, exactly as that player sent them
//     "-Salio-#" nick                 that player left
//     "-TePiden-#" nick               that player asks the receiver to invite him
//     "-HayPuente-#" port             after "-OK-": this server relays matches on that port
//     "-PuenteListo-#" token • host • port • nick
//                                     the answer to "-Puente-": connect to the relay at host
//                                     (empty: the master server's own host) and port, present
//                                     the token, then invite as over a direct connection
//     "-TeBuscan-#" token • host • port • nick
//                                     that player will invite the receiver through the relay:
//                                     connect there, present the token, and take the connection
//                                     as one that came in
//     "-SinPuente-#" nick             the pairing with that player cannot be made now
//
// A game that does not know a code ignores the message, so older games are not disturbed by
// the relay's messages, and an older server ignores "-Puente-".
//
// "•" is the bullet, byte 0x95 of the Windows-1252 code page (U+2022 inside the program).
// A piece is a message only when splitting it at "#" gives exactly two fields and the first is
// one of the codes; payloads the codes ignore may be anything (without "#").
//
// Two readers: the lenient one is what a lobby needs (the six fields split, as received); the
// strict one, checkLogIn, is what the server accepts before it relays a player to everyone.

inline constexpr QStringView kLogIn = u"-LogIn-";
inline constexpr QStringView kPedir = u"-Pedir-";
inline constexpr QStringView kIdentificate = u"-Identificate-";
inline constexpr QStringView kVersion = u"-Version-";
inline constexpr QStringView kYaHayUno = u"-YaHayUno-";
inline constexpr QStringView kOK = u"-OK-";
inline constexpr QStringView kEntro = u"-Entro-";
inline constexpr QStringView kSalio = u"-Salio-";
inline constexpr QStringView kTePiden = u"-TePiden-";
inline constexpr QStringView kPuente = u"-Puente-";
inline constexpr QStringView kHayPuente = u"-HayPuente-";
inline constexpr QStringView kPuenteListo = u"-PuenteListo-";
inline constexpr QStringView kTeBuscan = u"-TeBuscan-";
inline constexpr QStringView kSinPuente = u"-SinPuente-";

inline constexpr QChar kSeparator = u'#';
inline constexpr QChar kBullet = u'\u2022';  // byte 0x95 on the wire

// Longest nick the server accepts.
inline constexpr int kMaxNickLength = 20;
// A relay token: this many lowercase hexadecimal digits (128 random bits).
inline constexpr int kTokenLength = 32;

// The six log-in fields, as texts (the server relays them exactly as sent).
struct LogIn {
    QString nick;
    QString version;         // the game version, decimal
    QString publicAddress;   // dotted decimal
    QString networkAddress;  // dotted decimal
    QString score;           // the stored score, decimal
    QString connectivity;    // "+" (reachable from outside) or "-"
    friend bool operator==(const LogIn&, const LogIn&) = default;
};

// ---- Messages as read --------------------------------------------------------------------------

struct Identificate { friend bool operator==(const Identificate&, const Identificate&) = default; };
struct WrongVersion { friend bool operator==(const WrongVersion&, const WrongVersion&) = default; };
struct YaHayUno { friend bool operator==(const YaHayUno&, const YaHayUno&) = default; };
struct OK { friend bool operator==(const OK&, const OK&) = default; };
struct Entro {
    LogIn player;
    friend bool operator==(const Entro&, const Entro&) = default;
};
struct Salio {
    QString nick;
    friend bool operator==(const Salio&, const Salio&) = default;
};
struct TePiden {
    QString nick;
    friend bool operator==(const TePiden&, const TePiden&) = default;
};
struct LogInMessage {
    LogIn fields;
    friend bool operator==(const LogInMessage&, const LogInMessage&) = default;
};
struct Pedir {
    QString nick;
    friend bool operator==(const Pedir&, const Pedir&) = default;
};
// One side of a pairing through the relay: where to connect, what to present, and who the other
// player is.
struct Pairing {
    QString token;
    QString host;  // empty: the master server's own host
    quint16 port = 0;
    QString nick;
    friend bool operator==(const Pairing&, const Pairing&) = default;
};
struct HayPuente {
    quint16 port = 0;
    friend bool operator==(const HayPuente&, const HayPuente&) = default;
};
struct PuenteListo {
    Pairing pairing;
    friend bool operator==(const PuenteListo&, const PuenteListo&) = default;
};
struct TeBuscan {
    Pairing pairing;
    friend bool operator==(const TeBuscan&, const TeBuscan&) = default;
};
struct SinPuente {
    QString nick;
    friend bool operator==(const SinPuente&, const SinPuente&) = default;
};
struct Puente {
    QString nick;
    friend bool operator==(const Puente&, const Puente&) = default;
};
// Anything that is not a message of that direction.
struct Ignored { friend bool operator==(const Ignored&, const Ignored&) = default; };

using ServerMessage = std::variant<Ignored, Identificate, WrongVersion, YaHayUno, OK, Entro, Salio, TePiden, HayPuente,
                                   PuenteListo, TeBuscan, SinPuente>;
using ClientMessage = std::variant<Ignored, LogInMessage, Pedir, Puente>;

// ---- Reading -----------------------------------------------------------------------------------

// The code and payload of a piece that splits at "#" into exactly two fields.
struct Piece {
    QString code;
    QString payload;
};
std::optional<Piece> splitPiece(const QString& piece);

// A payload split at the bullet into exactly six fields, unchecked.
std::optional<LogIn> readLogInFields(const QString& payload);

// A pairing's payload: a token of kTokenLength lowercase hex digits, a host without blanks (or
// empty), a port 1..65535 in decimal and a nick; anything else is no pairing.
std::optional<Pairing> readPairing(const QString& payload);
// A port 1..65535 in decimal, without sign or leading zero.
std::optional<quint16> readPort(QStringView text);
bool isToken(QStringView text);

// What a lobby receives: "-Entro-" needs six fields, the pairings and "-HayPuente-" their
// checked fields, the others take any payload.
ServerMessage parseServerPiece(const QString& piece);
// What the server receives: "-LogIn-" needs six fields (checked further by checkLogIn).
ClientMessage parseClientPiece(const QString& piece);

// The server's verdict on a log-in's fields.
enum class LogInCheck {
    Accepted,
    WrongVersion,  // answered with "-Version-#" and closed
    Malformed,     // closed without an answer
};
// Version first (another game's log-in gets its "-Version-#" even when the rest differs), then:
// a nick that is not empty, at most kMaxNickLength characters and unchanged by the nick filter;
// both addresses in dotted decimal (four numbers 0..255 of one to three digits); a score that is
// a 16-bit integer (optional "-", digits); connectivity "+" or "-".
LogInCheck checkLogIn(const LogIn& fields, int ownVersion);

// Dotted decimal IPv4 as the log-in carries it.
bool isDottedDecimal(QStringView text);
// A decimal 16-bit signed integer: optional "-", one to five digits, -32768..32767.
bool isScore(QStringView text);

// ---- Building (without the frame marker; nothing is filtered) ----------------------------------

QString joinLogInFields(const LogIn& fields);
QString buildLogIn(const LogIn& fields);
QString buildPedir(const QString& nick);
QString buildIdentificate();
QString buildVersion();
QString buildYaHayUno();
QString buildOK();
QString buildEntro(const LogIn& fields);
QString buildSalio(const QString& nick);
QString buildTePiden(const QString& nick);
QString buildPuente(const QString& nick);
QString buildHayPuente(quint16 port);
QString buildPuenteListo(const Pairing& pairing);
QString buildTeBuscan(const Pairing& pairing);
QString buildSinPuente(const QString& nick);

}  // namespace zorvan::net::master
