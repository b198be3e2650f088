// The lobby's message line: what became of an invitation or a match, the deadlines of an
// invitation, and the cancel while waiting for the answer.
#include "LobbyFixture.h"
#include "net/Socket.h"
#include "shared/Cp1252.h"

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

const QString kEnviar = QStringLiteral("Enviar invitación");
const QString kEsperando = QStringLiteral("Esperando respuesta...");
constexpr int kSecond = Clock::kQuantaPerSecond;

QByteArray wire(const QString& text) { return cp1252::encode(text + QChar(0xF0)); }

void settle(TestLobby& l, int rounds = 30) {
    for (int i = 0; i < rounds; ++i) {
        QTest::qWait(2);
        l.step();
    }
}

// A lobby A that invites B's address, where a plain server stands in for B's game.
struct Inviting {
    std::pair<Link, Link> links = twoMachines();
    TestLobby a{{}, {}, links.first};
    QTcpServer b;
    std::unique_ptr<QTcpSocket> peer;

    Inviting() {
        a.useDispatcher();
        a.open();
        a.step();
        a.lobby->nick().set(QStringLiteral("Ana"));
        a.lobby->chooseTab(Lobby::Tab::Invitations);
        a.lobby->handshake().setInviteTarget(links.second.address);
    }
    const QString& address() const { return links.second.address; }
    QString notice() const { return a.lobby->notice().text(); }
    Handshake& handshake() { return a.lobby->handshake(); }
    // B's game is there and takes the invitation; it answers nothing yet.
    bool inviteAndWait() {
        if (!b.listen(QHostAddress(address()), links.second.port)) return false;
        handshake().cmdEnviar_Click();
        if (!waitFor([&] { return b.hasPendingConnections() && handshake().inviteButtonCaption() == kEsperando; }, {&a}))
            return false;
        peer.reset(b.nextPendingConnection());
        return waitFor([&] { return peer->bytesAvailable() > 0; }, {&a});
    }
};

TEST(Notice, NobodyListensAtTheAddress) {
    Inviting i;
    i.handshake().cmdEnviar_Click();
    ASSERT_TRUE(waitFor([&] { return !i.notice().isEmpty(); }, {&i.a}));
    EXPECT_EQ(i.notice(), "No hay ningún juego de Zorvan en " + i.address() + ".");
    EXPECT_EQ(i.handshake().inviteButtonCaption(), kEnviar);
}

// A connection that does not come up within 10 s is given up (the clock runs ahead of the
// connect here: the socket is still connecting when the deadline comes).
TEST(Notice, AConnectionThatDoesNotComeUpIsGivenUpAfterTenSeconds) {
    Inviting i;
    i.handshake().cmdEnviar_Click();
    ASSERT_EQ(i.handshake().outgoing(), Handshake::Outgoing::Connecting);
    i.a.step(10 * kSecond - 1);
    EXPECT_EQ(i.handshake().outgoing(), Handshake::Outgoing::Connecting);
    i.a.step(1);
    EXPECT_EQ(i.handshake().outgoing(), Handshake::Outgoing::None);
    EXPECT_EQ(i.a.wsC()->state(), net::Closed);
    EXPECT_EQ(i.notice(), "No hay ningún juego de Zorvan en " + i.address() + ".");
}

TEST(Notice, AProgramThatNeverAnswersTheInvitationIsGivenUpAfterAMinute) {
    Inviting i;
    ASSERT_TRUE(i.inviteAndWait());
    bool dropped = false;
    QObject::connect(i.peer.get(), &QTcpSocket::disconnected, [&] { dropped = true; });
    i.a.step(59 * kSecond);
    EXPECT_EQ(i.handshake().inviteButtonCaption(), kEsperando);
    EXPECT_EQ(i.notice(), "");
    i.a.step(kSecond);
    EXPECT_EQ(i.handshake().inviteButtonCaption(), kEnviar);
    EXPECT_EQ(i.notice(), i.address() + " no respondió la invitación.");
    EXPECT_TRUE(waitFor([&] { return dropped; }, {&i.a}));
}

// The invited side closes the connection without accepting: a declined invitation. The line
// goes after 10 s, or with the player's next action.
TEST(Notice, TheInvitedSideClosesWithoutAccepting) {
    for (const bool byAction : {false, true}) {
        Inviting i;
        ASSERT_TRUE(i.inviteAndWait());
        i.peer->close();
        ASSERT_TRUE(waitFor([&] { return !i.notice().isEmpty(); }, {&i.a}));
        EXPECT_EQ(i.notice(), i.address() + " no aceptó la invitación.");
        EXPECT_EQ(i.handshake().inviteButtonCaption(), kEnviar);
        if (byAction) {
            i.a.lobby->chooseTab(Lobby::Tab::Players);
        } else {
            i.a.step(10 * kSecond - 2);
            EXPECT_NE(i.notice(), "");
            i.a.step(2);
        }
        EXPECT_EQ(i.notice(), "");
    }
}

TEST(Notice, TheOpponentLeavesTheMatch) {
    Inviting i;
    ASSERT_TRUE(i.inviteAndWait());
    i.peer->write(wire(QStringLiteral("Ê#Zed")));
    ASSERT_TRUE(waitFor([&] { return i.a.stub()->isShown(); }, {&i.a}));
    EXPECT_EQ(i.notice(), "");
    i.peer->close();
    ASSERT_TRUE(waitFor([&] { return !i.notice().isEmpty(); }, {&i.a}));
    EXPECT_EQ(i.notice(), "Zed dejó la partida.");
    EXPECT_TRUE(i.a.lobby->lobbyShown());
}

// While the answer is awaited, the invite button cancels: the connection closes, the lobby is
// back to "Enviar invitación", and nothing is said (the player did it).
TEST(Notice, AClickWhileWaitingForTheAnswerCancels) {
    Inviting i;
    ASSERT_TRUE(i.inviteAndWait());
    bool dropped = false;
    QObject::connect(i.peer.get(), &QTcpSocket::disconnected, [&] { dropped = true; });
    i.handshake().cmdEnviar_Click();
    EXPECT_EQ(i.handshake().inviteButtonCaption(), kEnviar);
    EXPECT_TRUE(waitFor([&] { return dropped; }, {&i.a}));
    settle(i.a);
    EXPECT_EQ(i.notice(), "");
    // The deadline went with the invitation.
    i.a.step(61 * kSecond);
    EXPECT_EQ(i.notice(), "");
}

}  // namespace
}  // namespace zorvan::testing
