#pragma once
#include "net/DiscoveryMessages.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QTcpSocket;

namespace zorvan::dirvela {

// Asks the discovery service for the check of the game's port, once, within a deadline.
class AddressCheck : public QObject {
    Q_OBJECT
public:
    // bindAddress: the address the game listens on when it is not every interface; the question
    // leaves from it, so the service checks the game's port there (two copies of the game on two
    // addresses of one machine each learn their own).
    AddressCheck(QString serviceHost, quint16 servicePort, quint16 gamePort, int deadlineMs,
                 QString bindAddress = {}, QObject* parent = nullptr);
    void start();

signals:
    // Exactly once: the service's answer, or nothing when it could not be had in time.
    void finished(std::optional<zorvan::net::discovery::CheckAnswer> answer);

private:
    void onReadable();
    void finish(std::optional<net::discovery::CheckAnswer> answer);

    QString host_;
    quint16 servicePort_;
    quint16 gamePort_;
    QString bind_;
    QTcpSocket* socket_;
    QTimer deadline_;
    bool done_ = false;
};

}  // namespace zorvan::dirvela
