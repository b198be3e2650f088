// The lobby and the master server: two lobbies and the real server on loopback log in, list each
// other, invite from the list, ask for invitations and leave; and what the lobby does with each
// server message on its own.
#include "LobbyFixture.h"
#include "master/MasterServer.h"
#include "net/MasterMessages.h"
#include "shared/Cp1252.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

using Master = MasterSession::State;

// The real server, in this process, on a free port of 127.0.0.1.
struct Server {
    const bool application = (ensureApplication(), true);  // before the server's sockets
    master::MasterServer server{master::Limits{}, 8, [](const QString&) {}};
    quint16 port = 0;
    Server() {
        port = freePort();
        EXPECT_TRUE(server.start(QHostAddress(QStringLiteral("127.0.0.1")), port));
    }
};

// Two players on two machines who know the server, each with a public address.
struct ListedPlayers : Server, TwoPlayers {
    ListedPlayers() : TwoPlayers(port) {
        a.lobby->address().setPublicAddress(a.address);
        b.lobby->address().setPublicAddress(b.address);
    }
    bool logIn(TestLobby& l) {
        l.lobby->session().cmdConectar_Click();
        return waitFor([&] { return l.lobby->session().state() == Master::LoggedIn; }, {&a, &b});
    }
    bool bothListBoth() {
        return waitFor([&] { return a.lobby->session().players.size() == 2 && b.lobby->session().players.size() == 2; }, {&a, &b});
    }
    int row(TestLobby& l, const QString& nick) {
        const auto& e = l.lobby->session().players.entries();
        for (int i = 0; i < e.size(); ++i)
            if (e[i].nick == nick) return i;
        return -1;
    }
};

TEST(MasterSession, TwoPlayersMeetInTheListAndOneInvitesTheOther) {
    ListedPlayers p;
    ASSERT_TRUE(p.logIn(p.a));
    EXPECT_EQ(p.a.lobby->session().connectButtonCaption(), QStringLiteral("Desconectar"));
    ASSERT_TRUE(p.logIn(p.b));
    ASSERT_TRUE(p.bothListBoth());
    const ListedPlayer* beto = p.a.lobby->session().players.findFirst(QStringLiteral("Beto"));
    ASSERT_NE(beto, nullptr);
    EXPECT_EQ(beto->score, QStringLiteral("0"));
    EXPECT_EQ(beto->connectivity, QStringLiteral("+"));
    EXPECT_EQ(beto->publicAddress(), p.b.address);

    // A picks Beto from the list and invites him by his nick.
    p.a.lobby->session().lsvUsers_Click(p.row(p.a, QStringLiteral("Beto")));
    EXPECT_TRUE(p.a.lobby->session().mnInvitarEnabled());
    EXPECT_TRUE(p.a.lobby->session().mnPedirEnabled());
    p.a.lobby->session().mnInvitar_Click();
    EXPECT_EQ(p.a.lobby->handshake().inviteTarget(), QStringLiteral("{Beto}"));
    EXPECT_EQ(p.a.lobby->tab(), Lobby::Tab::Invitations);
    ASSERT_TRUE(waitFor([&] { return p.b.lobby->handshake().invitation().has_value(); }, {&p.a, &p.b}));
    EXPECT_EQ(p.b.lobby->handshake().invitation()->nick, QStringLiteral("Ana"));
    p.b.lobby->handshake().cmdAceptar_Click();
    ASSERT_TRUE(waitFor([&] { return p.a.stub()->isShown() && p.b.stub()->isShown(); }, {&p.a, &p.b}));
    // A match takes both off the server.
    EXPECT_EQ(p.a.lobby->session().state(), Master::Offline);
    EXPECT_EQ(p.b.lobby->session().state(), Master::Offline);
}

TEST(MasterSession, ARequestToBeInvitedIsAskedAndAnswered) {
    struct Case {
        const char* name;
        MessageBoxes::Answer answer;
        bool invites;
    };
    for (const Case c : {Case{"yes", MessageBoxes::Answer::Yes, true}, Case{"no", MessageBoxes::Answer::No, false}}) {
        ListedPlayers p;
        p.a.fake.answer = c.answer;
        ASSERT_TRUE(p.logIn(p.a)) << c.name;
        ASSERT_TRUE(p.logIn(p.b)) << c.name;
        ASSERT_TRUE(p.bothListBoth()) << c.name;
        p.b.lobby->session().lsvUsers_Click(p.row(p.b, QStringLiteral("Ana")));
        p.b.lobby->session().mnPedir_Click();
        ASSERT_TRUE(waitFor([&] { return !p.a.fake.boxes.isEmpty(); }, {&p.a, &p.b})) << c.name;
        EXPECT_EQ(p.a.fake.boxes[0].icon, MessageBoxes::Icon::Information);
        EXPECT_EQ(p.a.fake.boxes[0].text, QStringLiteral("Beto te está pidiendo que lo invites a jugar. ¿Aceptás?"));
        if (c.invites) {
            ASSERT_TRUE(waitFor([&] { return p.b.lobby->handshake().invitation().has_value(); }, {&p.a, &p.b})) << c.name;
            EXPECT_EQ(p.a.lobby->handshake().inviteTarget(), QStringLiteral("{Beto}"));
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return p.a.lobby->session().players.findFirst(QStringLiteral("Beto"))->refused; }, {&p.a, &p.b}));
        // A second request is not asked again.
        p.b.lobby->session().lsvUsers_Click(p.row(p.b, QStringLiteral("Ana")));
        p.b.lobby->session().mnPedir_Click();
        for (int i = 0; i < 30; ++i) {
            QTest::qWait(2);
            p.a.step();
        }
        EXPECT_EQ(p.a.fake.boxes.size(), 1) << c.name;
        EXPECT_EQ(p.a.lobby->handshake().outgoing(), Handshake::Outgoing::None);
    }
}

TEST(MasterSession, APlayerWhoLeavesGoesFromTheList) {
    ListedPlayers p;
    ASSERT_TRUE(p.logIn(p.a));
    ASSERT_TRUE(p.logIn(p.b));
    ASSERT_TRUE(p.bothListBoth());
    p.b.lobby->session().cmdConectar_Click();  // "Desconectar"
    EXPECT_EQ(p.b.lobby->session().state(), Master::Offline);
    ASSERT_TRUE(waitFor([&] { return p.a.lobby->session().players.size() == 1; }, {&p.a, &p.b}));
    EXPECT_EQ(p.a.lobby->session().players.entries()[0].nick, QStringLiteral("Ana"));
}

// The server turns the log-in down: the warning, and the button waits for the close.
TEST(MasterSession, AnotherVersionOrATakenNickIsRefusedWithItsWarning) {
    ListedPlayers p;
    ASSERT_TRUE(p.logIn(p.a));
    p.b.lobby->nick().set(QStringLiteral("Ana"));
    p.b.lobby->session().cmdConectar_Click();
    ASSERT_TRUE(waitFor([&] { return !p.b.fake.boxes.isEmpty(); }, {&p.a, &p.b}));
    EXPECT_EQ(p.b.fake.boxes[0].text,
              QStringLiteral("No se puede conectar porque ya hay un usuario conectado con el mismo nombre"));
    ASSERT_TRUE(waitFor([&] { return p.b.lobby->session().state() == Master::Offline; }, {&p.a, &p.b}));
    EXPECT_EQ(p.b.lobby->session().connectButtonCaption(), QStringLiteral("Conectar"));

    TestLobby old{{}, {}, TwoPlayers::withMaster(Link{}, p.port)};
    old.open();
    old.game.VersionJuego = 7;
    old.lobby->nick().set(QStringLiteral("Viejo"));
    old.lobby->address().setPublicAddress(QStringLiteral("127.0.0.1"));
    old.lobby->session().cmdConectar_Click();
    ASSERT_TRUE(waitFor([&] { return !old.fake.boxes.isEmpty(); }, {&old}));
    EXPECT_EQ(old.fake.boxes[0].text,
              QStringLiteral("No se puede conectar porque el servidor usa una versión distinta del juego"));
}

TEST(MasterSession, ConnectingNeedsANickAnAddressAndAFullMode) {
    struct Case {
        const char* name;
        QString nick;
        QString address;
        bool low;
        QString box;  // the warning, if any
        bool flash;
    };
    const Case cases[] = {
        {"no nick", QString(), QStringLiteral("1.2.3.4"), false, {}, true},
        {"a nick the filter empties", QStringLiteral("##"), QStringLiteral("1.2.3.4"), false, {}, true},
        {"no address yet", QStringLiteral("Ana"), QStringLiteral("Cargando IP..."), false,
         QStringLiteral("No se puede conectar porque no se pudo determinar la IP de la computadora"), false},
        {"no address at all", QStringLiteral("Ana"), QStringLiteral("Error"), false,
         QStringLiteral("No se puede conectar porque no se pudo determinar la IP de la computadora"), false},
        {"low-consumption mode", QStringLiteral("Ana"), QStringLiteral("1.2.3.4"), true, {}, false},
    };
    for (const Case& c : cases) {
        TestLobby a;
        a.open();
        a.game.state.BajoConsumo = c.low;
        a.lobby->nick().set(c.nick);
        a.lobby->address().setPublicAddress(c.address);
        a.lobby->session().cmdConectar_Click();
        QTest::qWait(5);
        EXPECT_EQ(a.lobby->session().state(), Master::Offline) << c.name;
        EXPECT_EQ(a.wsM()->state(), net::Closed) << c.name;
        EXPECT_EQ(a.lobby->nick().flashing(), c.flash) << c.name;
        ASSERT_EQ(a.fake.boxes.size(), c.box.isEmpty() ? 0 : 1) << c.name;
        if (!c.box.isEmpty()) {
            EXPECT_EQ(a.fake.boxes[0].text, c.box) << c.name;
        }
    }
}

TEST(MasterSession, TheLogInLineCarriesTheSixFields) {
    TestLobby a;
    a.open();
    a.lobby->nick().set(QStringLiteral("Ana"));
    a.lobby->address().setPublicAddress(QStringLiteral("200.1.2.3"));
    EXPECT_EQ(a.lobby->session().logInMessage(), QStringLiteral("-LogIn-#Ana•8•200.1.2.3•127.0.0.1•0•+"));
    // On the wire the bullet is the one byte 0x95.
    EXPECT_EQ(cp1252::encode(a.lobby->session().logInMessage()).count('\x95'), 5);
}

// What the lobby does with the server's messages, one by one.
TEST(MasterSession, TheServersMessagesAsTheListShowsThem) {
    TestLobby a;
    a.open();
    a.lobby->nick().set(QStringLiteral("Ana"));
    a.lobby->session().setState(Master::Connecting);
    Lobby& l = *a.lobby;
    l.session().ProcesarServidor(QStringLiteral("-OK-"));  // no "#": not a message
    EXPECT_EQ(l.session().state(), Master::Connecting);
    l.session().ProcesarServidor(QStringLiteral("-OK-#"));
    EXPECT_EQ(l.session().state(), Master::LoggedIn);

    const QString entro = QStringLiteral("-Entro-#%1•8•10.0.0.%2•10.0.0.%2•%3•%4");
    l.session().ProcesarServidor(entro.arg(QStringLiteral("Juan")).arg(1).arg(3).arg(u'+'));
    l.session().ProcesarServidor(entro.arg(QStringLiteral("Juan")).arg(2).arg(5).arg(u'-'));
    l.session().ProcesarServidor(entro.arg(QStringLiteral("Ana")).arg(3).arg(0).arg(u'+'));
    l.session().ProcesarServidor(QStringLiteral("-Entro-#Roto•8•1.1.1.1"));  // not six fields
    ASSERT_EQ(l.session().players.size(), 3);
    l.session().ProcesarServidor(QStringLiteral("-Salio-#Juan"));
    ASSERT_EQ(l.session().players.size(), 2);
    EXPECT_EQ(l.session().players.entries()[0].score, QStringLiteral("5"));  // the first Juan went

    // The own entry can be selected, with both menu entries off.
    l.session().lsvUsers_Click(1);
    EXPECT_EQ(l.session().selectedPlayer(), 1);
    EXPECT_FALSE(l.session().mnInvitarEnabled());
    EXPECT_FALSE(l.session().mnPedirEnabled());
    // Juan cannot take connections: he may only be asked.
    l.session().lsvUsers_Click(0);
    EXPECT_FALSE(l.session().mnInvitarEnabled());
    EXPECT_TRUE(l.session().mnPedirEnabled());
    // A request from a player this side cannot reach is not asked about.
    l.session().ProcesarServidor(QStringLiteral("-TePiden-#Juan"));
    l.session().ProcesarServidor(QStringLiteral("-TePiden-#Nadie"));
    QTest::qWait(5);
    EXPECT_TRUE(a.fake.boxes.isEmpty());

    // During a match the server is not listened to.
    a.stub()->shown = true;
    l.session().ProcesarServidor(QStringLiteral("-Salio-#Ana"));
    EXPECT_EQ(l.session().players.size(), 2);
}

// A lobby logged in (by the server's own messages) with the given players listed, each taking
// connections.
void logInWith(TestLobby& a, const QStringList& nicks) {
    a.open();
    a.lobby->nick().set(QStringLiteral("Ana"));
    a.lobby->session().setState(Master::Connecting);
    a.lobby->session().ProcesarServidor(QStringLiteral("-OK-#"));
    for (int i = 0; i < nicks.size(); ++i)
        a.lobby->session().ProcesarServidor(QStringLiteral("-Entro-#%1•8•10.0.0.%2•10.0.0.%2•0•+").arg(nicks[i]).arg(i + 1));
}

// 16 listed players ask to be invited four times a second while the player is away from the
// box: one question is open at a time, the rest are dropped. After the answer a player asks again
// and is asked again, unless he was refused.
TEST(MasterSession, RequestsToBeInvitedAskOneQuestionAtATime) {
    struct AwayBoxes final : MessageBoxes {
        int open = 0;
        int most = 0;
        QStringList asked;
        int readingMs = 0;
        Answer answer = Answer::No;
        Answer show(Icon, const QString&, const QString& text, bool) override {
            asked.append(text);
            most = std::max(most, ++open);
            QEventLoop reading;
            QTimer::singleShot(readingMs, &reading, &QEventLoop::quit);
            reading.exec();
            --open;
            return answer;
        }
    } boxes;
    Platform overrides;
    overrides.boxes = &boxes;
    TestLobby a({}, overrides);
    QStringList nicks;
    for (int i = 0; i < 16; ++i) nicks.append(QStringLiteral("P%1").arg(i));
    logInWith(a, nicks);
    boxes.readingMs = 2500;
    QTimer flood;
    QObject::connect(&flood, &QTimer::timeout, [&] {
        for (const QString& n : nicks) a.lobby->session().ProcesarServidor(QStringLiteral("-TePiden-#") + n);
    });
    flood.start(250);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000) QTest::qWait(10);
    flood.stop();
    EXPECT_EQ(boxes.most, 1);
    EXPECT_EQ(boxes.asked.size(), 1);
    ASSERT_TRUE(waitFor([&] { return boxes.open == 0; }, {&a}));
    ASSERT_EQ(boxes.asked.value(0), QStringLiteral("P0 te está pidiendo que lo invites a jugar. ¿Aceptás?"));

    // P0 was refused: not asked again. P1 is asked again after the answer.
    boxes.readingMs = 0;
    a.lobby->session().ProcesarServidor(QStringLiteral("-TePiden-#P0"));
    QTest::qWait(20);
    EXPECT_EQ(boxes.asked.size(), 1);
    a.lobby->session().ProcesarServidor(QStringLiteral("-TePiden-#P1"));
    ASSERT_TRUE(waitFor([&] { return boxes.asked.size() == 2; }, {&a}));
    a.lobby->session().ProcesarServidor(QStringLiteral("-TePiden-#P1"));
    EXPECT_FALSE(waitFor([&] { return boxes.asked.size() > 2; }, {&a}, 100));  // refused as well
    a.lobby->session().ProcesarServidor(QStringLiteral("-TePiden-#P2"));
    ASSERT_TRUE(waitFor([&] { return boxes.asked.size() == 3; }, {&a}));
}

// The selection stays on its entry while players come and go and a request is refused, and the
// menu entries change only on a click; when the selected entry leaves, nothing is selected.
TEST(MasterSession, TheSelectionFollowsItsEntryAcrossChanges) {
    TestLobby a;
    logInWith(a, {QStringLiteral("Juan"), QStringLiteral("Pepe"), QStringLiteral("Lola")});
    MasterSession& s = a.lobby->session();
    s.lsvUsers_Click(1);
    ASSERT_TRUE(s.mnInvitarEnabled());
    s.ProcesarServidor(QStringLiteral("-Entro-#Zoe•8•10.0.0.9•10.0.0.9•0•+"));
    EXPECT_EQ(s.selectedPlayer(), 1);
    s.ProcesarServidor(QStringLiteral("-Salio-#Juan"));
    EXPECT_EQ(s.selectedPlayer(), 0);
    EXPECT_EQ(s.players.entries()[s.selectedPlayer()].nick, QStringLiteral("Pepe"));
    EXPECT_TRUE(s.mnInvitarEnabled());
    EXPECT_TRUE(s.mnPedirEnabled());
    s.players.findFirst(QStringLiteral("Lola"))->refused = true;  // what a "No" answer marks
    s.ProcesarServidor(QStringLiteral("-Entro-#Juan•8•10.0.0.1•10.0.0.1•0•+"));
    EXPECT_EQ(s.players.entries()[s.selectedPlayer()].nick, QStringLiteral("Pepe"));
    EXPECT_TRUE(s.mnInvitarEnabled());
    s.ProcesarServidor(QStringLiteral("-Salio-#Pepe"));
    EXPECT_EQ(s.selectedPlayer(), -1);
    EXPECT_FALSE(s.mnInvitarEnabled());
    EXPECT_FALSE(s.mnPedirEnabled());
}

// The nick goes to the log-in without blanks at either end; one of blanks only is no nick.
TEST(MasterSession, TheNickIsTrimmedBeforeTheLogIn) {
    TestLobby a;
    a.open();
    a.lobby->address().setPublicAddress(QStringLiteral("200.1.2.3"));
    a.lobby->nick().set(QStringLiteral("  Ana  "));
    a.lobby->session().cmdConectar_Click();
    EXPECT_EQ(a.lobby->nick().text(), QStringLiteral("Ana"));
    EXPECT_TRUE(a.lobby->session().logInMessage().startsWith(QStringLiteral("-LogIn-#Ana•")));
    a.wsM()->close();
    a.lobby->session().setState(Master::Offline);
    a.lobby->nick().set(QStringLiteral("   "));
    a.lobby->session().cmdConectar_Click();
    EXPECT_TRUE(a.lobby->nick().flashing());
    EXPECT_EQ(a.lobby->session().state(), Master::Offline);
}

// The connection to the master server leaves from the address the game is bound to.
TEST(MasterSession, TheServerConnectionLeavesFromTheBoundAddress) {
    ensureApplication();  // before the server's socket
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    Link link;
    link.address = QStringLiteral("127.0.0.53");
    link.masterPort = server.serverPort();
    TestLobby a({}, {}, link);
    a.open();
    a.lobby->nick().set(QStringLiteral("Ana"));
    a.lobby->address().setPublicAddress(QStringLiteral("200.1.2.3"));
    a.lobby->session().cmdConectar_Click();
    ASSERT_TRUE(waitFor([&] { return server.hasPendingConnections(); }, {&a}));
    std::unique_ptr<QTcpSocket> in(server.nextPendingConnection());
    EXPECT_EQ(in->peerAddress().toString(), QStringLiteral("127.0.0.53"));
}

}  // namespace
}  // namespace zorvan::testing
