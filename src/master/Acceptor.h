#pragma once
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace zorvan::master {

// The address an accepted connection comes from (an IPv4 address mapped into IPv6 as plain
// IPv4: one player, one address); null when the connection is already gone.
QHostAddress peerAddress(int descriptor);

// Takes the connections waiting on a listening socket and hands each descriptor over.
//
// At the open-file limit `accept` fails at once while the connection keeps waiting, so the
// socket stays readable: retried on every turn of the event loop that is a busy loop (and so is
// QTcpServer's own accept, which counts that failure as temporary). Here a failure stops
// accepting for a pause that doubles with each failure up to a second, and the first success
// ends the pause; a descriptor freed elsewhere (retry) ends it at once. The failures are
// logged at most once a second, with their count.
class Acceptor : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(const QString&)>;
    using Take = std::function<void(int descriptor)>;

    Acceptor(QString name, Log log, Take take, QObject* parent = nullptr);
    ~Acceptor() override;

    // Watches a listening socket (non-blocking); the socket stays the caller's.
    void watch(int listening);
    void stop();
    // A descriptor was closed: a pause for want of descriptors ends now.
    void retry();

private:
    void acceptWaiting();
    void failed(int error);

    QString name_;
    Log log_;
    Take take_;
    int listening_ = -1;
    std::unique_ptr<QSocketNotifier> readable_;
    QTimer pause_;
    int pauseMs_ = 0;
    QElapsedTimer clock_;
    qint64 lastLine_ = -1;
    int unlogged_ = 0;  // failures since the last line
};

}  // namespace zorvan::master
