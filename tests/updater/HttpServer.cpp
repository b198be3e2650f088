/*
 * Serves canned HTTP answers on the loopback interface, from a path table that serve fills. The
 * constructor listens on a free port. accept wires up each new socket. read gathers each socket's
 * bytes in pending_ until the blank line that ends the head. It then logs the path and head, calls
 * onRequest and writes the answer for that path. The answer's fields pick its ending: silence
 * before the headers, one body byte per timer tick, a cut body left open, or the whole response
 * and a close.
 */
#include "HttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace zorvan::testing {

HttpServer::HttpServer() : server_(new QTcpServer(this)) {
    // Port 0 lets the system choose a free port, which url and port read back.
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::newConnection, this, &HttpServer::accept);
}

HttpServer::~HttpServer() = default;

void HttpServer::serve(const QString& path, Response response) { responses_.insert(path, std::move(response)); }

QUrl HttpServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_->serverPort()).arg(path));
}

quint16 HttpServer::port() const { return server_->serverPort(); }

void HttpServer::accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);  // stalled connections stay open until the server goes
        // An entry here means the socket is still waiting for its head; read ignores any socket
        // without one.
        pending_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // This drops the entry when a disconnected socket is deleted, so pending_ never holds a
        // dead pointer.
        connect(socket, &QObject::destroyed, this, [this, socket] { pending_.remove(socket); });
    }
}

void HttpServer::read(QTcpSocket* socket) {
    if (!pending_.contains(socket)) return;
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = buffer.left(end);
    // Removing the socket here makes later bytes on this connection hit the early return, so each
    // connection gets one answer.
    pending_.remove(socket);
    // The path is the second space-separated word, so "GET /-Zorvan/Zorvan.txt HTTP/1.1" gives
    // "/-Zorvan/Zorvan.txt"; a shorter line gives an empty path.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
    requested.append(path);
    heads.append(head);
    if (onRequest) onRequest(path);

    const Response response = responses_.value(path, Response{404, "not here"});
    if (response.stallAfter == kStallBeforeHeaders) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\nConnection: close\r\n";
    if (response.announceLength)
        out += "Content-Length: " +
               QByteArray::number(response.announcedLength >= 0 ? response.announcedLength : response.body.size()) +
               "\r\n";
    out += "\r\n";
    if (response.dripMs > 0) {
        socket->write(out);
        auto* timer = new QTimer(socket);
        // Each tick writes one byte and advances sent; when sent reaches the body size the timer
        // stops and the connection closes, so a 3-byte body takes four ticks.
        connect(timer, &QTimer::timeout, socket, [socket, timer, body = response.body, sent = qsizetype(0)]() mutable {
            if (sent == body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid(sent++, 1));
        });
        timer->start(response.dripMs);
        return;
    }
    if (response.stallAfter >= 0) {
        // The socket stays open after these bytes until the client leaves or the server is
        // destroyed.
        socket->write(out + response.body.left(response.stallAfter));
        return;
    }
    socket->write(out + response.body);
    socket->disconnectFromHost();
}

}  // namespace zorvan::testing
