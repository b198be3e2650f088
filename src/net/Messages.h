#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace zorvan::net {

// The peer messages. On the wire each is: a one-character code, "#", the payload, then the frame
// marker (added by the link, never by these functions). Payload fields are separated by "|".
//
//   "±#" line                                    ChatMessage       the chat line, at most 75 characters
//   "Þ#" x "|" y                                 PositionMessage   cursor position, pixels
//   "¶#" health                                  HealthMessage     the sender's own health, whole
//   "µ#" x "|" y "|" group "|" button "|" numID  AttackMessage     a launched power
//   "µ#" x "|" y "|" 1 "|" button "|" path "|" numID              (Bichito: group 1, button 1 or 2)
//   "¤#" numID                                   AttackAckMessage  the attack being accepted
//   "Ð#" nick "|" version "|" health "|" interval "|" extras       InviteMessage
//   "Ê#" nick                                    AcceptMessage     nick of the accepting player
//   " "                                          SpaceReply        one blank, no "#": the answer
//
// Reading: a piece is a message only when its second character is the first "#", the character
// before it is one of the seven codes and the payload passes that message's checks. A chat's
// payload is everything after its first "#" (a typed "#" is part of the line); every other payload
// holds no "#" (so an empty piece, the SpaceReply and a piece cut by the transport are ignored).
//
// Numbers. A numeric field is: an optional sign ("+" or "-"), 1 to 9 decimal digits, and
// optionally "." followed by 1 to 9 decimal digits; nothing else, not even a blank. "12", "-37",
// "+5", "3.5", "007" are numbers; "", " 12", "12 ", "1e5", "0x1", ".5", "5.", "1,5", "--1" and
// a tenth digit before the point are not. The bound keeps every value well inside a 32-bit
// integer and a float's exact range; no sender writes anything longer. A whole field (health,
// GrupoAtaque, Button, numID) must also have a whole value: "3" and "3.0" read as 3, "3.5" is refused.
//
// Building: the build functions do not filter. The sender filters texts (chat, nick) before
// building; a "#", "|" or frame marker left in a text makes the message unreadable on the other
// side, exactly as the receiver's checks intend.
//
// Checks that depend on the receiver's state are separate predicates below (health against the
// agreed maximum, an acknowledgement against the attack queue); the chat length bound is a
// parameter of readChat. The catalogue never routes: the dispatcher does.

enum class Code : char16_t {
    Chat = u'\u00B1',       // "±"
    Position = u'\u00DE',   // "Þ"
    Health = u'\u00B6',     // "¶"
    Attack = u'\u00B5',     // "µ"
    AttackAck = u'\u00A4',  // "¤"
    Invite = u'\u00D0',     // "Ð"
    Accept = u'\u00CA',     // "Ê"
};

// The frame marker ends every message on the wire: "ð", the byte 0xF0 in Windows-1252 (the
// socket adapter appends it and splits at it; FrameBuffer::kMarker is the same byte).
inline constexpr QChar kFrameMarker = u'\u00F0';
inline constexpr QChar kSeparator = u'#';
inline constexpr QChar kFieldSeparator = u'|';
// The reply to an accepted chat, position or health message: one blank, no "#".
inline constexpr QLatin1StringView kSpaceReply(" ", 1);

// Longest chat line a receiver shows (the input line holds 75 typed characters).
inline constexpr int kMaxChatLength = 75;

// ---- The catalogue as data -------------------------------------------------------------------

enum class FieldKind {
    Text,    // any text without "#" and "|"
    Number,  // a numeric field, any value
    Whole,   // a numeric field with a whole value
};

struct FieldRule {
    static constexpr int kOpen = -2147483647 - 1;
    std::string_view name;
    FieldKind kind;
    int min = kOpen;  // Whole fields: inclusive range; kOpen for no bound
    int max = kOpen;
};

struct MessageRule {
    Code code;
    std::string_view name;
    bool split;  // payload split at "|" into the fields; otherwise the whole payload is one field
    std::span<const FieldRule> fields;
    bool restOfPiece = false;  // the payload is everything after the first "#", "#" included
};

// The seven coded messages (the eighth, the SpaceReply, is kSpaceReply and carries nothing). The
// AttackMessage row lists its usual 5 fields, bichitoAttackFields() the Bichito's 6.
std::span<const MessageRule> catalogue();
std::span<const FieldRule> bichitoAttackFields();
// The row of a code character; nullptr for any other character.
const MessageRule* findRule(QChar code);

// ---- Typed messages --------------------------------------------------------------------------

struct ChatMessage {
    QString line;
    friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

struct PositionMessage {
    double x = 0;  // pixels; the receiver converts to twips
    double y = 0;
    friend bool operator==(const PositionMessage&, const PositionMessage&) = default;
};

struct HealthMessage {
    int health = 0;
    friend bool operator==(const HealthMessage&, const HealthMessage&) = default;
};

struct AttackMessage {
    double x = 0;  // the launcher's position, pixels
    double y = 0;
    int grupoAtaque = 0;  // 0..2
    int button = 0;       // 1, 2 slot 1; 4 slot 2; 5 extra (others pass the catalogue)
    QString movimiento;   // the Bichito's path; empty for every other power
    int numId = 0;        // number in the launcher's attack queue; 0 for slot-1 powers

    // The Bichito's shape: six fields, the path before numID.
    static bool carriesPath(int grupoAtaque, int button) {
        return grupoAtaque == 1 && (button == 1 || button == 2);
    }
    friend bool operator==(const AttackMessage&, const AttackMessage&) = default;
};

struct AttackAckMessage {
    int numId = 0;
    friend bool operator==(const AttackAckMessage&, const AttackAckMessage&) = default;
};

// Texts as received; the handshake checks the version and the condition codes.
struct InviteMessage {
    QString nick;
    QString version;
    QString healthCode;
    QString intervalCode;
    QString extrasCode;
    friend bool operator==(const InviteMessage&, const InviteMessage&) = default;
};

// The nick as received; it may be empty (the handshake refuses an empty one).
struct AcceptMessage {
    QString nick;
    friend bool operator==(const AcceptMessage&, const AcceptMessage&) = default;
};

// Anything that is not a message: empty pieces, malformed pieces, unknown codes.
struct Ignored {
    friend bool operator==(const Ignored&, const Ignored&) = default;
};

// The answer to an accepted chat line, position or health report (kSpaceReply). It carries
// nothing; the sender pairs the answers with what it sent, in order, to see the link alive.
struct SpaceReply {
    friend bool operator==(const SpaceReply&, const SpaceReply&) = default;
};

using Message = std::variant<Ignored, ChatMessage, PositionMessage, HealthMessage, AttackMessage,
                             AttackAckMessage, InviteMessage, AcceptMessage, SpaceReply>;

// ---- Numbers ----------------------------------------------------------------------------------

// The numeric rule above; the value when the text is a number.
std::optional<double> readNumber(QStringView text);
// A number with a whole value.
std::optional<int> readWhole(QStringView text);
// Decimal text for a number: whole values without a point, others with up to 6 decimals and no
// trailing zeros; never an exponent. Not-a-number and infinities give "0".
QString formatNumber(double value);

// ---- Reading ----------------------------------------------------------------------------------

// Splits a piece at its first "#": the code and payload when the code is one character and the
// payload holds no further "#" (a chat's payload may: it is the rest of the piece). Nothing for
// empty pieces, the SpaceReply and everything else.
struct Piece {
    QChar code;
    QString payload;
};
// The same without a copy of the payload; the view lives as long as the piece.
struct PieceView {
    QChar code;
    QStringView payload;
};
std::optional<PieceView> splitPieceView(QStringView piece);
std::optional<Piece> splitPiece(QStringView piece);

// Payload readers (the payload is what follows the "#").
std::optional<ChatMessage> readChat(QStringView payload, int maxLength = kMaxChatLength);
std::optional<PositionMessage> readPosition(QStringView payload);
std::optional<HealthMessage> readHealth(QStringView payload);
std::optional<AttackMessage> readAttack(QStringView payload);
std::optional<AttackAckMessage> readAttackAck(QStringView payload);
std::optional<InviteMessage> readInvite(QStringView payload);
std::optional<AcceptMessage> readAccept(QStringView payload);

// One received piece (without its frame marker) to its message, the SpaceReply, or Ignored.
Message parsePiece(QStringView piece, int maxChatLength = kMaxChatLength);

// ---- Checks against the receiver's state -------------------------------------------------------

// A health report is applied only up to the agreed maximum health.
inline bool healthWithin(const HealthMessage& m, int maxHealth) { return m.health <= maxHealth; }
// An acknowledgement names a number of the attack queue: 0 up to the highest number.
inline bool ackWithin(const AttackAckMessage& m, int highestQueueNumber) {
    return m.numId >= 0 && m.numId <= highestQueueNumber;
}

// Whether a message (built, without its frame marker) is a chat line: the only message that
// crosses the link while a match restarts.
inline bool isChat(const QString& message) {
    return !message.isEmpty() && message.front() == QChar(char16_t(Code::Chat));
}

// ---- Building (without the frame marker; nothing is filtered) ---------------------------------

QString buildChat(const QString& line);
QString buildPosition(double x, double y);
QString buildHealth(int health);
// Six fields when AttackMessage::carriesPath(grupoAtaque, button), five otherwise (the path is
// then left out).
QString buildAttack(const AttackMessage& m);
QString buildAttackAck(int numId);
QString buildInvite(const QString& nick, int version, int healthCode, int intervalCode, int extrasCode);
QString buildInvite(const InviteMessage& m);
QString buildAccept(const QString& nick);

}  // namespace zorvan::net
