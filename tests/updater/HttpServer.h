#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace zorvan::testing {

// A small HTTP/1.1 server on 127.0.0.1 for the Updater's tests: one GET per connection, answered
// from a table of paths (404 for the rest). An answer can leave out its length (the body then ends
// with the connection), announce a false one, stall before or inside its body, or drip its body
// a byte at a time.
class HttpServer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kNoStall = -1;
    static constexpr qint64 kStallBeforeHeaders = -2;

    struct Response {
        int status = 200;
        QByteArray body;
        bool announceLength = true;
        qint64 announcedLength = -1;  // >= 0: announced instead of the body's own length
        qint64 stallAfter = kNoStall; // >= 0: the headers and this many bytes, then silence
        int dripMs = 0;               // > 0: the headers, then one byte of the body this often
    };

    HttpServer();
    ~HttpServer() override;

    void serve(const QString& path, Response response);
    void serve(const QString& path, const QByteArray& body) { serve(path, Response{200, body}); }
    void remove(const QString& path) { responses_.remove(path); }
    QUrl url(const QString& path) const;
    quint16 port() const;

    // The paths asked for, in order, and the head of each request.
    QStringList requested;
    QList<QByteArray> heads;
    // Called with each path as it is asked for, before the answer goes out.
    std::function<void(const QString& path)> onRequest;

private:
    void accept();
    void read(QTcpSocket* socket);

    QTcpServer* server_;
    QHash<QString, Response> responses_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

}  // namespace zorvan::testing
