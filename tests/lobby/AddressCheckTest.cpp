// The address check: how the lobby waits for a report of Dirvela and what it shows of it.
#include "LobbyFixture.h"

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

TEST(AddressCheck, TheReportIsReadOnceAndTheCrossStays) {
    TestLobby a;
    a.open();
    EXPECT_EQ(a.lobby->address().publicAddress(), QStringLiteral("Cargando IP..."));
    a.writeFile(QStringLiteral("ip.dat"), "your service on <b>10.0.0.1</b>\r\nError: closed\r\n");
    a.step(64);
    EXPECT_EQ(a.lobby->address().publicAddress(), QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(a.lobby->address().crossShown());
    EXPECT_FALSE(QFile::exists(a.file(QStringLiteral("ip.dat"))));
    EXPECT_FALSE(a.lobby->address().tmrIPCheck.enabled());

    // After a match the timer runs again: a later report changes the address, never the cross.
    a.lobby->address().tmrIPCheck.setEnabled(true);
    a.writeFile(QStringLiteral("ip.dat"), "your service on <b>200.1.2.3</b>");
    a.step(64);
    EXPECT_EQ(a.lobby->address().publicAddress(), QStringLiteral("200.1.2.3"));
    EXPECT_TRUE(a.lobby->address().crossShown());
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
