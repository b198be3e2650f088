#pragma once
// The address-discovery service: tells a player the address it sees him at and whether his
// game port can be reached from outside.
//
//   request  "check " port LF                  (at most 64 bytes, CR before LF allowed)
//   answer   "address " address " " state LF   then the service closes
//            state "open" | "closed" | "busy"
//
// For "check 523" from a.b.c.d the service opens one TCP connection to a.b.c.d port 523 and
// closes it at once, sending nothing: "open" if it was accepted within the check time (3 s),
// "closed" otherwise. It never connects anywhere else: the address is the asker's own, never
// taken from the request. Each address is checked at most once per interval (5 s): the same
// port asked again in that time gets the result of that one check, another port gets "busy".
// A request that is longer than 64 bytes, malformed, or not complete within 5 s is closed
// without an answer. The protocol's builders and readers are in net/DiscoveryMessages.h.
#include "master/Acceptor.h"
#include "net/DiscoveryMessages.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <optional>

class QTcpSocket;

namespace zorvan::master {

struct DiscoveryLimits {
    qint64 requestTimeoutMs = 5000;  // a request must be complete within this time
    qint64 checkTimeoutMs = 3000;    // how long a connect-back may take to be accepted
    qint64 intervalMs = 5000;        // at most one connect-back per address in this time
    int maxConnections = 1024;       // requests at once
    int maxPerAddress = 4;           // requests at once from one address
};

class DiscoveryService : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(const QString&)>;

    DiscoveryService(const DiscoveryLimits& limits, Log log, QObject* parent = nullptr);
    ~DiscoveryService() override;

    bool start(const QHostAddress& address, quint16 port);
    void stop();
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }

private:
    struct Check {
        qint64 startedAt = 0;
        quint16 port = 0;
        std::optional<bool> open;  // empty while the connect-back is under way
        QTcpSocket* probe = nullptr;
        QList<QPointer<QTcpSocket>> waiting;
    };

    void welcome(int fd);
    void onRequestData(QTcpSocket* s, const QHostAddress& address);
    void ask(QTcpSocket* s, const QHostAddress& address, quint16 port);
    void finish(const QHostAddress& address, QTcpSocket* probe, bool open);
    void answer(QTcpSocket* s, const QHostAddress& address, net::discovery::PortState state);
    void prune();

    DiscoveryLimits limits_;
    Log log_;
    QTcpServer server_;  // opens the listening socket; the acceptor takes the connections
    Acceptor acceptor_;
    QElapsedTimer clock_;
    QTimer pruner_;
    int connections_ = 0;
    QHash<QHostAddress, int> perAddress_;
    QHash<QHostAddress, Check> checks_;
};

}  // namespace zorvan::master
