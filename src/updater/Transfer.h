#pragma once
#include <QByteArray>
#include <QObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <QNetworkReply>
class QSaveFile;

namespace zorvan::updater {

// One bounded HTTP GET, never served from a cache: into memory or into a file. It ends with
// failure as soon as more than the allowed bytes arrive (or are announced), on any HTTP or
// network error, when nothing arrives for the stall time, and when the whole transfer has taken
// longer than its deadline (a server that drips a byte now and then never stalls), so no
// transfer waits forever.
// A file is written beside its final name and only takes that name, flushed to disk and with
// the run bit set, once the whole body is in; a failed or cancelled transfer leaves no file.
// Whatever stood at the name before (a link, an old file) is removed first, so the download is
// never written through a link to somewhere else; a name that cannot be cleared fails.
class Transfer : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Done, Failed, TooLong };

    explicit Transfer(QNetworkAccessManager& network, QObject* parent = nullptr);
    ~Transfer() override;

    // The times are in milliseconds; the deadline counts from the start.
    void toMemory(const QUrl& url, qint64 maxBytes, int stallMs, int deadlineMs);
    void toFile(const QUrl& url, const QString& path, qint64 maxBytes, int stallMs, int deadlineMs);
    // Stops the transfer; no finished() follows and nothing is left on disk.
    void cancel();

    bool running() const { return reply_ != nullptr; }
    QByteArray data() const { return data_; }
    qint64 received() const { return received_; }
    // The announced length of the body; -1 when the server did not say.
    qint64 announced() const { return announced_; }

signals:
    void progress();
    void finished(zorvan::updater::Transfer::Outcome outcome);

private:
    void start(const QUrl& url, qint64 maxBytes, int stallMs, int deadlineMs);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void end(Outcome outcome);
    void drop();

    QNetworkAccessManager& network_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QSaveFile> file_;
    QTimer* deadline_;
    QByteArray data_;
    qint64 maxBytes_ = 0;
    qint64 received_ = 0;
    qint64 announced_ = -1;
    // Counts transfers started and dropped, so that work queued for one transfer, or a handler
    // that started the next one, is told apart from the current one.
    quint64 generation_ = 0;
};

}  // namespace zorvan::updater
