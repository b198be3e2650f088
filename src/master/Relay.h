#pragma once
#include "master/Acceptor.h"
#include "master/Hall.h"
#include "master/RefusalLog.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace zorvan::master {

// What the relay allows one match and one address.
struct RelayLimits {
    int maxPairs = 5000;                 // matches relayed at once, pairings under way included
    int maxPerAddress = 16;              // connections at once from one source address
    qint64 tokenLifetimeMs = 10000;      // both players must have presented a token within this
    qint64 idleMs = 120000;              // a match that carried nothing for this long is closed
    qint64 bytesPerSecond = 64 * 1024;   // each way, per match; more waits (never dropped)
    int refusalLinesPerSecond = 10;
};

// The relay: two players who cannot reach each other's game port both connect out to it and are
// joined into one stream.
//
//   hall -> relay   issue(inviter, invitee): a one-time token, sent to both by the hall
//   game -> relay   the token followed by the frame marker, as the first bytes of the connection
//   relay -> games  once both have presented it: one frame marker to each (an empty frame, which
//                   every reader of the peer link skips; the inviter sends its invitation then),
//                   and from there on every byte of one side to the other, unchanged and in order
//
// A token is good for one connection of each side within tokenLifetimeMs of being issued; it is
// forgotten once both came, so a third connection with it is refused like a made-up one. A player
// has one pairing or relayed match at a time. Each way of a match is held to bytesPerSecond by
// reading no faster (TCP then holds the sender back), and what the other side cannot take yet
// stops the reading too: nothing is ever dropped, and each match holds at most one read's worth.
//
// Connections are plain non-blocking sockets in one epoll set, as the master server's are.
class Relay : public QObject, public RelayDesk {
    Q_OBJECT
public:
    using Log = std::function<void(const QString&)>;

    Relay(const RelayLimits& limits, Log log, QObject* parent = nullptr);
    ~Relay() override;

    bool start(const QHostAddress& address, quint16 port);
    void stop();
    QString errorString() const { return listener_.errorString(); }
    // Where players of other front servers reach this relay; empty: the master server's host.
    void setPublicHost(const QString& host) { publicHost_ = host; }

    // RelayDesk
    QString issue(const QString& inviter, const QString& invitee) override;
    quint16 port() const override { return listener_.serverPort(); }
    QString host() const override { return publicHost_; }

    // Matches relayed or being paired, and connections open.
    int matches() const { return int(matches_.size()); }
    int connections() const { return connections_; }

private:
    struct Side;
    struct Match;

    qint64 now() const { return clock_.elapsed(); }
    void welcome(int fd);
    void dispatch();
    void readToken(Side* s);
    void join(Match* m, Side* second);
    void forward(Side* from);
    void drain(Side* to);
    void refill(Side* s);
    void watch(Side* s);
    void resumeThrottled();
    void sweep();
    void endMatch(Match* m, const QString& why);
    void closeSide(Side* s);
    void refused(const QHostAddress& address, const QString& reason);
    void bury();

    RelayLimits limits_;
    Log log_;
    RefusalLog refusals_;
    QTcpServer listener_;
    Acceptor acceptor_;
    QElapsedTimer clock_;
    QTimer sweeper_;
    QTimer throttle_;
    QString publicHost_;
    int epoll_ = -1;
    std::unique_ptr<QSocketNotifier> ready_;
    int connections_ = 0;
    QHash<QHostAddress, int> perAddress_;
    QHash<QString, Match*> byToken_;   // pairings waiting for their players
    QHash<QString, Match*> byPlayer_;  // by nick key: one pairing or match per player
    std::vector<Match*> matches_;
    std::vector<Side*> greeting_;      // connected, token not read yet
    std::vector<Side*> throttled_;     // reading paused until the allowance grows again
    std::vector<Side*> dead_;          // closed during this turn, deleted after it
    std::vector<Match*> deadMatches_;
};

}  // namespace zorvan::master
