// The real zorvan-master on loopback, spoken to by raw clients.
#include "master/MasterProcess.h"

#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

using namespace zorvan::testing;

namespace {

const QString kOK = QStringLiteral("-OK-#");
const QString kIdentificate = QStringLiteral("-Identificate-#");

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Connects, checks the greeting and logs in; the frames that follow the log-in are left unread.
void logInAs(RawClient& c, const QString& nick) {
    ASSERT_TRUE(c.connected());
    ASSERT_EQ(c.frames(1), QStringList{kIdentificate});
    c.sendFrame(logIn(nick));
}

}  // namespace

TEST(MasterServer, RefusesWhatCouldHurtOthers) {
    MasterProcess server({QStringLiteral("--login-timeout-ms"), QStringLiteral("500"), QStringLiteral("--max-per-address"),
                          QStringLiteral("3"), QStringLiteral("--max-backlog"), QStringLiteral("4096"),
                          QStringLiteral("--kernel-send-buffer"), QStringLiteral("4096"),
                          // every refusal's line is looked for here
                          QStringLiteral("--refusal-lines-per-second"), QStringLiteral("1000")});
    ASSERT_NE(server.port(), 0);
    // A player already logged in, who must never hear of anybody refused.
    RawClient ana(server.port());
    logInAs(ana, q("Ana"));
    ASSERT_EQ(ana.frames(2), (QStringList{kOK, entro(q("Ana"))}));

    // Sends bytes after the greeting; the server must answer exactly `answer` and close.
    auto refused = [&](const QByteArray& bytes, const QStringList& answer) {
        RawClient c(server.port());
        ASSERT_EQ(c.frames(1), QStringList{kIdentificate});
        c.send(bytes);
        EXPECT_TRUE(c.closedWithin(2000));
        EXPECT_EQ(c.taken(), answer);
    };
    auto frame = [](const QString& text) { return zorvan::cp1252::encode(text) + kMarker; };
    const QStringList none;

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"five fields", [&] { refused(frame(q("-LogIn-#Beto•8•1.2.3.4•10.0.0.1•4")), none); }},
        {"seven fields", [&] { refused(frame(logIn(q("Beto")) + q("•+")), none); }},
        // Nicks are one player to the eye whatever their case and blanks at either end; a nick
        // of nothing but blanks is refused like a nick in use, so the lobby asks for another.
        {"empty nick", [&] { refused(frame(logIn(q(""))), {q("-YaHayUno-#")}); }},
        {"nick of blanks", [&] { refused(frame(logIn(q("   "))), {q("-YaHayUno-#")}); }},
        {"nick in another case", [&] { refused(frame(logIn(q("aNA"))), {q("-YaHayUno-#")}); }},
        {"nick with a blank before", [&] { refused(frame(logIn(q(" Ana"))), {q("-YaHayUno-#")}); }},
        {"nick with blanks after, in capitals", [&] { refused(frame(logIn(q("ANA  "))), {q("-YaHayUno-#")}); }},
        {"nick of 21 characters", [&] { refused(frame(logIn(QString(21, u'a'))), none); }},
        {"nick the filter changes", [&] { refused(frame(logIn(q("Ana_2"))), none); }},
        {"accented nick", [&] { refused(frame(logIn(q("José"))), none); }},
        {"public address not dotted", [&] { refused(frame(logIn(q("Beto"), q("8"), q("1.2.3"))), none); }},
        {"public address over 255", [&] { refused(frame(logIn(q("Beto"), q("8"), q("256.1.2.3"))), none); }},
        {"network address a name", [&] { refused(frame(logIn(q("Beto"), q("8"), q("1.2.3.4"), q("router"))), none); }},
        {"score beyond 16 bits", [&] { refused(frame(logIn(q("Beto"), q("8"), q("1.2.3.4"), q("10.0.0.1"), q("32768"))), none); }},
        {"score not whole", [&] { refused(frame(logIn(q("Beto"), q("8"), q("1.2.3.4"), q("10.0.0.1"), q("1.5"))), none); }},
        {"connectivity neither + nor -",
         [&] { refused(frame(logIn(q("Beto"), q("8"), q("1.2.3.4"), q("10.0.0.1"), q("4"), q("?"))), none); }},
        {"another version", [&] { refused(frame(logIn(q("Beto"), q("7"))), {q("-Version-#")}); }},
        {"nick already logged in", [&] { refused(frame(logIn(q("Ana"))), {q("-YaHayUno-#")}); }},
        {"something else first", [&] { refused(frame(q("-Pedir-#Ana")), none); }},
        {"log-in without its #", [&] { refused(frame(q("-LogIn-")), none); }},
        {"frame over 1 KiB, unfinished", [&] { refused(QByteArray(1025, 'a'), none); }},
        {"frame over 1 KiB, finished", [&] { refused(QByteArray(1025, 'a') + kMarker, none); }},
        {"frame over 1 KiB in pieces",
         [&] {
             RawClient c(server.port());
             ASSERT_EQ(c.frames(1), QStringList{kIdentificate});
             for (int i = 0; i < 5; ++i) c.send(QByteArray(250, 'a'));
             EXPECT_TRUE(c.closedWithin(2000));
         }},
        {"a claimed public address: the one seen is announced",
         [&] {
             RawClient liar(server.port(), "127.0.7.20");
             ASSERT_EQ(liar.frames(1), QStringList{kIdentificate});
             liar.sendFrame(logIn(q("Mentira"), q("8"), q("127.0.7.99")));
             const QString seen = entro(q("Mentira"), q("127.0.7.20"));
             EXPECT_EQ(liar.frames(3), (QStringList{kOK, entro(q("Ana")), seen}));
             EXPECT_EQ(ana.frames(1), QStringList{seen});
             EXPECT_TRUE(server.waitForOutput(q("login Mentira from 127.0.7.20, claimed 127.0.7.99 (2 players)")));
             liar.close();
             EXPECT_EQ(ana.frames(1), QStringList{q("-Salio-#Mentira")});
         }},
        {"silent connection",
         [&] {
             RawClient c(server.port());
             ASSERT_EQ(c.frames(1), QStringList{kIdentificate});
             EXPECT_TRUE(c.closedWithin(3000));
             EXPECT_TRUE(server.waitForOutput(q("refused 127.0.0.1: no log-in in time")));
         }},
        {"more connections than one address may hold",
         [&] {
             RawClient a(server.port(), "127.0.0.5"), b(server.port(), "127.0.0.5"), c(server.port(), "127.0.0.5");
             for (RawClient* held : {&a, &b, &c}) ASSERT_EQ(held->frames(1), QStringList{kIdentificate});
             RawClient extra(server.port(), "127.0.0.5");
             EXPECT_TRUE(extra.closedWithin(2000));
             EXPECT_EQ(extra.taken(), none);
             // Another address is not affected.
             RawClient other(server.port(), "127.0.0.6");
             EXPECT_EQ(other.frames(1), QStringList{kIdentificate});
         }},
        {"a player who stops reading",
         [&] {
             // Lento's receive buffer is tiny and he never reads: the announcements of players
             // coming and going pile up at the server until his backlog passes the limit.
             RawClient lento(server.port(), "127.0.0.7", 2048);
             logInAs(lento, q("Lento"));
             ASSERT_TRUE(server.waitForOutput(q("login Lento")));
             bool dropped = false;
             for (int round = 0; round < 3000 && !dropped; ++round) {
                 // Each visitor from an address of its own: closes still on their way to the
                 // server never count against the next one.
                 const QByteArray from = "127.0.1." + QByteArray::number(1 + round % 250);
                 RawClient visitor(server.port(), from.constData());
                 logInAs(visitor, q("Visita"));
                 visitor.frames(4, 500);  // -OK-, Ana, Lento, Visita
                 visitor.close();
                 ana.drain();
                 dropped = ana.taken().contains(q("-Salio-#Lento"));
             }
             EXPECT_TRUE(dropped);
             EXPECT_TRUE(server.waitForOutput(q("left Lento from 127.0.0.7: stopped reading")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        // Nobody refused was ever announced to the player already in.
        for (const QString& heard : ana.framesWithin(20))
            EXPECT_TRUE(heard.contains(q("Visita")) || heard.contains(q("Lento"))) << heard.toStdString();
    }
}

TEST(MasterServer, LogInListRequestsAndLeaving) {
    MasterProcess server;
    ASSERT_NE(server.port(), 0);
    RawClient ana(server.port()), beto(server.port()), caro(server.port());

    logInAs(ana, q("Ana"));
    EXPECT_EQ(ana.frames(2), (QStringList{kOK, entro(q("Ana"))}));
    logInAs(beto, q("Beto"));
    // The newcomer gets every player, itself included; the others get the newcomer.
    EXPECT_EQ(beto.frames(3), (QStringList{kOK, entro(q("Ana")), entro(q("Beto"))}));
    EXPECT_EQ(ana.frames(1), QStringList{entro(q("Beto"))});

    // A request reaches the named player with the requester's nick; requests to nobody or to
    // oneself, and a long frame of nothing, go nowhere and close nothing.
    beto.sendFrame(q("-Pedir-#Ana"));
    EXPECT_EQ(ana.frames(1), QStringList{q("-TePiden-#Beto")});
    beto.sendFrame(q("-Pedir-#Beto"));
    beto.sendFrame(q("-Pedir-#Zoe"));
    beto.send(QByteArray(1024, 'x') + kMarker);
    beto.send(QByteArray(1, kMarker));
    EXPECT_EQ(ana.framesWithin(100), QStringList{});
    EXPECT_EQ(beto.framesWithin(1), QStringList{});

    // At most four requests a second from one player reach anybody.
    logInAs(caro, q("Caro"));
    EXPECT_EQ(caro.frames(4), (QStringList{kOK, entro(q("Ana")), entro(q("Beto")), entro(q("Caro"))}));
    EXPECT_EQ(ana.frames(1), QStringList{entro(q("Caro"))});
    EXPECT_EQ(beto.frames(1), QStringList{entro(q("Caro"))});
    QByteArray burst;
    for (int i = 0; i < 10; ++i) burst += zorvan::cp1252::encode(q("-Pedir-#Ana")) + kMarker;
    caro.send(burst);
    EXPECT_EQ(ana.framesWithin(200), QStringList(4, q("-TePiden-#Caro")));

    // Leaving is announced to everyone left.
    beto.close();
    EXPECT_EQ(ana.frames(1), QStringList{q("-Salio-#Beto")});
    EXPECT_EQ(caro.frames(1), QStringList{q("-Salio-#Beto")});
    // The nick is free again.
    RawClient beto2(server.port());
    logInAs(beto2, q("Beto"));
    EXPECT_EQ(beto2.frames(4), (QStringList{kOK, entro(q("Ana")), entro(q("Caro")), entro(q("Beto"))}));

    EXPECT_TRUE(server.waitForOutput(q("left Beto from 127.0.0.1: closed (2 players)")));
    const QString log = server.output();
    for (const char* line : {"login Ana from 127.0.0.1 (1 players)", "login Beto from 127.0.0.1 (2 players)",
                             "login Caro from 127.0.0.1 (3 players)", "login Beto from 127.0.0.1 (3 players)"})
        EXPECT_TRUE(log.contains(q(line))) << line;
}

// Announcements to a hall large enough to be sent from several threads at once: every player
// hears every other in order of log-in, then every leave in order, with nothing doubled or
// lost; a player whose connection is full (a slow reader) gets the same frames, later.
TEST(MasterServer, AFullHallHearsEveryoneInOrder) {
    constexpr int kPlayers = 300;
    MasterProcess server({QStringLiteral("--max-per-address"), QString::number(kPlayers + 1),
                          QStringLiteral("--kernel-send-buffer"), QStringLiteral("4096")});
    ASSERT_NE(server.port(), 0);
    RawClient slow(server.port(), "127.0.0.1", 2048);
    logInAs(slow, q("Slow"));
    ASSERT_EQ(slow.frames(2), (QStringList{kOK, entro(q("Slow"))}));
    QStringList everyone{entro(q("Slow"))};
    std::vector<std::unique_ptr<RawClient>> players;
    for (int i = 0; i < kPlayers; ++i) {
        const QString nick = QStringLiteral("P%1").arg(i);
        players.push_back(std::make_unique<RawClient>(server.port()));
        logInAs(*players.back(), nick);
        everyone.append(entro(nick));
        // The newcomer's list is everyone so far; waiting for it keeps the order of log-in.
        ASSERT_EQ(players.back()->frames(int(everyone.size()) + 1), QStringList{kOK} + everyone) << nick.toStdString();
    }
    QStringList leaves;
    for (int i = 0; i < 20; ++i) {
        players[std::size_t(i)]->close();
        leaves.append(QStringLiteral("-Salio-#P%1").arg(i));
        // One at a time, so that the order of leaving is known.
        ASSERT_EQ(players.back()->frames(1, 5000), QStringList{leaves.back()});
    }
    for (int i = 20; i < kPlayers - 1; ++i) {
        const QStringList heard = players[std::size_t(i)]->frames(int(kPlayers - 1 - i + leaves.size()), 5000);
        ASSERT_EQ(heard, everyone.mid(i + 2) + leaves) << i;
    }
    ASSERT_EQ(slow.frames(int(everyone.size() - 1 + leaves.size()), 10000), everyone.mid(1) + leaves);
}

TEST(MasterServer, HelpListsEveryOptionAndSigtermStopsCleanly) {
    QProcess help;
    help.start(QStringLiteral(ZORVAN_MASTER_BINARY), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(5000));
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char* option : {"--bind", "--port", "--discovery-port", "--max-clients", "--max-per-address", "--redis", "--redis-prefix", "--help"})
        EXPECT_TRUE(text.contains(q(option))) << option;

    MasterProcess server;
    ASSERT_NE(server.port(), 0);
    RawClient ana(server.port());
    logInAs(ana, q("Ana"));
    ASSERT_EQ(ana.frames(2).size(), 2);
    ::kill(pid_t(server.process().processId()), SIGTERM);
    ASSERT_TRUE(server.process().waitForFinished(5000));
    EXPECT_EQ(server.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.process().exitCode(), 0);
    EXPECT_TRUE(server.output().contains(q("stopped (1 players were logged in)")));
    EXPECT_TRUE(ana.closedWithin(1000));
}

// At the open-file limit the waiting connections stay in the kernel: accepting pauses (no busy
// loop, one line a second with the count of failed attempts) and resumes as soon as descriptors
// are free again.
TEST(MasterServer, BacksOffAtTheOpenFileLimitAndAcceptsOnceDescriptorsAreFree) {
    MasterProcess server({QStringLiteral("--max-per-address"), QStringLiteral("100"), QStringLiteral("--login-timeout-ms"),
                          QStringLiteral("60000")},
                         40);
    ASSERT_NE(server.port(), 0);
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 60; ++i) clients.push_back(std::make_unique<RawClient>(server.port()));
    ::sleep(1);
    std::vector<RawClient*> greeted, waiting;
    for (auto& c : clients) {
        c->drain();
        (c->taken() == QStringList{kIdentificate} ? greeted : waiting).push_back(c.get());
    }
    ASSERT_FALSE(greeted.empty());
    ASSERT_GE(waiting.size(), 10u);

    ::sleep(2);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const QRegularExpression line(QStringLiteral("master server cannot accept: .* \\((\\d+) failed attempts since the last line"));
    int lines = 0, attempts = 0;
    for (auto it = line.globalMatch(server.output()); it.hasNext(); ++lines) attempts += it.next().captured(1).toInt();
    // About a line a second and a few attempts each; a busy loop fails thousands of times a second.
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, seconds + 2);
    EXPECT_LE(attempts, 20 * (seconds + 1));

    // Each descriptor freed lets one waiting connection in.
    const int freed = std::min<int>(10, int(greeted.size()));
    for (int i = 0; i < freed; ++i) greeted[std::size_t(i)]->close();
    int nowGreeted = 0;
    for (int round = 0; round < 300 && nowGreeted < freed; ++round) {
        ::usleep(10000);
        for (RawClient* c : waiting) {
            c->drain();
            nowGreeted += c->taken().contains(kIdentificate);
        }
    }
    EXPECT_EQ(nowGreeted, freed);
}
