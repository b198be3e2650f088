// The hall's rules without sockets: what each client's outbox holds after each event.
#include "master/Hall.h"
#include "master/MasterProcess.h"

#include <QStringList>

using zorvan::master::Hall;
using zorvan::master::Limits;
using namespace zorvan::testing;

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

struct HallFixture {
    QStringList log;
    Hall hall{Limits{}, 8, [this](const QString& line) { log.append(line); }};

    Hall::Client* join(const QString& nick) {
        Hall::Client* c = hall.open(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        const QByteArray bytes = zorvan::cp1252::encode(logIn(nick)) + kMarker;
        hall.receive(c, bytes.constData(), bytes.size(), 0);
        return c;
    }
    // The frames in a client's outbox, which is emptied.
    static QStringList taken(Hall::Client* c) {
        QStringList frames = zorvan::cp1252::decode(std::exchange(c->outbox, {})).split(QChar(0xF0));
        frames.removeLast();  // after the last marker
        return frames;
    }
};

}  // namespace

// A newcomer's list is handed out piece by piece as its connection drains. Players who leave
// before their turn are left out (their "-Salio-" finds no entry to remove), players who come after
// the newcomer reach it by their own announcement only, so no entry is doubled or stale.
TEST(Hall, ListFedInPiecesSkipsWhoLeftAndNeverDoublesWhoCame) {
    HallFixture f;
    std::vector<Hall::Client*> early;
    for (const char* nick : {"P1", "P2", "P3", "P4"}) early.push_back(f.join(q(nick)));
    for (Hall::Client* c : early) HallFixture::taken(c);

    Hall::Client* n = f.join(q("Nuevo"));
    EXPECT_EQ(HallFixture::taken(n), (QStringList{q("-Identificate-#"), q("-OK-#")}));
    ASSERT_TRUE(f.hall.fillList(n, 1));  // one entry at a time
    EXPECT_EQ(HallFixture::taken(n), QStringList{entro(q("P1"))});

    f.hall.leave(early[1], q("closed"));  // P2 goes before its turn
    Hall::Client* late = f.join(q("Tarde"));
    EXPECT_EQ(HallFixture::taken(n), (QStringList{q("-Salio-#P2"), entro(q("Tarde"))}));

    while (f.hall.fillList(n, 1)) {
    }
    EXPECT_EQ(HallFixture::taken(n), (QStringList{entro(q("P3")), entro(q("P4")), entro(q("Nuevo"))}));
    EXPECT_EQ(n->listCursor, 0u);
    EXPECT_EQ(HallFixture::taken(late).mid(0, 2), (QStringList{q("-Identificate-#"), q("-OK-#")}));
    EXPECT_EQ(f.hall.players(), 5);
    EXPECT_EQ(f.hall.connections(), 6);  // P2 until the network layer releases it
    for (Hall::Client* c : f.hall.takeEnded()) f.hall.release(c);
    EXPECT_EQ(f.hall.connections(), 5);
}

TEST(Hall, CapsCountConnectionsPerAddressAndInTotal) {
    QStringList log;
    Limits limits;
    limits.maxClients = 3;
    limits.maxPerAddress = 2;
    Hall hall(limits, 8, [&](const QString& line) { log.append(line); });
    const QHostAddress a(QStringLiteral("10.0.0.1")), b(QStringLiteral("10.0.0.2")), c(QStringLiteral("10.0.0.3"));
    Hall::Client* a1 = hall.open(a, 0);
    ASSERT_TRUE(a1 && hall.open(a, 0));
    EXPECT_EQ(hall.open(a, 0), nullptr);
    EXPECT_TRUE(hall.open(b, 0));
    EXPECT_EQ(hall.open(c, 0), nullptr);
    hall.leave(a1, {});
    for (Hall::Client* gone : hall.takeEnded()) hall.release(gone);
    EXPECT_TRUE(hall.open(a, 0));
    EXPECT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(q("too many connections from this address")));
    EXPECT_TRUE(log[1].contains(q("server full")));
}

// A flood of refusals writes ten lines a second; the rest are counted with their addresses and
// summed up in one line once the second is over.
TEST(Hall, RefusalLinesAtMostTenASecondTheRestSummedUp) {
    QStringList log;
    Limits limits;
    limits.maxPerAddress = 1;
    Hall hall(limits, 8, [&](const QString& line) { log.append(line); });
    const QHostAddress from[] = {QHostAddress(QStringLiteral("10.0.0.1")), QHostAddress(QStringLiteral("10.0.0.2")),
                                 QHostAddress(QStringLiteral("10.0.0.3"))};
    for (const QHostAddress& a : from) ASSERT_TRUE(hall.open(a, 0));
    for (int i = 0; i < 30; ++i) EXPECT_EQ(hall.open(from[i % 3], 100 + i), nullptr);
    EXPECT_EQ(log.size(), 10);
    for (const QString& line : log) EXPECT_TRUE(line.startsWith(q("refused 10.0.0."))) << line.toStdString();

    hall.sweep(1050);  // the second is not over yet
    EXPECT_EQ(log.size(), 10);
    hall.sweep(1100);
    EXPECT_EQ(log.mid(10), QStringList{q("... and 20 more refusals from 3 addresses")});
    hall.sweep(2500);  // nothing more to sum up
    EXPECT_EQ(log.size(), 11);

    // A new second starts with its own ten lines.
    EXPECT_EQ(hall.open(from[0], 3000), nullptr);
    EXPECT_EQ(log.size(), 12);
    EXPECT_TRUE(log.last().startsWith(q("refused 10.0.0.1: too many connections from this address")));
}
