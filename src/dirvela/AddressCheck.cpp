/*
 * Asks the discovery service one question over TCP. start arms the deadline, binds the socket when
 * an address is given, and connects. On connect, the request naming the game's port is written,
 * and onReadable turns the first whole line into the answer. Every ending (a line, a full buffer
 * with no line, a socket error, or the deadline) goes through finish. finish uses done_ so that
 * finished is emitted once and the socket is aborted.
 */
#include "dirvela/AddressCheck.h"

#include <QTcpSocket>

namespace zorvan::dirvela {

using net::discovery::CheckAnswer;

AddressCheck::AddressCheck(QString serviceHost, quint16 servicePort, quint16 gamePort, int deadlineMs,
                           QString bindAddress, QObject* parent)
    : QObject(parent), host_(std::move(serviceHost)), servicePort_(servicePort), gamePort_(gamePort),
      bind_(std::move(bindAddress)), socket_(new QTcpSocket(this)) {
    deadline_.setSingleShot(true);
    deadline_.setInterval(deadlineMs);
    connect(&deadline_, &QTimer::timeout, this, [this] { finish(std::nullopt); });
    // An answer is one short line: nothing beyond that is ever held.
    socket_->setReadBufferSize(net::discovery::kMaxAnswerBytes + 1);
    connect(socket_, &QTcpSocket::connected, this,
            [this] { socket_->write(net::discovery::buildCheckRequest(gamePort_)); });
    connect(socket_, &QIODevice::readyRead, this, &AddressCheck::onReadable);
    connect(socket_, &QAbstractSocket::errorOccurred, this, [this] {
        // Reads before giving up, so an answer that arrives just before the service closes still
        // counts; if it does, the finish below returns early.
        onReadable();  // an answer followed by the service's close
        finish(std::nullopt);
    });
}

void AddressCheck::start() {
    deadline_.start();
    if (!bind_.isEmpty()) socket_->bind(QHostAddress(bind_));
    socket_->connectToHost(host_, servicePort_);
}

void AddressCheck::onReadable() {
    if (done_) return;
    if (socket_->canReadLine()) {
        const QByteArray line = socket_->readLine(net::discovery::kMaxAnswerBytes + 1);
        // A line cut at kMaxAnswerBytes + 1 bytes has no newline, so it yields no answer rather
        // than a truncated one.
        finish(line.endsWith('\n') ? net::discovery::readCheckAnswer(QByteArrayView(line).chopped(1)) : std::nullopt);
    } else if (socket_->bytesAvailable() >= net::discovery::kMaxAnswerBytes) {
        finish(std::nullopt);
    }
}

void AddressCheck::finish(std::optional<CheckAnswer> answer) {
    if (done_) return;
    done_ = true;
    deadline_.stop();
    socket_->abort();
    emit finished(std::move(answer));
}

}  // namespace zorvan::dirvela
