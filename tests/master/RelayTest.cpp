// The relay of the real zorvan-master: pairing through the master session, the joined stream, and
// every connection it turns away, with short limits so that expiry and idleness show quickly.
#include "master/MasterProcess.h"
#include "net/MasterMessages.h"

#include <functional>
#include <memory>

using namespace zorvan::testing;
namespace msg = zorvan::net::master;

namespace {

// Builds a QString from UTF-8 text; every nick, frame code and log line below goes through it.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Life of a pairing token before the server gives it up; the expiry cases wait 3000 ms, twice
// this.
constexpr int kTokenMs = 1500;
// A joined pair that sends nothing this long is closed; the idle case allows 3000 ms for it.
constexpr int kIdleMs = 1000;
// Relay rate per connection: the rate case sends four times this (65536 bytes) and expects under
// 32768 in the first second.
constexpr int kBytesPerSecond = 16 * 1024;

// One server with the relay on port 0, its real port read back through relayPort(), and a
// refusal-line rate high enough that every refusal line the cases wait for is written.
struct RelayFixture {
    MasterProcess server{{QStringLiteral("--relay-port"), QStringLiteral("0"), QStringLiteral("--relay-token-ms"),
                          QString::number(kTokenMs), QStringLiteral("--relay-idle-ms"), QString::number(kIdleMs),
                          QStringLiteral("--relay-bytes-per-second"), QString::number(kBytesPerSecond),
                          QStringLiteral("--refusal-lines-per-second"), QStringLiteral("1000")}};
    // Owns every client made by player(); each is held by unique_ptr, so the references player()
    // hands out stay valid when the vector grows.
    std::vector<std::unique_ptr<RawClient>> players;

    // A logged-in player from an address of his own; the frames of the log-in are read.
    RawClient& player(const QString& nick, const char* from) {
        // emplace_back returns the new element; the RawClient it points to does not move on
        // reallocation.
        auto& c = players.emplace_back(std::make_unique<RawClient>(server.port(), from));
        EXPECT_EQ(c->frames(1), QStringList{q("-Identificate-#")});
        c->sendFrame(logIn(nick));
        // Waiting for the server's log line makes sure the log-in was handled before its frames
        // are drained.
        EXPECT_TRUE(server.waitForOutput(q("login %1").arg(nick)));
        // Drops the -OK- and list frames, so later awaited() calls only see frames sent after the
        // log-in.
        c->framesWithin(100);
        return *c;
    }
    // The first frame with that code that arrives within two seconds; the frames before it go.
    static QString awaited(RawClient& c, const QString& code) {
        // Frames without the code are read and thrown away; an empty string means nothing matching
        // came within two seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            const QStringList got = c.frames(1, 100);
            if (!got.isEmpty() && got.first().startsWith(code)) return got.first();
        }
        return {};
    }
    // The inviter asks for a pairing; both get the same token. Empty when refused.
    QString pair(RawClient& inviter, RawClient& invitee, const QString& inviteeNick) {
        // Sends the pairing request; the inviter should get -PuenteListo- and the invitee
        // -TeBuscan-.
        inviter.sendFrame(msg::buildPuente(inviteeNick));
        const auto ready = msg::parseServerPiece(awaited(inviter, q("-PuenteListo-#")));
        const auto sought = msg::parseServerPiece(awaited(invitee, q("-TeBuscan-#")));
        const auto* a = std::get_if<msg::PuenteListo>(&ready);
        const auto* b = std::get_if<msg::TeBuscan>(&sought);
        // Empty when either frame is missing or of another kind, the two tokens differ, or the
        // port named is not this server's relay.
        if (!a || !b || a->pairing.token != b->pairing.token || a->pairing.port != server.relayPort()) return {};
        return a->pairing.token;
    }
    // A connection to the relay that presents the token.
    std::unique_ptr<RawClient> present(const QString& token, const char* from = "127.0.0.1") {
        auto c = std::make_unique<RawClient>(server.relayPort(), from);
        // The token goes as Latin-1 followed by the marker; nothing is read here, so callers check
        // joined() or closedWithin().
        c->send(token.toLatin1() + kMarker);
        return c;
    }
};

// Both sides joined: each has the relay's one empty frame.
bool joined(RawClient& a, RawClient& b) { return a.bytes(1, 2000) == "\xF0" && b.bytes(1, 2000) == "\xF0"; }

}  // namespace

// The relay joins two players and turns away everything else; one row per rule.
TEST(Relay, JoinsTwoPlayersAndRefusesEverythingElse) {
    RelayFixture f;
    ASSERT_NE(f.server.relayPort(), 0);
    // Ana and Beto, and Carla and Dario, are the pairs the cases use in turn; each case expects
    // the previous pairings of its players to have ended or expired.
    RawClient& ana = f.player(q("Ana"), "127.0.3.1");
    RawClient& beto = f.player(q("Beto"), "127.0.3.2");
    RawClient& carla = f.player(q("Carla"), "127.0.3.3");
    RawClient& dario = f.player(q("Dario"), "127.0.3.4");

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the log-in is told the relay's port",
         [&] {
             // A client made without player(), so that the log-in reply itself can be checked: the
             // relay's port comes right after -OK-.
             RawClient c(f.server.port(), "127.0.3.9");
             c.frames(1);
             c.sendFrame(logIn(q("Eva")));
             EXPECT_EQ(c.frames(2), (QStringList{q("-OK-#"), msg::buildHayPuente(f.server.relayPort())}));
         }},
        {"a pairing relays both ways, unchanged and in order, and is logged",
         [&] {
             const QString token = f.pair(ana, beto, q("Beto"));
             ASSERT_FALSE(token.isEmpty());
             EXPECT_TRUE(f.server.waitForOutput(q("pairing Ana with Beto through the relay")));
             auto a = f.present(token, "127.0.3.1");
             // The first side waits for the other; what it sends meanwhile is held, not lost.
             const QByteArray invitation("\xD0#Ana|8|2|4|2\xF0");
             a->send(invitation);
             auto b = f.present(token, "127.0.3.2");
             ASSERT_TRUE(joined(*a, *b));
             EXPECT_TRUE(f.server.waitForOutput(q("relaying Ana and Beto")));
             EXPECT_EQ(b->bytes(invitation.size(), 2000), invitation);
             QByteArray every;
             // All 256 byte values, the marker among them, so any change made by the relay shows.
             for (int i = 0; i < 256; ++i) every.append(char(i));
             b->send(every);
             EXPECT_EQ(a->bytes(256, 2000), every);
             // One side leaves: the other's connection ends too.
             a->close();
             EXPECT_TRUE(b->closedWithin(2000));
             EXPECT_TRUE(f.server.waitForOutput(q("relayed match of Ana and Beto ended")));
             // ... and the token is spent.
             auto late = f.present(token);
             EXPECT_TRUE(late->closedWithin(2000));
         }},
        {"a made-up token",
         [&] {
             // A token the server never issued.
             auto c = f.present(QString(32, u'a'));
             EXPECT_TRUE(c->closedWithin(2000));
             EXPECT_TRUE(f.server.waitForOutput(q("relay refused 127.0.0.1: unknown or used relay token")));
         }},
        {"no marker within the first 64 bytes",
         [&] {
             RawClient c(f.server.relayPort());
             // Sixty-four bytes with no marker: the relay stops waiting for a token at that
             // length.
             c.send(QByteArray(64, 'a'));
             EXPECT_TRUE(c.closedWithin(2000));
             EXPECT_TRUE(f.server.waitForOutput(q("no relay token")));
         }},
        {"a third connection with the token of a running match",
         [&] {
             const QString token = f.pair(carla, dario, q("Dario"));
             auto a = f.present(token), b = f.present(token);
             ASSERT_TRUE(joined(*a, *b));
             auto third = f.present(token);
             EXPECT_TRUE(third->closedWithin(2000));
             // The refused third connection gets nothing before it is closed.
             EXPECT_EQ(third->taken(), QStringList{});
             // The match is not disturbed.
             a->send("hola\xF0");
             EXPECT_EQ(b->frames(1), QStringList{q("hola")});
             a->close();
             EXPECT_TRUE(b->closedWithin(2000));
         }},
        {"one relayed match per player at a time",
         [&] {
             // This pairing is never presented: it must expire on its own, which the rest of the
             // case relies on.
             const QString token = f.pair(ana, beto, q("Beto"));
             ASSERT_FALSE(token.isEmpty());
             carla.sendFrame(msg::buildPuente(q("Ana")));
             EXPECT_EQ(RelayFixture::awaited(carla, q("-SinPuente-#")), q("-SinPuente-#Ana"));
             ana.sendFrame(msg::buildPuente(q("Carla")));
             EXPECT_EQ(RelayFixture::awaited(ana, q("-SinPuente-#")), q("-SinPuente-#Carla"));
             // Nobody of that nick, and oneself: refused as well.
             carla.sendFrame(msg::buildPuente(q("Nadie")));
             EXPECT_EQ(RelayFixture::awaited(carla, q("-SinPuente-#")), q("-SinPuente-#Nadie"));
             carla.sendFrame(msg::buildPuente(q("Carla")));
             EXPECT_EQ(RelayFixture::awaited(carla, q("-SinPuente-#")), q("-SinPuente-#Carla"));
             // Not used in time: it expires, and the players are free again.
             EXPECT_TRUE(f.server.waitForOutput(q("pairing of Ana with Beto given up: token expired"), 3000));
             auto a = f.present(token);
             EXPECT_TRUE(a->closedWithin(2000));
             EXPECT_FALSE(f.pair(ana, beto, q("Beto")).isEmpty());
             EXPECT_TRUE(f.server.waitForOutput(q("pairing of Ana with Beto given up: token expired"), 3000));
         }},
        {"the first side waits no longer than the token lives",
         [&] {
             const QString token = f.pair(carla, dario, q("Dario"));
             // Only one side presents; its connection is closed when the token expires, and the
             // token cannot be used afterwards.
             auto a = f.present(token);
             EXPECT_TRUE(a->closedWithin(3000));
             auto b = f.present(token);
             EXPECT_TRUE(b->closedWithin(2000));
         }},
        {"more than the rate is delayed, never dropped",
         [&] {
             const QString token = f.pair(ana, beto, q("Beto"));
             auto a = f.present(token), b = f.present(token);
             ASSERT_TRUE(joined(*a, *b));
             // Four seconds' worth at the rate; the i*7%251 pattern makes a lost, repeated or
             // misplaced chunk show in the comparison.
             QByteArray burst(4 * kBytesPerSecond, Qt::Uninitialized);
             for (qsizetype i = 0; i < burst.size(); ++i) burst[i] = char(i * 7 % 251);
             a->send(burst);
             // Within the first second the relay passes about a second's worth, not the burst.
             const QByteArray early = b->bytes(burst.size(), 1000);
             EXPECT_LT(early.size(), 2 * kBytesPerSecond);
             const QByteArray rest = b->bytes(burst.size() - early.size(), 15000);
             EXPECT_EQ(early + rest, burst);
             a->close();
             EXPECT_TRUE(b->closedWithin(2000));
         }},
        {"an idle pair is closed",
         [&] {
             const QString token = f.pair(carla, dario, q("Dario"));
             auto a = f.present(token), b = f.present(token);
             ASSERT_TRUE(joined(*a, *b));
             // Neither side sends; after kIdleMs both connections are closed.
             EXPECT_TRUE(a->closedWithin(3000));
             EXPECT_TRUE(b->closedWithin(1000));
             EXPECT_TRUE(f.server.waitForOutput(q("relayed match of Carla and Dario ended: idle")));
         }},
        {"more connections than one address may hold",
         [&] {
             std::vector<std::unique_ptr<RawClient>> held;
             // Sixteen connections from one address held without a token; the seventeenth is
             // refused.
             for (int i = 0; i < 16; ++i) held.push_back(std::make_unique<RawClient>(f.server.relayPort(), "127.0.3.50"));
             RawClient extra(f.server.relayPort(), "127.0.3.50");
             EXPECT_TRUE(extra.closedWithin(2000));
             EXPECT_TRUE(f.server.waitForOutput(q("too many relay connections from this address")));
             RawClient other(f.server.relayPort(), "127.0.3.51");
             // A different address is still accepted at that moment.
             EXPECT_FALSE(other.closedWithin(200));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
    // On any failure the server's log is printed to help find the cause.
    if (::testing::Test::HasFailure()) std::printf("%s\n", f.server.output().toUtf8().constData());
}

// Without a relay the log-in says nothing of one, and a pairing is refused.
TEST(Relay, ServerWithoutRelayRefusesPairings) {
    // No relay options, so this server runs no relay.
    MasterProcess server;
    RawClient ana(server.port(), "127.0.3.1"), beto(server.port(), "127.0.3.2");
    for (auto [c, nick] : {std::pair{&ana, "Ana"}, std::pair{&beto, "Beto"}}) {
        c->frames(1);
        c->sendFrame(logIn(q(nick)));
        ASSERT_TRUE(server.waitForOutput(q("login %1").arg(q(nick))));
    }
    // Without a relay the log-in reply has no relay frame: -OK- is followed straight by the list.
    EXPECT_EQ(ana.frames(2), (QStringList{q("-OK-#"), entro(q("Ana"), q("127.0.3.1"))}));
    ana.sendFrame(msg::buildPuente(q("Beto")));
    // awaited() is static, so it is used here without a fixture.
    EXPECT_EQ(RelayFixture::awaited(ana, q("-SinPuente-#")), q("-SinPuente-#Beto"));
}
