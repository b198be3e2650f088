#pragma once
#include "master/RefusalLog.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>

#include <functional>
#include <list>
#include <map>
#include <vector>

namespace zorvan::master {

// The limits that keep one client from hurting the others.
struct Limits {
    int maxClients = 10000;         // connections at once, logged in or not
    int maxPerAddress = 16;         // connections at once from one source address
    qsizetype maxFrame = 1024;      // bytes of one frame, marker excluded
    qsizetype maxBacklog = 256 * 1024;  // bytes a client may leave unread before it is dropped
    // The kernel's send buffer per client, fixed: a client that stops reading holds at most this
    // in the kernel besides its backlog here (left to itself the kernel grows it to megabytes).
    int kernelSendBuffer = 64 * 1024;
    qint64 logInTimeoutMs = 10000;  // a connection must log in within this time
    int pedirPerSecond = 4;         // invitation requests and pairings per client and second
    int refusalLinesPerSecond = 10; // refusal lines in the log; the rest are summed up
};

// What a front server tells the others when several share one hall (see RedisHall); without
// one the hall is alone. A nick is claimed there before its log-in is accepted.
enum class ClaimResult { Granted, Taken, Unreachable };
class HallLink {
public:
    virtual ~HallLink() = default;
    virtual bool ready() const = 0;
    // Answered with Hall::claimed(ticket, key, result).
    virtual void claim(quint64 ticket, const QString& key) = 0;
    virtual void release(const QString& key) = 0;
    virtual void joined(const QString& key, const QString& announcement) = 0;
    virtual void left(const QString& key, const QString& nick) = 0;
    // A "-Pedir-" from a player here to a player of another front server.
    virtual void forward(const QString& origin, const QString& toNick, const QString& fromNick) = 0;
    // A pairing through this front server's relay, for a player of another front server: it is
    // told with "-TeBuscan-" (the pairing names the relay's host and port, and the inviter).
    virtual void forwardPairing(const QString& origin, const QString& toNick, const QString& pairing) = 0;
};

// The relay as the hall sees it: it issues the token of a pairing and says where it listens.
class RelayDesk {
public:
    virtual ~RelayDesk() = default;
    // A one-time token for a match of these two players, or empty when either of them has a
    // pairing or relayed match already or the relay is full.
    virtual QString issue(const QString& inviter, const QString& invitee) = 0;
    virtual quint16 port() const = 0;
    // Where players reach it; empty: the master server's own host.
    virtual QString host() const = 0;
};

// The key under which a nick is unique: "Ana", "ana" and " ANA " are one player to the eye.
QString nickKey(const QString& nick);

// The master server's rooms and rules, without sockets: who is connected, who is logged in,
// what each one is sent. The network layer feeds it arrivals and closes, and after each event
// writes what piled up in the clients' outboxes (pump) and closes the clients it gave up.
// Every frame leaves here complete, marker included, in Windows-1252.
class Hall {
public:
    enum class Ending { None, AfterFlush, Now };

    struct Client {
        void* link = nullptr;  // the network layer's connection
        QHostAddress address;
        qint64 openedAt = 0;
        QByteArray pending;  // the unfinished frame
        QByteArray outbox;   // complete frames not yet handed to the connection
        QByteArray entro;    // this player's "-Entro-" frame once logged in, built once
        QString nick;
        quint64 seq = 0;         // order of log-in, from 1; 0 while not logged in
        quint64 listCursor = 0;  // the next log-in number of the initial list to send; 0: done
        qint64 pedirWindowStart = 0;
        int pedirCount = 0;
        quint64 ticket = 0;  // while the nick's claim in the shared hall is under way
        QString announcement;  // the six fields of "-Entro-" once the log-in is read
        QString claimedAddress;  // the public address the log-in claimed, when not the one seen
        Ending ending = Ending::None;
        bool queued = false;  // in the list of clients with something to write
        std::list<Client*>::iterator waitingAt;  // in the log-in queue while seq == 0
    };

    using Log = std::function<void(const QString&)>;

    Hall(Limits limits, int version, Log log);
    ~Hall();
    Hall(const Hall&) = delete;
    Hall& operator=(const Hall&) = delete;

    // A new connection; nullptr when a cap refuses it (the caller closes it).
    Client* open(const QHostAddress& address, qint64 now);
    // Bytes arrived from the client.
    void receive(Client* c, const char* bytes, qsizetype size, qint64 now);
    // The connection ended or failed (the player leaves) or must be dropped (too slow a reader).
    // Logged only for players: a connection that never logged in goes without a line.
    void leave(Client* c, const QString& reason);
    // Closes the connections that have not logged in in time; sums up the refusals of the last
    // second in the log. Called at least once a second.
    void sweep(qint64 now);

    // Appends up to `budget` bytes of the initial player list to the client's outbox; true while
    // part of the list is still to come. Each newcomer's list is fed as its connection drains,
    // so a list of thousands never sits whole in one client's backlog.
    bool fillList(Client* c, qsizetype budget);

    // What the network layer does after each event: the clients with bytes in their outbox,
    // then the clients to close (AfterFlush: once their outbox is written). `release` is called
    // once per client to close, after which the client is gone.
    std::vector<Client*> takeQueued();
    std::vector<Client*> takeEnded();
    void release(Client* c);

    // The players of other front servers, told by the link. A front server's players are listed
    // in the order it announces them; a full list of one front server (listing, its players,
    // listed) replaces what was known of it.
    void attach(HallLink* link) { link_ = link; }
    // Offers the relay to the players who log in from now on (announced after "-OK-").
    void offerRelay(RelayDesk* relay) { relay_ = relay; }
    void claimed(quint64 ticket, const QString& key, ClaimResult result);
    void remoteJoined(const QString& origin, const QString& announcement);
    void remoteLeft(const QString& origin, const QString& nick);
    void remoteListing(const QString& origin);
    void remoteListed(const QString& origin);
    // Every player of that front server leaves; returns how many there were.
    int remoteGone(const QString& origin);
    // A "-Pedir-" from another front server to a player here.
    void forwarded(const QString& toNick, const QString& fromNick);
    // A pairing through another front server's relay for a player here (the "-TeBuscan-" payload).
    void forwardedPairing(const QString& toNick, const QString& pairing);
    // The players logged in here, in order of log-in: nick key, nick, announcement.
    void forEachPlayer(const std::function<void(const QString&, const QString&, const QString&)>& f) const;

    int connections() const { return connections_; }
    // Players logged in here / listed (here and on the other front servers).
    int players() const { return int(byNick_.size()); }
    int listed() const { return int(roster_.size()); }
    const Limits& limits() const { return limits_; }

private:
    void handleFrame(Client* c, const QByteArray& frame, qint64 now);
    void logIn(Client* c, const QByteArray& frame, qint64 now);
    void admit(Client* c, const QString& key);
    void removeRemote(const QString& key);
    void pedir(Client* c, const QString& nick, qint64 now);
    void puente(Client* c, const QString& nick, qint64 now);
    // Requests of a player relayed or answered per second (invitation requests and pairings).
    bool withinRequestRate(Client* c, qint64 now);
    void send(Client* c, const QByteArray& frame);
    void end(Client* c, Ending how, const QString& reason);
    void refused(const QHostAddress& address, const QString& reason);
    void queue(Client* c);

    Limits limits_;
    int version_;
    Log log_;
    RefusalLog refusals_;
    qint64 now_ = 0;  // the time of the event being handled
    int connections_ = 0;
    QHash<QHostAddress, int> perAddress_;
    struct Remote {
        QString nick;
        QString origin;
        quint64 seq = 0;
        QByteArray entro;
        bool stale = false;  // not yet in the full list of its front server being received
    };

    HallLink* link_ = nullptr;
    RelayDesk* relay_ = nullptr;
    QHash<QString, Client*> byNick_;  // by nickKey
    std::map<quint64, Client*> bySeq_;  // the players logged in here, in order of log-in
    QHash<QString, Remote*> remotes_;   // the players of other front servers, by nickKey
    // Everyone listed, here and elsewhere, by the order this hall learnt of them: a newcomer's
    // list is fed from here.
    std::map<quint64, const QByteArray*> roster_;
    std::map<quint64, Client*> claiming_;  // by ticket
    quint64 nextTicket_ = 1;
    quint64 nextSeq_ = 1;
    std::list<Client*> waiting_;        // not logged in yet, oldest first
    std::vector<Client*> queued_;
    std::vector<Client*> ended_;
};

}  // namespace zorvan::master
