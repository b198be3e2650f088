#pragma once
#include "shared/Clock.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUdpSocket>

#include <cstdint>
#include <functional>

namespace zorvan {

// A game heard on the local network.
struct LanPlayer {
    std::uint64_t id = 0;  // drawn by that game for its run
    QString nick;
    QString score;         // column "Puntaje", as announced
    QString connectivity;  // column "Conectividad", as announced
    QHostAddress address;  // where its announcement came from: where an invitation goes
    quint16 port = 0;      // its game port
    int silentSeconds = 0;

    bool takesConnections() const { return connectivity.startsWith(u'+'); }
};

// The local network's list, and this game's part in it: while announcing, the game sends its
// announcement every 5 s and at once when it changes (at most one a second); it always listens
// for the others'. Entries not heard for 15 s go away. Everything it reads is bounded: at most
// kMaxEntries entries, one datagram a second from one address, kMaxDatagramBytes per datagram.
class LanPlayers : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnnounceMs = 5000;
    static constexpr int kForgetSeconds = 15;
    static constexpr int kMaxEntries = 256;
    // Time between two datagrams read from one address, and the most sources remembered for it.
    static constexpr int kReadGapMs = 1000;
    static constexpr int kMaxSources = 1024;
    // Time between two announcements of this game: a little more than the others' read gap, so
    // that a change sent at once is never dropped for arriving a moment early.
    static constexpr int kSendGapMs = 1250;
    // The socket's receive buffer: what one wake-up may find waiting, and so all it reads.
    static constexpr int kReceiveBufferBytes = 64 * 1024;

    // Where the game listens and announces. With no destinations the announcement goes to the
    // local network: the multicast group on every interface that carries multicast, and the
    // broadcast address of every IPv4 network (where multicast does not reach); the two copies
    // that arrive are one datagram and a duplicate the rate limit drops.
    struct Network {
        quint16 port = 0;
        QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
        QList<QHostAddress> destinations;
    };

    // Milliseconds of a steady time, for the rate limits; by default the system's monotonic time.
    using Now = std::function<qint64()>;

    LanPlayers(Clock& clock, int version, std::uint64_t ownId, Network network, Now now = {},
               QObject* parent = nullptr);

    // The port could be taken: the others' announcements are heard.
    bool listening() const { return listening_; }
    std::uint64_t ownId() const { return ownId_; }

    // What this game announces; an empty nick announces nothing.
    void setAnnouncement(const QString& nick, const QString& score, const QString& connectivity, quint16 port);
    // Off during a match and in the low-consumption mode.
    void setAnnouncing(bool on);
    bool announcing() const { return announcing_; }

    const QList<LanPlayer>& entries() const { return entries_; }
    // Counts every change of the entries, so a view knows when to draw them again.
    int version() const { return version_; }

signals:
    void changed();

private:
    void readPending();
    void read(const QByteArray& datagram, const QHostAddress& from);
    bool mayRead(quint32 from);
    void announceNow();
    void send();
    void joinGroup();
    void tmrSweep_Timer();
    void touched();

    const int gameVersion_;
    const std::uint64_t ownId_;
    const Network network_;
    QUdpSocket socket_;
    bool listening_ = false;
    QSet<int> joined_;  // interfaces that carry the group for this socket

    bool announcing_ = false;
    QByteArray announcement_;  // empty: nothing to announce
    Now now_;
    qint64 lastSent_ = -1;  // ms; -1: never
    QHash<quint32, qint64> lastRead_;  // source address -> when its last datagram was read (ms)

    QList<LanPlayer> entries_;
    int version_ = 0;

    Timer tmrAnnounce;
    Timer tmrSoon;  // a change came within kSendGapMs of the last announcement
    Timer tmrSweep;
};

}  // namespace zorvan
