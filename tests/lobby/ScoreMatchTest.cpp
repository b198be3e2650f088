// The score over real matches: two lobbies with their battles, linked over loopback; the winner's
// "stats.dat" counts each win, and the next start of the program reads it back.
#include "LobbyFixture.h"
#include "battle/Battle.h"
#include "support/HeadlessBattle.h"

#include <gtest/gtest.h>

namespace zorvan::testing {
namespace {

void useHeadlessBattle(TestLobby& l) {
    l.useDispatcher();
    l.lobby->setBattleFactory([](Lobby& lobby) -> std::unique_ptr<BattleSeat> {
        return std::make_unique<HeadlessBattle>(lobby.game(), lobby);
    });
}

Battle& battleOf(TestLobby& l) { return dynamic_cast<HeadlessBattle*>(l.lobby->battle())->battle(); }

TEST(ScoreMatch, TwoMatchesWonAgainstAPersonAreKeptForTheNextStart) {
    QTemporaryDir anasFolder;
    const auto [linkA, linkB] = twoMachines();
    {
        TestLobby a(anasFolder.path(), {}, linkA);
        TestLobby b({}, {}, linkB);
        for (TestLobby* l : {&a, &b}) {
            useHeadlessBattle(*l);
            l->open();
            l->step();
        }
        a.lobby->nick().set(QStringLiteral("Ana"));
        b.lobby->nick().set(QStringLiteral("Beto"));
        a.lobby->chooseTab(Lobby::Tab::Invitations);
        a.lobby->handshake().setInviteTarget(b.address);
        a.lobby->handshake().cmdEnviar_Click();
        ASSERT_TRUE(waitFor([&] { return b.lobby->handshake().invitation().has_value(); }, {&a, &b}));
        b.lobby->handshake().cmdAceptar_Click();
        ASSERT_TRUE(waitFor([&] { return a.lobby->battle()->isShown() && b.lobby->battle()->isShown(); }, {&a, &b}));

        for (int match = 1; match <= 2; ++match) {
            // Beto takes a blow he cannot survive; his report of 0 makes Ana the winner.
            battleOf(b).AplicarDanio(1000);
            ASSERT_TRUE(waitFor([&] { return a.lobby->score().value() == match; }, {&a, &b})) << match;
            EXPECT_EQ(b.lobby->score().value(), -match);
            // The five-second countdown, then the next match in the same window.
            ASSERT_TRUE(waitFor([&] { return !battleOf(a).restartRunning() && !battleOf(b).restartRunning(); },
                                {&a, &b}, 15000));
        }
    }
    TestLobby again(anasFolder.path());
    again.open();
    EXPECT_EQ(again.lobby->score().value(), 2);
}

// A match against the Bot leaves the score alone.
TEST(ScoreMatch, AWinAgainstTheBotChangesNothing) {
    TestLobby a;
    useHeadlessBattle(a);
    a.open();
    a.game.state.Condiciones = {QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("1")};
    a.lobby->battle()->AbrirBatalla(QStringLiteral("Ana"), QStringLiteral("Bot"));
    a.lobby->battle()->setBot(true);
    battleOf(a).Ganar();
    EXPECT_EQ(a.lobby->score().value(), 0);
    EXPECT_FALSE(QFile::exists(a.file(QStringLiteral("stats.dat"))));
}

}  // namespace
}  // namespace zorvan::testing
