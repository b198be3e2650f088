// The invitation handshake against raw peers: what an invited lobby shows or refuses, the Bot's
// invitation, the acceptance on the inviting side, and inviting by a nick of the player list.
#include "LobbyFixture.h"
#include "battle/Battle.h"
#include "game/GameBattle.h"
#include "game/frmGame.h"
#include "net/Socket.h"
#include "shared/Cp1252.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace zorvan::testing {
namespace {

// The inviter's button captions in Spanish: idle, and waiting for an answer.
const QString kEnviar = QStringLiteral("Enviar invitación");
const QString kEsperando = QStringLiteral("Esperando respuesta...");

// The bytes a piece takes on the wire: its text followed by QChar(0xF0), encoded in code page 1252
// by cp1252::encode.
QByteArray wire(const QString& text) { return cp1252::encode(text + QChar(0xF0)); }

// Casts the lobby's battle window to the game's GameBattle, the one usarJuego puts in place.
GameBattle& batallaDe(TestLobby& l) { return *dynamic_cast<GameBattle*>(l.main->batalla()); }

// A lobby with the whole game, opened, its wsS listening.
struct Abierto : TestLobby {
    // usarJuego comes before abrir so the opened window already has the game's dispatcher and
    // battle; one more step runs the lobby before any peer attaches.
    explicit Abierto(Enlace enlace = {}) : TestLobby({}, {}, enlace) {
        usarJuego();
        abrir();
        step();
    }
};

// A raw peer attached to the lobby's wsS, with a flag for the lobby closing it.
struct Peer {
    std::unique_ptr<QTcpSocket> socket;
    bool dropped = false;
    QByteArray got;

    // Both handlers are connected before anything is sent, so a drop or an early reply is not
    // missed; got gathers every byte read.
    explicit Peer(TestLobby& lobby) : socket(rawPeer(lobby.port)) {
        QObject::connect(socket.get(), &QTcpSocket::disconnected, [this] { dropped = true; });
        QObject::connect(socket.get(), &QTcpSocket::readyRead, [this] { got += socket->readAll(); });
        // Waits until the lobby's wsS has taken this peer, then steps once so the lobby has
        // handled the attach before the first send.
        EXPECT_TRUE(waitFor([&] { return lobby.main->wsS->state() == net::Connected; }, {&lobby}));
        lobby.step();
    }
    void send(const QString& text) {
        // flush writes the bytes out now rather than on a later pass of the event loop.
        socket->write(wire(text));
        socket->flush();
    }
};

// Runs the lobby for a while (a refusal or its absence has had time to show).
void settle(TestLobby& l, int rounds = 30) {
    // Each round lets events run for 2 ms and steps the lobby once; the default 30 rounds give a
    // refusal time to show, so that its absence means something.
    for (int i = 0; i < rounds; ++i) {
        QTest::qWait(2);
        l.step();
    }
}

TEST(Invitation, WhatTheInvitedLobbyShowsOrRefuses) {
    struct Case {
        const char* name;
        QString piece;
        // Runs on the invited lobby before the peer attaches.
        std::function<void(TestLobby&)> setUp;  // the invited lobby's state
        QString shows;                          // the inviter shown, or empty: refused
    };
    // An enabled tmrEsperarBot means the lobby is waiting for the Bot.
    const auto esperaBot = [](TestLobby& l) { l.main->tmrEsperarBot.setEnabled(true); };
    const auto bajoConsumo = [](TestLobby& l) { l.juego.estado.BajoConsumo = true; };
    // Every piece is nick|version|health|interval|extras. Refused: version 7 or not a number,
    // health 0 or 4, interval 5, extras 3, four or six fields, an empty nick, low-consumption
    // mode, and a human's invitation while the Bot is awaited. &BOT& with no wait under way is
    // shown like any inviter.
    const Case cases[] = {
        {"version 8", QStringLiteral("Ð#Juan|8|1|1|1"), {}, QStringLiteral("Juan")},
        {"version 7", QStringLiteral("Ð#Juan|7|1|1|1"), {}, {}},
        {"version not a number", QStringLiteral("Ð#Juan|ocho|1|1|1"), {}, {}},
        {"health code 4", QStringLiteral("Ð#Juan|8|4|1|1"), {}, {}},
        {"interval code 5", QStringLiteral("Ð#Juan|8|1|5|1"), {}, {}},
        {"extras code 3", QStringLiteral("Ð#Juan|8|1|1|3"), {}, {}},
        {"health code 0", QStringLiteral("Ð#Juan|8|0|1|1"), {}, {}},
        {"four fields", QStringLiteral("Ð#Juan|8|1|1"), {}, {}},
        {"six fields", QStringLiteral("Ð#Juan|8|1|1|1|1"), {}, {}},
        {"no nick", QStringLiteral("Ð#|8|1|1|1"), {}, {}},
        {"low-consumption mode", QStringLiteral("Ð#Juan|8|1|1|1"), bajoConsumo, {}},
        {"waiting for the Bot, a human", QStringLiteral("Ð#Juan|8|1|1|1"), esperaBot, {}},
        {"the Bot after the wait ran out", QStringLiteral("Ð#&BOT&|8|1|1|1"), {}, QStringLiteral("&BOT&")},
        {"the Bot after the wait, low-consumption", QStringLiteral("Ð#&BOT&|8|1|1|1"), bajoConsumo, {}},
    };
    for (const Case& c : cases) {
        // A fresh lobby for every case, so no refusal or open invitation carries over.
        Abierto b;
        // Starting on the single-player tab makes the tab switch of a shown invitation visible.
        QTest::mouseClick(b.main->chkSingle, Qt::LeftButton);  // an invitation leaves this tab
        if (c.setUp) c.setUp(b);
        Peer peer(b);
        peer.send(c.piece);
        settle(b);
        // A refusal drops the peer, returns wsS to listening and leaves the lobby's tab and labels
        // as they were.
        if (c.shows.isEmpty()) {
            EXPECT_TRUE(peer.dropped) << c.name;
            EXPECT_EQ(b.main->wsS->state(), net::Listening) << c.name;
            EXPECT_TRUE(b.main->lblInvitador->text().isEmpty()) << c.name;
            EXPECT_FALSE(b.main->cmdAceptar->isVisible()) << c.name;
            EXPECT_TRUE(b.main->chkSingle->isChecked()) << c.name;
        } else {
            EXPECT_FALSE(peer.dropped) << c.name;
            EXPECT_EQ(b.main->wsS->state(), net::Connected) << c.name;
            EXPECT_EQ(b.main->lblInvitador->text(), c.shows) << c.name;
            EXPECT_TRUE(b.main->cmdAceptar->isVisible()) << c.name;
            EXPECT_FALSE(b.main->chkSingle->isChecked()) << c.name;
            EXPECT_TRUE(b.main->chkManual->isChecked()) << c.name;
            // Every shown case sends codes 1|1|1: 100 health, a change every 30 seconds, extras
            // on.
            EXPECT_EQ(b.main->lblCondicionesDadas->text(), QStringLiteral("Vida: 100 | Cambio: 30segs (Poderes extra activados)"))
                << c.name;
        }
        // Showing an invitation never opens the battle.
        EXPECT_FALSE(batallaDe(b).isShown()) << c.name;
    }
}

// The Bot's invitation, while the lobby waits for it, is accepted without asking.
TEST(Invitation, TheBotsInvitationIsAcceptedAtOnceAndMarksTheMatch) {
    // Ana waits for the Bot on the single-player tab, with progress dots showing.
    Abierto b;
    b.main->txtNick->insert(QStringLiteral("Ana"));
    QTest::mouseClick(b.main->chkSingle, Qt::LeftButton);
    b.main->tmrEsperarBot.setEnabled(true);
    b.main->lblProgreso->setText(QStringLiteral(".."));
    QTest::mousePress(b.main->lblPrefBot, Qt::LeftButton);
    EXPECT_FALSE(b.main->mnOpciones->isVisible());  // shut while the Bot is awaited

    Peer bot(b);
    // Codes 2|2|1 become the conditions 200, 20 and 1 checked below.
    bot.send(QStringLiteral("Ð#&BOT&|8|2|2|1"));
    // The battle opens with no accept box: the wait timer stops, the dots clear and the match is
    // marked as the Bot's.
    ASSERT_TRUE(waitFor([&] { return batallaDe(b).isShown(); }, {&b}));
    EXPECT_FALSE(b.main->tmrEsperarBot.enabled());
    EXPECT_TRUE(b.main->lblProgreso->text().isEmpty());
    EXPECT_FALSE(b.main->cmdAceptar->isVisible());
    EXPECT_TRUE(batallaDe(b).battle().Bot);
    EXPECT_EQ(b.juego.estado.Condiciones, (std::array<QString, 3>{"200", "20", "1"}));
    // One more step lets the view's title follow the model; the Bot's nick shows as Bot, not
    // &BOT&.
    b.step();
    EXPECT_EQ(batallaDe(b).view().windowTitle(), QStringLiteral("Zorvan: Ana [0] Vs Bot [0]"));
    // The lobby answers the Bot with an acceptance carrying Ana's nick.
    ASSERT_TRUE(waitFor([&] { return bot.got.contains(wire(QStringLiteral("Ê#Ana"))); }, {&b}));

    // The Bot leaves: the lobby comes back with the single-player tab still on.
    bot.socket->disconnectFromHost();
    // When the Bot disconnects the battle closes and the lobby window comes back.
    ASSERT_TRUE(waitFor([&] { return !batallaDe(b).isShown() && b.main->isVisible(); }, {&b}));
    EXPECT_TRUE(b.main->chkSingle->isChecked());
    EXPECT_TRUE(b.main->imgPlay->isVisible());
}

// The inviting side: what an answer does while it waits, and what it does when it does not wait.
TEST(Invitation, TheInviterOpensOnlyOnANamedAcceptanceWhileWaiting) {
    struct Case {
        const char* name;
        QString answer;
        QString opens;  // the enemy's nick in the score line, or empty: the connection closes
    };
    const Case cases[] = {
        {"an acceptance", QStringLiteral("Ê#Zed"), QStringLiteral("Zed")},
        {"an empty acceptance", QStringLiteral("Ê#"), {}},
        {"a nick with the field separator", QStringLiteral("Ê#Ze|d"), QStringLiteral("Ze|d")},
        {"an invitation of another version instead", QStringLiteral("Ð#Zed|7|1|1|1"), {}},
    };
    for (const Case& c : cases) {
        // Lobby A binds the first machine's address; the raw server on the second plays the
        // invited lobby.
        const auto [enlaceA, enlaceB] = twoMachines();
        Abierto a(enlaceA);
        QTcpServer b;
        ASSERT_TRUE(b.listen(QHostAddress(enlaceB.address), enlaceB.port));
        a.main->txtNick->insert(QStringLiteral("Ana"));
        // Choosing 300 HP and every 10 seconds makes the invitation's codes 3|3|1 and, once
        // accepted, the conditions 300, 10 and 1.
        for (QAction* act : a.main->mnOpciones->findChildren<QAction*>())
            if (act->text() == QStringLiteral("300 HP") || act->text() == QStringLiteral("cada 10 segundos")) act->trigger();
        QTest::mouseClick(a.main->chkManual, Qt::LeftButton);
        QTest::keyClicks(a.main->txtIpConnect, enlaceB.address);
        QTest::mouseClick(a.main->cmdEnviar, Qt::LeftButton);
        // Waits for both the incoming connection and the waiting caption, so the answer arrives
        // while A waits.
        ASSERT_TRUE(waitFor([&] { return b.hasPendingConnections() && a.main->cmdEnviar->text() == kEsperando; }, {&a}))
            << c.name;
        std::unique_ptr<QTcpSocket> peer(b.nextPendingConnection());
        ASSERT_TRUE(waitFor([&] { return peer->bytesAvailable() > 0; }, {&a})) << c.name;
        EXPECT_EQ(peer->readAll(), wire(QStringLiteral("Ð#Ana|8|3|3|1"))) << c.name;
        bool dropped = false;
        // Connected after the invitation is read and before the answer goes out.
        QObject::connect(peer.get(), &QTcpSocket::disconnected, [&] { dropped = true; });
        peer->write(wire(c.answer));
        settle(a);
        // An empty acceptance or an invitation instead closes the link and puts the button back to
        // its idle, enabled caption; a nick containing | is taken whole, as Ze|d in the title
        // shows.
        if (c.opens.isEmpty()) {
            EXPECT_TRUE(dropped) << c.name;
            EXPECT_FALSE(batallaDe(a).isShown()) << c.name;
            EXPECT_EQ(a.main->cmdEnviar->text(), kEnviar) << c.name;
            EXPECT_TRUE(a.main->cmdEnviar->isEnabled()) << c.name;
        } else {
            EXPECT_FALSE(dropped) << c.name;
            ASSERT_TRUE(batallaDe(a).isShown()) << c.name;
            EXPECT_EQ(batallaDe(a).view().windowTitle(), QStringLiteral("Zorvan: Ana [0] Vs ") + c.opens + " [0]");
            EXPECT_EQ(a.juego.estado.Condiciones, (std::array<QString, 3>{"300", "10", "1"})) << c.name;
            // The lobby window hides once the match opens, and a human's match is not marked as
            // the Bot's.
            EXPECT_FALSE(a.main->isVisible()) << c.name;
            EXPECT_FALSE(batallaDe(a).battle().Bot) << c.name;
        }
    }
}

// An acceptance nobody waits for, from a peer attached to the listening socket, ends that
// connection: the lobby listens again.
TEST(Invitation, AnAcceptanceNobodyWaitsForClosesItsConnection) {
    // With no invitation under way the acceptance gets its peer dropped; a few more rounds let wsS
    // return to listening.
    Abierto a;
    Peer peer(a);
    peer.send(QStringLiteral("Ê#Zed"));
    ASSERT_TRUE(waitFor([&] { return peer.dropped; }, {&a}));
    settle(a, 4);
    EXPECT_EQ(a.main->wsS->state(), net::Listening);
    EXPECT_FALSE(batallaDe(a).isShown());
}

// Battle messages while the lobby is shown are ignored, and the link stays.
TEST(Invitation, BattleMessagesWhileTheLobbyIsShownAreIgnored) {
    Abierto a;
    Peer peer(a);
    // Three battle pieces, then a piece with two # separators.
    peer.send(QStringLiteral("Þ#10|20"));
    peer.send(QStringLiteral("¶#0"));
    peer.send(QStringLiteral("±#hola"));
    peer.send(QStringLiteral("Ð#Juan#|8|1|1|1"));  // two "#": not a message at all
    settle(a);
    // None of them drops the link or draws a reply, yet all four reach the lobby's received list.
    EXPECT_FALSE(peer.dropped);
    EXPECT_TRUE(peer.got.isEmpty());  // no SpaceReply either
    EXPECT_TRUE(a.main->lblInvitador->text().isEmpty());
    EXPECT_EQ(a.received.size(), 4);
}

// Inviting a player of the list by "{nick}": only a listed player who takes connections, never
// oneself, only while on the master server; behind one router the network address is used.
TEST(Invitation, ByNickThroughThePlayerList) {
    // The same two addresses serve every case; each lobby binds A and looks for B's server.
    const auto [enlaceA, enlaceB] = twoMachines();
    struct Case {
        const char* name;
        QString target;
        QString nick;
        bool loggedIn;
        bool invites;
    };
    const QString ana = QStringLiteral("Ana");
    const Case cases[] = {
        {"listed, takes connections", QStringLiteral("{Beto}"), ana, true, true},
        {"behind the same router", QStringLiteral("{Caro}"), ana, true, true},
        {"cannot take connections", QStringLiteral("{Juan}"), ana, true, false},
        {"first entry of a twice-listed nick cannot", QStringLiteral("{Dani}"), ana, true, false},
        {"not listed", QStringLiteral("{Nadie}"), ana, true, false},
        {"oneself", QStringLiteral("{Ana}"), ana, true, false},
        {"not on the master server", QStringLiteral("{Beto}"), ana, false, false},
        {"no nick of one's own", QStringLiteral("{Beto}"), QString(), true, false},
    };
    for (const Case& c : cases) {
        Abierto a(enlaceA);
        QTcpServer b;
        ASSERT_TRUE(b.listen(QHostAddress(enlaceB.address), enlaceB.port)) << c.name;
        frmMain& w = *a.main;
        // Being on the master server is set through cmdConectar's caption: Desconectar while
        // logged in, Conectar when not.
        w.txtNick->setText(c.nick);
        w.txtIP->setText(QStringLiteral("200.1.2.3"));
        w.cmdConectar->setText(c.loggedIn ? QStringLiteral("Desconectar") : QStringLiteral("Conectar"));
        // Rows are nick, score, connectivity and public|network address; + takes connections, -
        // does not.
        w.jugadores.agregar({QStringLiteral("Juan"), QStringLiteral("0"), QStringLiteral("-"), enlaceB.address + "|" + enlaceB.address});
        w.jugadores.agregar({QStringLiteral("Dani"), QStringLiteral("0"), QStringLiteral("-"), enlaceB.address + "|" + enlaceB.address});
        // Dani is listed twice with - first, and the first entry decides, so he is not invited.
        w.jugadores.agregar({QStringLiteral("Dani"), QStringLiteral("0"), QStringLiteral("+"), enlaceB.address + "|" + enlaceB.address});
        // Beto's public address is B's and his network address reaches nothing here, so a
        // connection at B shows the public one was used.
        w.jugadores.agregar({QStringLiteral("Beto"), QStringLiteral("5"), QStringLiteral("+"), enlaceB.address + "|10.255.255.1"});
        w.jugadores.agregar({QStringLiteral("Caro"), QStringLiteral("3"), QStringLiteral("+"), "200.1.2.3|" + enlaceB.address});
        w.jugadores.agregar({QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("+"), enlaceB.address + "|" + enlaceB.address});
        QTest::mouseClick(w.chkManual, Qt::LeftButton);
        w.txtIpConnect->setText(c.target);
        QTest::mouseClick(w.cmdEnviar, Qt::LeftButton);
        if (c.invites) {
            ASSERT_TRUE(waitFor([&] { return b.hasPendingConnections(); }, {&a})) << c.name;
            std::unique_ptr<QTcpSocket> peer(b.nextPendingConnection());
            ASSERT_TRUE(waitFor([&] { return peer->bytesAvailable() > 0; }, {&a})) << c.name;
            // The invitation goes out with the default codes 1|1|1.
            EXPECT_EQ(peer->readAll(), wire(QStringLiteral("Ð#Ana|8|1|1|1"))) << c.name;
            EXPECT_EQ(w.cmdEnviar->text(), kEsperando) << c.name;
        } else {
            // A refused target opens no client socket, keeps the button idle and the target
            // editable; only a missing nick flashes the nick box red.
            settle(a, 10);
            EXPECT_FALSE(b.hasPendingConnections()) << c.name;
            EXPECT_EQ(w.wsC->state(), net::Closed) << c.name;
            EXPECT_EQ(w.cmdEnviar->text(), kEnviar) << c.name;
            EXPECT_TRUE(w.txtIpConnect->isEnabled()) << c.name;
            EXPECT_EQ(w.tmrNickRojo.enabled(), c.nick.isEmpty()) << c.name;
        }
    }
}

// By address the nick box is filtered first; an empty result, or an empty target, invites no one.
TEST(Invitation, ByAddressNeedsANickAndATarget) {
    struct Case {
        const char* name;
        QString nick;
        QString target;
        // Whether tmrNickRojo runs after the click.
        bool redFlash;
    };
    // A nick of #|ð filters down to empty and counts as no nick at all.
    const Case cases[] = {
        {"no nick", QString(), QStringLiteral("127.0.0.1"), true},
        {"a nick the filter empties", QStringLiteral("#|ð"), QStringLiteral("127.0.0.1"), true},
        {"no target", QStringLiteral("Ana"), QString(), false},
    };
    for (const Case& c : cases) {
        Abierto a;
        a.main->txtNick->setText(c.nick);
        QTest::mouseClick(a.main->chkManual, Qt::LeftButton);
        a.main->txtIpConnect->setText(c.target);
        QTest::mouseClick(a.main->cmdEnviar, Qt::LeftButton);
        // No case starts connecting.
        EXPECT_EQ(a.main->cmdEnviar->text(), kEnviar) << c.name;
        EXPECT_EQ(a.main->wsC->state(), net::Closed) << c.name;
        EXPECT_EQ(a.main->tmrNickRojo.enabled(), c.redFlash) << c.name;
    }
    // Low-consumption mode refuses invitations, not inviting.
    Abierto a;
    // The flag is set after the lobby has opened and before the click.
    a.juego.estado.BajoConsumo = true;
    a.main->txtNick->setText(QStringLiteral("Ana"));
    QTest::mouseClick(a.main->chkManual, Qt::LeftButton);
    QTest::keyClicks(a.main->txtIpConnect, QStringLiteral("127.0.0.1"));
    QTest::mouseClick(a.main->cmdEnviar, Qt::LeftButton);
    EXPECT_EQ(a.main->cmdEnviar->text(), QStringLiteral("Conectando..."));
}

// A peer that leaves while its invitation is on display takes the box down with it.
TEST(Invitation, TheBoxGoesWhenTheInviterLeaves) {
    Abierto b;
    b.main->txtNick->setText(QStringLiteral("Beto"));
    Peer peer(b);
    // Codes 3|2|2 show as 300 health, changes every 20 seconds, extras off.
    peer.send(QStringLiteral("Ð#Juan|8|3|2|2"));
    ASSERT_TRUE(waitFor([&] { return b.main->cmdAceptar->isVisible(); }, {&b}));
    EXPECT_EQ(b.main->lblCondicionesDadas->text(), QStringLiteral("Vida: 300 | Cambio: 20segs (Poderes extra desactivados)"));
    // The inviter leaving hides the accept box and clears the inviter's nick; a few rounds later
    // wsS listens again.
    peer.socket->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return !b.main->cmdAceptar->isVisible(); }, {&b}));
    EXPECT_TRUE(b.main->lblInvitador->text().isEmpty());
    settle(b, 4);
    EXPECT_EQ(b.main->wsS->state(), net::Listening);
}

}  // namespace
}  // namespace zorvan::testing
