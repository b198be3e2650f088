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
//   server -> lobby
//     "-Identificate-#"               asks for the log-in (sent on every new connection)
//     "-Version-#"                    the log-in carried another game version; the server closes
//     "-YaHayUno-#"                   a player with that nick is logged in; the server closes
//     "-OK-#"                         log-in accepted
//     "-Entro-#" the six log-in fields, exactly as that player sent them
//     "-Salio-#" nick                 that player left
//     "-TePiden-#" nick               that player asks the receiver to invite him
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

inline constexpr QChar kSeparator = u'#';
inline constexpr QChar kBullet = u'\u2022';  // byte 0x95 on the wire

// Longest nick the server accepts.
inline constexpr int kMaxNickLength = 20;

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
// Anything that is not a message of that direction.
struct Ignored { friend bool operator==(const Ignored&, const Ignored&) = default; };

using ServerMessage = std::variant<Ignored, Identificate, WrongVersion, YaHayUno, OK, Entro, Salio, TePiden>;
using ClientMessage = std::variant<Ignored, LogInMessage, Pedir>;

// ---- Reading -----------------------------------------------------------------------------------

// The code and payload of a piece that splits at "#" into exactly two fields.
struct Piece {
    QString code;
    QString payload;
};
std::optional<Piece> splitPiece(const QString& piece);

// A payload split at the bullet into exactly six fields, unchecked.
std::optional<LogIn> readLogInFields(const QString& payload);

// What a lobby receives: "-Entro-" needs six fields, the others take any payload.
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

}  // namespace zorvan::net::master
