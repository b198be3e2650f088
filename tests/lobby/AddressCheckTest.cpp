// The address check: how the lobby waits for a report of Dirvela and what it shows of it.
#include "LobbyFixture.h"

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

// Each report says afresh what the cross shows: closed, unchecked (the service did not answer:
// unknown is not closed, the player stays invitable) or open, in any order.
TEST(AddressCheck, EachReportSetsTheCrossAfresh) {
    TestLobby a;
    a.open();
    EXPECT_EQ(a.lobby->address().publicAddress(), QStringLiteral("Cargando IP..."));
    EXPECT_FALSE(a.lobby->address().crossShown());
    const QString unchecked =
        QStringLiteral("No se pudo comprobar si el puerto %1 está abierto (el servidor de direcciones no responde).")
            .arg(a.port);
    struct Case {
        const char* name;
        QByteArray report;
        QString address;
        bool cross;
        QString connectivity;
        QString text;  // the cross's explanation begins with it
    };
    const Case cases[] = {
        {"closed", "your service on <b>10.0.0.1</b>\r\nError: closed\r\n", QStringLiteral("10.0.0.1"), true,
         QStringLiteral("-"), QStringLiteral("Esta cruz significa que no tenés abierto el puerto que usa el juego (%1)").arg(a.port)},
        {"open after closed: the cross goes", "your service on <b>200.1.2.3</b>", QStringLiteral("200.1.2.3"), false,
         QStringLiteral("+"), {}},
        {"the service did not answer", "your service on <b>192.168.1.20</b>\r\nUnchecked: no service\r\n",
         QStringLiteral("192.168.1.20"), true, QStringLiteral("+"), unchecked},
        {"closed after unchecked", "your service on <b>10.0.0.1</b>\r\nError: closed\r\n", QStringLiteral("10.0.0.1"),
         true, QStringLiteral("-"), QStringLiteral("Esta cruz")},
        {"open after unchecked", "your service on <b>200.1.2.3</b>", QStringLiteral("200.1.2.3"), false,
         QStringLiteral("+"), {}},
    };
    for (const Case& c : cases) {
        a.lobby->address().tmrIPCheck.setEnabled(true);
        a.writeFile(QStringLiteral("ip.dat"), c.report);
        a.step(64);
        EXPECT_FALSE(QFile::exists(a.file(QStringLiteral("ip.dat")))) << c.name;  // read once
        // Checked again ten seconds on only while the port could not be checked.
        EXPECT_EQ(a.lobby->address().tmrIPCheck.enabled(), c.text == unchecked) << c.name;
        EXPECT_EQ(a.lobby->address().publicAddress(), c.address) << c.name;
        EXPECT_EQ(a.lobby->address().crossShown(), c.cross) << c.name;
        EXPECT_EQ(a.lobby->address().connectivity(), c.connectivity) << c.name;
        if (c.cross) {
            EXPECT_TRUE(a.lobby->address().crossText().startsWith(c.text)) << c.name;
            EXPECT_EQ(c.text == unchecked, a.lobby->address().crossText() == unchecked) << c.name;
        }
    }
}

// A check that was under way when a match opened is thrown away (the match holds the port, so
// it would find it closed); the check runs afresh as soon as the lobby shows again, and a report
// that then finds the port open hides the cross.
TEST(AddressCheck, ACheckUnderWayWhenAMatchOpensIsDiscardedAndRunsAgainAfter) {
    TwoPlayers p;
    TestLobby& a = p.a;
    ASSERT_EQ(a.fake.launches.size(), 2);  // Dirvela and the Updater
    ASSERT_TRUE(p.invite());
    p.b.lobby->handshake().cmdAceptar_Click();
    ASSERT_TRUE(waitFor([&] { return a.stub()->isShown() && p.b.stub()->isShown(); }, {&a, &p.b}));
    EXPECT_EQ(a.fake.killed, QStringList{QStringLiteral("Dirvela")});  // the check under way ends
    EXPECT_FALSE(a.lobby->address().tmrIPCheck.enabled());

    // The Dirvela of before the match reports during it: the port taken, "closed".
    a.writeFile(QStringLiteral("ip.dat"), "your service on <b>10.0.0.1</b>\r\nError: closed\r\n");
    a.step(64 * 12);
    EXPECT_FALSE(a.lobby->address().crossShown());
    EXPECT_EQ(a.fake.launches.size(), 2);  // nothing is checked during the match

    // The match ends: that report is thrown away unread, and Dirvela runs again at once.
    p.b.lobby->battleWindowClosed();
    ASSERT_TRUE(waitFor([&] { return a.lobby->lobbyShown(); }, {&a, &p.b}));
    EXPECT_FALSE(QFile::exists(a.file(QStringLiteral("ip.dat"))));
    ASSERT_EQ(a.fake.launches.size(), 3);
    EXPECT_EQ(a.fake.launches[2].program, QStringLiteral("Dirvela"));
    EXPECT_TRUE(a.lobby->address().tmrIPCheck.enabled());
    a.step(64);
    EXPECT_FALSE(a.lobby->address().crossShown());
    EXPECT_EQ(a.lobby->address().publicAddress(), QStringLiteral("Cargando IP..."));

    // Its report finds the port open.
    a.writeFile(QStringLiteral("ip.dat"), "your service on <b>200.1.2.3</b>");
    a.step(64);
    EXPECT_EQ(a.lobby->address().publicAddress(), QStringLiteral("200.1.2.3"));
    EXPECT_FALSE(a.lobby->address().crossShown());
    EXPECT_EQ(a.lobby->address().connectivity(), QStringLiteral("+"));
}

// No report: Dirvela is ended and started again every ten seconds, and the box keeps waiting.
TEST(AddressCheck, DirvelaIsStartedAgainEveryTenSecondsWithoutAReport) {
    TestLobby a;
    a.open();
    ASSERT_EQ(a.fake.launches.size(), 2);  // Dirvela and the Updater at start-up
    a.step(64 * 9);
    EXPECT_EQ(a.lobby->address().tmrIPCheckTag, 9);
    EXPECT_TRUE(a.fake.killed.isEmpty());
    a.step(64);
    EXPECT_EQ(a.lobby->address().tmrIPCheckTag, 0);
    EXPECT_EQ(a.fake.killed, QStringList{QStringLiteral("Dirvela")});
    ASSERT_EQ(a.fake.launches.size(), 3);
    EXPECT_EQ(a.fake.launches[2].program, QStringLiteral("Dirvela"));
    EXPECT_TRUE(a.fake.launches[2].arguments.isEmpty());
    EXPECT_TRUE(a.fake.launches[2].minimised);
    a.step(64 * 10);
    EXPECT_EQ(a.fake.launches.size(), 4);
    EXPECT_EQ(a.lobby->address().publicAddress(), QStringLiteral("Cargando IP..."));
}

}  // namespace
}  // namespace zorvan::testing
