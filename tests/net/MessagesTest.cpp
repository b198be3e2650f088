#include "net/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zorvan::net;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A human-readable name of what a piece read as, for the tables below.
std::string kindOf(const Message& m) {
    static const char* names[] = {"ignored", "chat",   "position", "health",
                                  "attack",  "ack",    "invite",   "accept", "reply"};
    return names[m.index()];
}

}  // namespace

TEST(Messages, NumericRule) {
    struct Case { const char* text; std::optional<double> value; };
    const Case cases[] = {
        {"12", 12},     {"-37", -37},    {"+5", 5},       {"3.5", 3.5},     {"007", 7},
        {"0", 0},       {"-0", 0},       {"533.333333", 533.333333},       {"999999999", 999999999},
        {"1.123456789", 1.123456789},     {"-12.25", -12.25}, {"+0.5", 0.5}, {"-999999999", -999999999},
        {"", {}},       {" 12", {}},     {"12 ", {}},     {"1e5", {}},      {"0x1", {}},
        {".5", {}},     {"5.", {}},      {"1,5", {}},     {"--1", {}},      {"+", {}},
        {"-", {}},      {"1000000000", {}},               {"1.1234567890", {}},
        {"abc", {}},    {"1.2.3", {}},   {"\xd9\xa3", {}} /* Arabic-Indic digit */,
        {"inf", {}},    {"nan", {}},
    };
    for (const Case& c : cases) {
        const auto v = readNumber(u(c.text));
        ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
        }
    }
    EXPECT_EQ(readWhole(u("3.0")), 3);
    EXPECT_EQ(readWhole(u("-4")), -4);
    EXPECT_EQ(readWhole(u("3.5")), std::nullopt);
}

TEST(Messages, NumbersAreWrittenWithoutExponentOrTrailingZeros) {
    struct Case { double value; const char* text; };
    for (const Case c : {Case{800, "800"}, {-37, "-37"}, {-0.0, "0"}, {533.3333333, "533.333333"},
                         {2.5, "2.5"}, {0.0000001, "0"}, {-0.0000001, "0"}, {1e20, "100000000000000000000"}}) {
        EXPECT_EQ(formatNumber(c.value), u(c.text)) << c.value;
    }
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN()), u("0"));
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity()), u("0"));
}

// What each piece reads as, before the checks that depend on the receiver's state.
TEST(Messages, PiecesReadAsTheirMessageOrAreIgnored) {
    const QString chat75(75, u'a');
    const QString chat76(76, u'a');
    struct Case { QString piece; const char* kind; };
    const std::vector<Case> cases = {
        // Framing: a known one-character code, then the first "#"; only a chat's text may hold
        // another "#".
        {u(""), "ignored"},
        {u(" "), "reply"},  // the SpaceReply
        {u("  "), "ignored"},
        {u("#"), "ignored"},
        {u("±"), "ignored"},
        {u("±#a#b"), "chat"},
        {u("±##"), "chat"},
        {u("Þ#10#|20"), "ignored"},
        {u("¶#1#"), "ignored"},
        {u("µ#10|20|0|1|0#"), "ignored"},
        {u("¤#1#2"), "ignored"},
        {u("Ð#Ana#|8|2|4|2"), "ignored"},
        {u("Ê#Ana#"), "ignored"},
        {u("±±#hola"), "ignored"},
        {u("x#hola"), "ignored"},
        {u("#hola"), "ignored"},
        {u("ð#hola"), "ignored"},
        // Chat: any text up to 75 characters, "|" included.
        {u("±#hola"), "chat"},
        {u("±#"), "chat"},
        {u("±#a|b"), "chat"},
        {u("±#") + chat75, "chat"},
        {u("±#") + chat76, "ignored"},
        // Position: two numeric fields.
        {u("Þ#10|20"), "position"},
        {u("Þ#-37|-37"), "position"},
        {u("Þ#533.3333|0"), "position"},
        {u("Þ#10|20|30"), "ignored"},
        {u("Þ#10"), "ignored"},
        {u("Þ#10|"), "ignored"},
        {u("Þ#x|20"), "ignored"},
        {u("Þ#10|2e1"), "ignored"},
        {u("Þ# 10|20"), "ignored"},
        {u("Þ#"), "ignored"},
        // Health: one whole number.
        {u("¶#100"), "health"},
        {u("¶#0"), "health"},
        {u("¶#-4"), "health"},
        {u("¶#"), "ignored"},
        {u("¶#abc"), "ignored"},
        {u("¶#50.5"), "ignored"},
        {u("¶#50|1"), "ignored"},
        // Attack: 5 fields, 6 for the Bichito (GrupoAtaque 1, Button 1 or 2).
        {u("µ#10|20|0|1|0"), "attack"},                 // Pum Pum
        {u("µ#10|20|2|2|0"), "attack"},                 // Golpe loco
        {u("µ#10|20|1|1|3&-4*0&0|0"), "attack"},        // Bichito
        {u("µ#10|20|1|2|3&-4|0"), "attack"},            // Bichito, right click
        {u("µ#10|20|1|1|0"), "ignored"},                // Bichito with 5 fields
        {u("µ#10|20|0|4|2"), "attack"},                 // Fiiium
        {u("µ#10|20|0|4|path|2"), "ignored"},           // Fiiium with 6 fields
        {u("µ#10|20|1|4|2"), "attack"},                 // Dale Dale: group 1 but button 4
        {u("µ#10|20|1|4|path|2"), "ignored"},
        {u("µ#10|20|2|5|3"), "attack"},                 // Telequinesis
        {u("µ#10|20|3|4|2"), "ignored"},                // GrupoAtaque 3
        {u("µ#10|20|-1|4|2"), "ignored"},               // GrupoAtaque -1
        {u("µ#10|20|0.5|4|2"), "ignored"},
        {u("µ#10|20|0|7|2"), "attack"},                 // unknown button: the battle ignores it
        {u("µ#x|20|0|4|2"), "ignored"},
        {u("µ#10|20|0|4|x"), "ignored"},
        {u("µ#10|20|0|4|"), "ignored"},
        {u("µ#10|20|1|1||0"), "attack"},                // an empty path passes the catalogue
        {u("µ#10|20|0|4"), "ignored"},
        {u("µ#10|20|0|4|2|3|4"), "ignored"},
        {u("µ#"), "ignored"},
        // Acknowledgement: one whole number.
        {u("¤#2"), "ack"},
        {u("¤#"), "ignored"},
        {u("¤#two"), "ignored"},
        {u("¤#2|3"), "ignored"},
        // Invitation: exactly 5 fields; the handshake checks their values.
        {u("Ð#Juan|8|1|1|1"), "invite"},
        {u("Ð#Juan|7|4|5|3"), "invite"},
        {u("Ð#Juan|8|1|1"), "ignored"},
        {u("Ð#Juan|8|1|1|1|1"), "ignored"},
        {u("Ð#"), "ignored"},
        // Acceptance: the nick, even empty (the handshake refuses it).
        {u("Êx#Juan"), "ignored"},
        {u("Ê#Juan"), "accept"},
        {u("Ê#"), "accept"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kindOf(parsePiece(c.piece)), c.kind) << c.piece.toStdString();
}

TEST(Messages, FieldsAreReadIntoTheirTypes) {
    EXPECT_EQ(readPosition(u("-37|533.5")), (PositionMessage{-37, 533.5}));
    EXPECT_EQ(readHealth(u("189")), HealthMessage{189});
    EXPECT_EQ(readAttack(u("10|20|1|2|3&-4|0")), (AttackMessage{10, 20, 1, 2, u("3&-4"), 0}));
    EXPECT_EQ(readAttack(u("1.5|2|2|4|7")), (AttackMessage{1.5, 2, 2, 4, {}, 7}));
    EXPECT_EQ(readAttackAck(u("12")), AttackAckMessage{12});
    EXPECT_EQ(readInvite(u("&BOT&|8|2|4|2")), (InviteMessage{u("&BOT&"), u("8"), u("2"), u("4"), u("2")}));
    EXPECT_EQ(readAccept(u("Juan Pérez")), AcceptMessage{u("Juan Pérez")});
    EXPECT_EQ(std::get<ChatMessage>(parsePiece(u("±#a|b ¿qué?"))).line, u("a|b ¿qué?"));
    // A chat's text is everything after its first "#": what was typed arrives whole.
    for (const QString& line : {u("a#b"), u("#"), u("##a|#")})
        EXPECT_EQ(std::get<ChatMessage>(parsePiece(buildChat(line))).line, line) << line.toStdString();
}

TEST(Messages, ChecksAgainstTheReceiversState) {
    struct HealthCase { int health; int max; bool applied; };
    for (const HealthCase c : {HealthCase{150, 100, false}, {100, 100, true}, {0, 100, true},
                               {-3, 100, true}, {201, 200, false}}) {
        EXPECT_EQ(healthWithin(HealthMessage{c.health}, c.max), c.applied) << c.health << " of " << c.max;
    }
    struct AckCase { int numId; int highest; bool passes; };
    for (const AckCase c : {AckCase{0, 1, true}, {1, 1, true}, {2, 1, false}, {3, 3, true},
                            {-1, 3, false}}) {
        EXPECT_EQ(ackWithin(AttackAckMessage{c.numId}, c.highest), c.passes) << c.numId << " of " << c.highest;
    }
    // The chat bound is the receiver's; the default is the 75 characters of the input line.
    EXPECT_TRUE(readChat(QString(10, u'a'), 10));
    EXPECT_FALSE(readChat(QString(11, u'a'), 10));
}

TEST(Messages, BuiltMessagesReadBackTheSame) {
    EXPECT_EQ(buildChat(u("hola")), u("±#hola"));
    EXPECT_EQ(buildPosition(800, -37), u("Þ#800|-37"));
    EXPECT_EQ(buildHealth(189), u("¶#189"));
    EXPECT_EQ(buildAttackAck(2), u("¤#2"));
    EXPECT_EQ(buildInvite(u("&BOT&"), 8, 2, 2, 2), u("Ð#&BOT&|8|2|2|2"));
    EXPECT_EQ(buildAccept(u("Juan")), u("Ê#Juan"));
    EXPECT_EQ(buildAttack(AttackMessage{10, 20, 1, 1, u("1&2*3&4"), 0}), u("µ#10|20|1|1|1&2*3&4|0"));
    // A path given to a power that does not carry one is left out.
    EXPECT_EQ(buildAttack(AttackMessage{10, 20, 0, 4, u("1&2"), 3}), u("µ#10|20|0|4|3"));

    EXPECT_EQ(std::get<ChatMessage>(parsePiece(buildChat(u("¡Hola, che!")))).line, u("¡Hola, che!"));
    EXPECT_EQ(std::get<PositionMessage>(parsePiece(buildPosition(533.25, -37))), (PositionMessage{533.25, -37}));
    EXPECT_EQ(std::get<HealthMessage>(parsePiece(buildHealth(-4))), HealthMessage{-4});
    for (const AttackMessage& a : {AttackMessage{0, 0, 0, 1, {}, 0}, AttackMessage{10, 20, 1, 2, u("0&25*-3&9"), 0},
                                   AttackMessage{799.5, 599, 2, 4, {}, 17}, AttackMessage{-37, -37, 1, 5, {}, 2}}) {
        EXPECT_EQ(std::get<AttackMessage>(parsePiece(buildAttack(a))), a) << buildAttack(a).toStdString();
    }
    EXPECT_EQ(std::get<AttackAckMessage>(parsePiece(buildAttackAck(9))), AttackAckMessage{9});
    const InviteMessage invite{u("Juan"), u("8"), u("3"), u("4"), u("1")};
    EXPECT_EQ(std::get<InviteMessage>(parsePiece(buildInvite(invite))), invite);
    EXPECT_EQ(std::get<AcceptMessage>(parsePiece(buildAccept(u("Ñoño")))), AcceptMessage{u("Ñoño")});
}

TEST(Messages, BuildersDoNotFilter) {
    // A "#" left in a nick makes the message unreadable (a chat line is the rest of its piece).
    EXPECT_EQ(parsePiece(buildAccept(u("a#b"))), Message{Ignored{}});
    // A "|" in a nick breaks the invitation's field count.
    EXPECT_EQ(parsePiece(buildInvite(u("a|b"), 8, 1, 1, 1)), Message{Ignored{}});
}

TEST(Messages, CatalogueTableNamesEveryCode) {
    ASSERT_EQ(catalogue().size(), 7u);
    for (const MessageRule& entry : catalogue()) {
        EXPECT_EQ(findRule(QChar(char16_t(entry.code))), &entry) << entry.name;
    }
    EXPECT_EQ(findRule(u'x'), nullptr);
    EXPECT_EQ(bichitoAttackFields().size(), 6u);
    EXPECT_EQ(QString(kSpaceReply), u(" "));
    // The codes are the Windows-1252 characters of the wire.
    EXPECT_EQ(QChar(char16_t(Code::Chat)), u("±")[0]);
    EXPECT_EQ(QChar(char16_t(Code::Position)), u("Þ")[0]);
    EXPECT_EQ(QChar(char16_t(Code::Health)), u("¶")[0]);
    EXPECT_EQ(QChar(char16_t(Code::Attack)), u("µ")[0]);
    EXPECT_EQ(QChar(char16_t(Code::AttackAck)), u("¤")[0]);
    EXPECT_EQ(QChar(char16_t(Code::Invite)), u("Ð")[0]);
    EXPECT_EQ(QChar(char16_t(Code::Accept)), u("Ê")[0]);
}
