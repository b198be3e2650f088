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
    int pedirPerSecond = 4;         // invitation requests relayed per client and second
    int refusalLinesPerSecond = 10; // refusal lines in the log; the rest are summed up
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

    int connections() const { return connections_; }
    int players() const { return int(byNick_.size()); }
    const Limits& limits() const { return limits_; }

private:
    void handleFrame(Client* c, const QByteArray& frame, qint64 now);
    void logIn(Client* c, const QByteArray& frame, qint64 now);
    void pedir(Client* c, const QString& nick, qint64 now);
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
    QHash<QString, Client*> byNick_;  // by nickKey
    std::map<quint64, Client*> bySeq_;  // the logged-in players in order of log-in
    quint64 nextSeq_ = 1;
    std::list<Client*> waiting_;        // not logged in yet, oldest first
    std::vector<Client*> queued_;
    std::vector<Client*> ended_;
};

}  // namespace zorvan::master
