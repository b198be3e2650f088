#pragma once
#include "master/Hall.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSet>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct redisAsyncContext;

namespace zorvan::master {

struct RedisSettings {
    QString host;
    quint16 port = 6379;
    QString prefix = QStringLiteral("zorvan:");
};

// The shared hall of several front servers, kept in Redis. Each front server keeps its own
// players' connections; what the others must know travels through Redis:
//
//   "<prefix>nick:<nick key>"  the owning front server's id, set only if absent (the claim of a
//                              nick), with a lease this front server renews while the player is in
//   "<prefix>server:<id>"      a front server's own lease, renewed once a second (by a thread of
//                              its own): a front server whose lease ran out is gone, its players
//                              leave every list
//   "<prefix>hall"             channel every front server listens to:
//        "in" origin announcement    a player logged in there (the six fields of "-Entro-")
//        "out" origin nick           he left
//        "alive" origin              once a second (one heard for the first time, or again
//                                    after it was dropped, is asked for its full list)
//        "listing" origin / "listed" origin   around a full list of that front server's players
//        "sync" origin               asks every front server for its full list
//   "<prefix>to:<id>"          channel of one front server: the lists it asked for, and
//        "pedir" origin to from      "-Pedir-" from a player there to a player here
//        "puente" origin to pairing  a pairing through that front server's relay for a player
//                                    here (the "-TeBuscan-" payload: token, host, port, inviter)
//
// Each message is one PUBLISH, fields joined by line feeds, text in UTF-8. Redis hands one
// publisher's messages to a listener in the order they were published, on both channels, so a
// front server's players are listed everywhere in its order of log-in. A message meant for one
// player of another front server (a request to be invited; later the relay's pairing) goes to
// that front server's own channel with a kind of its own.
//
// Presence is soft state: a front server that dies stops renewing its leases, so its players leave every list and its nicks are free again within seconds. While
// Redis cannot be reached the players here stay, new log-ins are refused, and once it is back
// this front server sends its full list, asks for everyone else's and claims its nicks again.
class RedisHall : public QObject, public HallLink {
    Q_OBJECT
public:
    using Changed = std::function<void()>;

    RedisHall(RedisSettings settings, Hall& hall, Hall::Log log, Changed changed, QObject* parent = nullptr);
    ~RedisHall() override;

    void start();
    const QString& id() const { return id_; }

    bool ready() const override { return ready_; }
    void claim(quint64 ticket, const QString& key) override;
    void release(const QString& key) override;
    void joined(const QString& key, const QString& announcement) override;
    void left(const QString& key, const QString& nick) override;
    void forward(const QString& origin, const QString& toNick, const QString& fromNick) override;
    void forwardPairing(const QString& origin, const QString& toNick, const QString& pairing) override;

private:
    struct Connection;
    using Reply = std::function<void(const void* reply)>;

    void connectBoth();
    void onConnected(Connection& c, bool ok, const QString& error);
    void onDisconnected(Connection& c, const QString& error);
    void command(const QList<QByteArray>& args, Reply reply = {});
    void publish(const QByteArray& channel, const QStringList& fields);
    void onMessage(const QByteArray& channel, const QByteArray& payload);
    void becomeReady();
    void lose(const QString& why);
    void sendList(const QByteArray& channel);
    void heartbeat();
    void renewAll();
    void keepLease();
    QByteArray nickKey(const QString& key) const;
    QByteArray serverKey(const QString& origin) const;
    QByteArray channelOf(const QString& origin) const;

    RedisSettings settings_;
    Hall& hall_;
    Hall::Log log_;
    Changed changed_;
    QString id_;
    QByteArray hallChannel_;
    QByteArray ownChannel_;
    std::unique_ptr<Connection> commands_;
    std::unique_ptr<Connection> listener_;
    int subscribed_ = 0;
    bool ready_ = false;
    bool lostLogged_ = false;
    QTimer beat_;
    QTimer renew_;
    QElapsedTimer readyFor_;
    QByteArray serverKey_;  // this front server's own lease
    QElapsedTimer clock_;
    std::atomic<qint64> lastTurn_{0};  // when the event loop last beat, on clock_
    std::thread keeper_;               // renews the lease (keepLease)
    std::mutex keeperMutex_;
    std::condition_variable keeperWake_;
    bool keeperStop_ = false;
    QSet<QString> known_;   // the other front servers heard of and not found gone since
};

}  // namespace zorvan::master
