// The address check: what a report of Dirvela gives, and how the lobby waits for one.
#include "LobbyFixture.h"
#include "lobby/AddressCheck.h"

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

TEST(AddressCheck, LeerIPReadsTheAddressAfterTheMarker) {
    struct Case {
        const char* name;
        QString report;
        QString address;
        bool cross;
    };
    const Case cases[] = {
        {"an address and a closing tag", QStringLiteral("<p>your service on <b>200.45.17.3</b></p>"),
         QStringLiteral("200.45.17.3"), false},
        {"the port closed", QStringLiteral("your service on <b>10.0.0.1</b>\r\nError: port 523 closed\r\n"),
         QStringLiteral("10.0.0.1"), true},
        {"a fourth dot ends it", QStringLiteral("your service on <b>1.2.3.4.5</b>"), QStringLiteral("1.2.3.4"), false},
        {"twenty digits give fifteen", QStringLiteral("your service on <b>12345678901234567890"),
         QStringLiteral("123456789012345"), false},
        {"an empty report", QString(), QStringLiteral("Error"), false},
        {"no marker", QStringLiteral("Error: no service\r\n"), QStringLiteral("Error"), true},
        {"the first marker counts", QStringLiteral("your service on <b>1.1.1.1</b> your service on <b>2.2.2.2"),
         QStringLiteral("1.1.1.1"), false},
        {"nothing after the marker", QStringLiteral("your service on <b>"), QString(), false},
    };
    for (const Case& c : cases) {
        const AddressReport r = LeerIP(c.report);
        EXPECT_EQ(r.address, c.address) << c.name;
        EXPECT_EQ(r.portClosed, c.cross) << c.name;
    }
}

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
