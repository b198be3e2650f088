/*
 * Checks the lobby's text messages. build functions produce "-Code-#payload" strings with fields
 * joined by the bullet character, and cp1252::encode gives their wire bytes. parseServerPiece and
 * parseClientPiece turn one piece back into a message variant, and they answer Ignored whenever
 * the code, the field count or any field is not exactly right. checkLogIn gives the server's
 * verdict on LogIn fields for an expected version. The discovery requests and answers are single
 * text lines: "check <port>" and "address <addr> <state>".
 */
#include "net/DiscoveryMessages.h"
#include "net/MasterMessages.h"
#include "shared/Cp1252.h"

#include <gtest/gtest.h>

using namespace zorvan::net::master;
namespace discovery = zorvan::net::discovery;

namespace {

// The pieces below write the bullet as "•" in UTF-8; u makes it the QString character that
// cp1252::encode emits as byte 0x95, as the wire expectations show.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The fields are in the order the wire carries them; this is the baseline that checkLogIn must
// accept for version 8.
const LogIn kAna{u("Ana"), u("8"), u("200.1.2.3"), u("192.168.0.5"), u("4"), u("+")};
// The token is 32 lowercase hex digits, the only form PairingsWithBadFieldsAreIgnored lets
// through.
const Pairing kPairing{u("0123456789abcdef0123456789abcdef"), u("relay.example.org"), 526, u("Ana")};

}  // namespace

TEST(MasterMessages, LogInIsSixFieldsJoinedByTheBulletByte) {
    const QByteArray wire = zorvan::cp1252::encode(buildLogIn(kAna));
    // The literal is split after each "\x95" that is followed by a hex digit, because a C++ hex
    // escape swallows every hex digit after it; "\x958" would be one out-of-range escape.
    EXPECT_EQ(wire, QByteArray("-LogIn-#Ana\x95" "8\x95" "200.1.2.3\x95" "192.168.0.5\x95" "4\x95+"));
    EXPECT_EQ(parseClientPiece(buildLogIn(kAna)), ClientMessage(LogInMessage{kAna}));
    // mid(8) drops the eight bytes of "-LogIn-#", so Entro must carry the same six fields in the
    // same order.
    EXPECT_EQ(zorvan::cp1252::encode(buildEntro(kAna)), QByteArray("-Entro-#") + wire.mid(8));
}

TEST(MasterMessages, EveryBuiltMessageReadsBack) {
    struct Case { QString built; ServerMessage read; };
    const Case cases[] = {
        {buildIdentificate(), Identificate{}},   {buildVersion(), WrongVersion{}},
        {buildYaHayUno(), YaHayUno{}},           {buildOK(), OK{}},
        {buildEntro(kAna), Entro{kAna}},         {buildSalio(u("Ana")), Salio{u("Ana")}},
        {buildTePiden(u("Beto")), TePiden{u("Beto")}},
        {buildHayPuente(526), HayPuente{526}},
        {buildPuenteListo(kPairing), PuenteListo{kPairing}},
        {buildTeBuscan(kPairing), TeBuscan{kPairing}},
        {buildSinPuente(u("Beto")), SinPuente{u("Beto")}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseServerPiece(c.built), c.read) << c.built.toStdString();
    EXPECT_EQ(buildOK(), u("-OK-#"));
    EXPECT_EQ(buildIdentificate(), u("-Identificate-#"));
    EXPECT_EQ(buildPedir(u("Ana")), u("-Pedir-#Ana"));
    EXPECT_EQ(parseClientPiece(buildPedir(u("Ana"))), ClientMessage(Pedir{u("Ana")}));
    EXPECT_EQ(buildPuente(u("Beto")), u("-Puente-#Beto"));
    EXPECT_EQ(parseClientPiece(buildPuente(u("Beto"))), ClientMessage(Puente{u("Beto")}));
    // The same split is needed before "526" and before "Ana", since 'A' is also a hex digit.
    EXPECT_EQ(zorvan::cp1252::encode(buildTeBuscan(kPairing)),
              QByteArray("-TeBuscan-#0123456789abcdef0123456789abcdef\x95relay.example.org\x95" "526\x95" "Ana"));
}

// A pairing that is not exactly right is no pairing: the lobby must never connect somewhere
// half-read.
TEST(MasterMessages, PairingsWithBadFieldsAreIgnored) {
    // Each piece breaks exactly one rule that the accepted piece below keeps. An empty host
    // between two bullets is allowed there, but a host with a blank is not.
    const char* pieces[] = {
        "-TeBuscan-#0123456789abcdef0123456789abcdef••526",                   // no nick
        "-TeBuscan-#0123456789abcdef0123456789abcde••526•Ana",                 // token too short
        "-TeBuscan-#0123456789ABCDEF0123456789abcdef••526•Ana",                // capitals
        "-TeBuscan-#0123456789abcdef0123456789abcdeg••526•Ana",                // not hex
        "-PuenteListo-#0123456789abcdef0123456789abcdef••0•Ana",               // port 0
        "-PuenteListo-#0123456789abcdef0123456789abcdef••65536•Ana",           // port too large
        "-PuenteListo-#0123456789abcdef0123456789abcdef••0526•Ana",            // leading zero
        "-PuenteListo-#0123456789abcdef0123456789abcdef•a host•526•Ana",       // a blank in the host
        "-PuenteListo-#0123456789abcdef0123456789abcdef••526•Ana•x",           // five fields
        "-HayPuente-#",                                                        // no port
        "-HayPuente-#-1",
    };
    for (const char* p : pieces) EXPECT_EQ(parseServerPiece(u(p)), ServerMessage(Ignored{})) << p;
    // The empty host reads as a default QString, not as a refusal.
    EXPECT_EQ(parseServerPiece(u("-PuenteListo-#0123456789abcdef0123456789abcdef••526•Ana")),
              ServerMessage(PuenteListo{{u("0123456789abcdef0123456789abcdef"), {}, 526, u("Ana")}}));
}

TEST(MasterMessages, PiecesThatAreNotMessages) {
    const char* pieces[] = {
        "-OK-",                      // no "#"
        "",                          // the empty piece after the last marker
        "-OK-#a#b",                  // three fields
        "-Entro-#Ana•8•1.2.3.4",     // too few fields
        "-Entro-#Ana•8•1•2•3•4•5",   // too many
        "-Nuevo-#x",                 // unknown code
        "-ok-#",                     // codes are exact
    };
    for (const char* p : pieces) EXPECT_EQ(parseServerPiece(u(p)), ServerMessage(Ignored{})) << p;
    // Payloads the codes ignore may be anything.
    EXPECT_EQ(parseServerPiece(u("-OK-#lo que sea")), ServerMessage(OK{}));
    EXPECT_EQ(parseClientPiece(u("-LogIn-#Ana•8")), ClientMessage(Ignored{}));
    // This piece has six well-formed fields, but Entro is a server code, so the client parser
    // ignores it; only client codes such as LogIn, Pedir and Puente are read here.
    EXPECT_EQ(parseClientPiece(u("-Entro-#Ana•8•1.2.3.4•1.2.3.4•0•+")), ClientMessage(Ignored{}));
}

TEST(MasterMessages, TheServersLogInChecks) {
    struct Case { const char* name; LogIn fields; LogInCheck verdict; };
    // with copies kAna and applies one change, so each row differs from the accepted baseline only
    // in the field it names.
    auto with = [](auto change) {
        LogIn f = kAna;
        change(f);
        return f;
    };
    // Version comes first: "7", "ocho" and "9" with an empty nick all give WrongVersion rather
    // than Malformed. After that, the nick must be 1 to 20 characters with no bullet, line break
    // or accent. Addresses must have four dot parts of 0 to 255 with at most three digits and no
    // blanks. The score runs from -32768 to 32767 without a plus sign, and connectivity is a
    // single "+" or "-".
    const Case cases[] = {
        {"as the game sends it", kAna, LogInCheck::Accepted},
        {"closed port", with([](LogIn& f) { f.connectivity = u("-"); }), LogInCheck::Accepted},
        {"negative score", with([](LogIn& f) { f.score = u("-32768"); }), LogInCheck::Accepted},
        {"20-character nick", with([](LogIn& f) { f.nick = QString(20, u'n'); }), LogInCheck::Accepted},
        {"address 0.0.0.0", with([](LogIn& f) { f.publicAddress = u("0.0.0.0"); }), LogInCheck::Accepted},
        {"another version", with([](LogIn& f) { f.version = u("7"); }), LogInCheck::WrongVersion},
        {"version text", with([](LogIn& f) { f.version = u("ocho"); }), LogInCheck::WrongVersion},
        {"another version, bad nick", with([](LogIn& f) { f.version = u("9"); f.nick = {}; }), LogInCheck::WrongVersion},
        {"empty nick", with([](LogIn& f) { f.nick = {}; }), LogInCheck::Malformed},
        {"21-character nick", with([](LogIn& f) { f.nick = QString(21, u'n'); }), LogInCheck::Malformed},
        {"nick with a bullet", with([](LogIn& f) { f.nick = u("A•"); }), LogInCheck::Malformed},
        {"nick with a line break", with([](LogIn& f) { f.nick = u("A\r\n"); }), LogInCheck::Malformed},
        {"nick with an accent", with([](LogIn& f) { f.nick = u("Andrés"); }), LogInCheck::Malformed},
        {"three-part address", with([](LogIn& f) { f.publicAddress = u("1.2.3"); }), LogInCheck::Malformed},
        {"five-part address", with([](LogIn& f) { f.networkAddress = u("1.2.3.4.5"); }), LogInCheck::Malformed},
        {"address part 256", with([](LogIn& f) { f.networkAddress = u("1.2.3.256"); }), LogInCheck::Malformed},
        {"address part of 4 digits", with([](LogIn& f) { f.publicAddress = u("1.2.3.0004"); }), LogInCheck::Malformed},
        {"address with a blank", with([](LogIn& f) { f.publicAddress = u("1.2.3.4 "); }), LogInCheck::Malformed},
        {"empty address", with([](LogIn& f) { f.publicAddress = {}; }), LogInCheck::Malformed},
        {"score 32768", with([](LogIn& f) { f.score = u("32768"); }), LogInCheck::Malformed},
        {"score -32769", with([](LogIn& f) { f.score = u("-32769"); }), LogInCheck::Malformed},
        {"score with a plus", with([](LogIn& f) { f.score = u("+4"); }), LogInCheck::Malformed},
        {"score empty", with([](LogIn& f) { f.score = {}; }), LogInCheck::Malformed},
        {"connectivity empty", with([](LogIn& f) { f.connectivity = {}; }), LogInCheck::Malformed},
        {"connectivity ++", with([](LogIn& f) { f.connectivity = u("++"); }), LogInCheck::Malformed},
    };
    for (const Case& c : cases) EXPECT_EQ(checkLogIn(c.fields, 8), c.verdict) << c.name;
}

TEST(DiscoveryMessages, RequestsAndAnswers) {
    EXPECT_EQ(discovery::buildCheckRequest(523), QByteArray("check 523\n"));
    struct Request { const char* line; std::optional<quint16> port; };
    // A port is read only from lowercase "check", one blank, and 1 to 65535 without leading zeros;
    // a trailing "\r" is tolerated.
    const Request requests[] = {
        {"check 523", 523}, {"check 523\r", 523}, {"check 1", 1},     {"check 65535", 65535},
        {"check 0", {}},    {"check 65536", {}},  {"check -1", {}},   {"check ", {}},
        {"check 52a", {}},  {"check  523", {}},   {"CHECK 523", {}},  {"check 000523", {}},
    };
    for (const Request& r : requests) EXPECT_EQ(discovery::readCheckRequest(r.line), r.port) << r.line;

    using discovery::PortState;
    EXPECT_EQ(discovery::buildCheckAnswer(u("200.1.2.3"), PortState::Open), QByteArray("address 200.1.2.3 open\n"));
    struct Answer { const char* line; std::optional<discovery::CheckAnswer> answer; };
    // An answer needs exactly "address", an address and one of open, closed or busy; "::1" passes,
    // but an address holding markup does not.
    const Answer answers[] = {
        {"address 200.1.2.3 open", discovery::CheckAnswer{u("200.1.2.3"), PortState::Open}},
        {"address 10.0.0.1 closed\r", discovery::CheckAnswer{u("10.0.0.1"), PortState::Closed}},
        {"address ::1 busy", discovery::CheckAnswer{u("::1"), PortState::Busy}},
        {"address 200.1.2.3 maybe", {}},
        {"address <b>evil</b> open", {}},
        {"address 200.1.2.3", {}},
        {"address 200.1.2.3 open extra", {}},
        {"200.1.2.3 open", {}},
    };
    for (const Answer& a : answers) EXPECT_EQ(discovery::readCheckAnswer(a.line), a.answer) << a.line;
}
