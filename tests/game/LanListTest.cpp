// "Red local" in the lobby window: shown on the players tab while any game is heard, with the
// master list's columns, and a real double click on an entry invites it.
#include "GameLobby.h"
#include "net/LanAnnouncement.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

TEST(LanList, ShownWhileAGameIsHeardAndADoubleClickInvitesIt) {
    app();
    Link link;
    {
        QUdpSocket probe;
        probe.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        link.lanPort = probe.localPort();
    }
    GameLobby w({}, {}, link);
    w.open();
    w.lobby->nick().set(QStringLiteral("Ana"));
    frmMain& m = *w.main;
    EXPECT_FALSE(m.lsvLan->isVisible());
    EXPECT_FALSE(m.lblLan->isVisible());

    // A game announces itself from 127.0.0.1 at game port 9 (where nobody listens).
    QUdpSocket beto;
    ASSERT_TRUE(beto.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    beto.writeDatagram(net::lan::buildAnnouncement({w.game.VersionJuego, 77, QStringLiteral("Beto"),
                                                    QStringLiteral("12"), QStringLiteral("+"), 9}),
                       QHostAddress(QStringLiteral("127.0.0.1")), link.lanPort);
    ASSERT_TRUE(waitFor([&] { return m.lsvLan->topLevelItemCount() == 1; }, {&w}));
    EXPECT_TRUE(m.lsvLan->isVisible());
    EXPECT_EQ(m.lblLan->text(), QStringLiteral("Red local"));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m.lsvLan->headerItem()->text(c), m.lsvUsers->headerItem()->text(c));
    const QTreeWidgetItem* item = m.lsvLan->topLevelItem(0);
    EXPECT_EQ(item->text(0), QStringLiteral("Beto"));
    EXPECT_EQ(item->text(1), QStringLiteral("12"));
    EXPECT_EQ(item->text(2), QStringLiteral("+"));
    // It stays clear of the connect button.
    EXPECT_FALSE(m.lsvLan->geometry().intersects(m.cmdConectar->geometry()));

    const QPoint at = m.lsvLan->visualItemRect(item).center();
    // A double click as the system delivers it: a click, then the second press.
    QTest::mouseClick(m.lsvLan->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(m.lsvLan->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w.lobby->tab(), Lobby::Tab::Invitations);
    EXPECT_EQ(w.lobby->handshake().inviteTarget(), QStringLiteral("127.0.0.1"));
    EXPECT_NE(w.lobby->handshake().outgoing(), Handshake::Outgoing::None);
    EXPECT_FALSE(m.lsvLan->isVisible());  // the invitations tab is on
}

}  // namespace
}  // namespace zorvan::testing
