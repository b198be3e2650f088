#pragma once
#include "master/Acceptor.h"
#include "master/Hall.h"
#include "master/ParallelSender.h"
#include "master/RedisHall.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

class QSocketNotifier;

#include <memory>
#include <sys/types.h>
#include <vector>

namespace zorvan::master {

// The master server's sockets around the Hall: accepts connections, hands arrived bytes to the
// hall, writes what the hall queued, drops clients that stop reading, and closes connections
// that do not log in in time with one sweeping timer for all of them.
//
// Client connections are plain non-blocking sockets in one epoll set (watched for room to
// write only while the kernel cannot take more), neither QTcpSocket nor a QSocketNotifier each:
// a QTcpSocket keeps a 16 KiB read block and a 32 KiB write block per connection once it has
// used them, which at ten thousand players is most of the server's memory, and Qt's dispatcher
// polls every notifier on every turn of its loop. Here a frame goes to the kernel at once, and
// only what the kernel could not take waits in the connection's own buffer: that is its backlog.
class MasterServer : public QTcpServer {
    Q_OBJECT
public:
    MasterServer(const Limits& limits, int version, Hall::Log log, QObject* parent = nullptr);
    ~MasterServer() override;

    bool start(const QHostAddress& address, quint16 port);
    // Closes the listening socket and every connection.
    void stop();
    // Shares the hall with other front servers through Redis (call before start).
    void shareThrough(const RedisSettings& settings);
    // Offers the relay to every player who logs in (call before start).
    void offerRelay(RelayDesk* relay) { hall_.offerRelay(relay); }

    const Hall& hall() const { return hall_; }

private:
    struct Link;
    static Link* linkOf(Hall::Client* c);

    qint64 now() const { return clock_.elapsed(); }
    void welcome(int fd);
    // Handles the connections the epoll set reports ready.
    void dispatch();
    void watchWrites(Link* link, bool on);
    void onReadable(Hall::Client* c);
    void onWritable(Hall::Client* c);
    // Hands bytes to the kernel; what it cannot take waits in the link. False on a broken link.
    bool write(Link* link, const QByteArray& bytes);
    // After a send that took `n` bytes (or failed with `error`): keeps what the kernel did not
    // take. False on a broken link.
    bool keepRest(Link* link, const QByteArray& bytes, ssize_t n, int error);
    // Sends the outboxes of many clients from several threads (plain sends only: clients with a
    // backlog are left to flush, and so is what follows a newcomer's first piece of list).
    void sendInParallel(const std::vector<Hall::Client*>& queued);
    void flush(Hall::Client* c);
    void closeLink(Hall::Client* c);
    // Writes everything the hall has queued and closes what it ended. It runs once after all
    // the events of one turn of the event loop, so a crowd logging in at once costs each
    // listener one write for all the announcements of that turn, not one write each.
    void schedulePump();
    void releaseFreedMemory();
    void pump();

    Hall hall_;
    Hall::Log log_;
    ParallelSender sender_;
    std::vector<ParallelSender::Job> jobs_;  // kept between pumps: no allocation per announcement
    std::vector<Hall::Client*> jobClients_;  // the client of each job
    Acceptor acceptor_;
    QElapsedTimer clock_;
    QTimer sweeper_;
    int epoll_ = -1;
    std::unique_ptr<QSocketNotifier> ready_;  // on epoll_
    std::vector<Hall::Client*> linked_;  // unused slots are null; see Link::slot
    std::vector<std::size_t> freeSlots_;
    bool pumping_ = false;
    bool pumpScheduled_ = false;
    bool stopped_ = false;
    int lastConnections_ = 0;
    int calm_ = 0;  // sweeps since the number of connections last changed
    std::unique_ptr<RedisHall> shared_;  // last: it refers to the hall
};

}  // namespace zorvan::master
