#include "updater/Transfer.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace zorvan::updater {

Transfer::Transfer(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), network_(network), deadline_(new QTimer(this)) {
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, [this] { end(Outcome::Failed); });
}

Transfer::~Transfer() { drop(); }

void Transfer::toMemory(const QUrl& url, qint64 maxBytes, int stallMs, int deadlineMs) {
    drop();
    start(url, maxBytes, stallMs, deadlineMs);
}

void Transfer::toFile(const QUrl& url, const QString& path, qint64 maxBytes, int stallMs, int deadlineMs) {
    drop();
    // QSaveFile follows a link at its name and replaces the link's target: the name is cleared
    // first (QFile::remove unlinks a link itself), and anything still there refuses the download.
    const QFileInfo standing(path);
    if (standing.isSymLink() || standing.exists()) QFile::remove(path);
    file_ = std::make_unique<QSaveFile>(path);
    if (QFileInfo(path).isSymLink() || QFileInfo::exists(path) || !file_->open(QIODevice::WriteOnly)) {
        file_.reset();
        // Reported from the event loop, as every other end is, unless cancelled meanwhile.
        QMetaObject::invokeMethod(
            this, [this, generation = generation_] { if (generation == generation_) end(Outcome::Failed); },
            Qt::QueuedConnection);
        return;
    }
    start(url, maxBytes, stallMs, deadlineMs);
}

void Transfer::start(const QUrl& url, qint64 maxBytes, int stallMs, int deadlineMs) {
    maxBytes_ = maxBytes;
    received_ = 0;
    announced_ = -1;
    data_.clear();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Proxies and servers on the way must not answer from their caches either.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    // Ends the transfer when no byte has moved for this long (connecting included).
    request.setTransferTimeout(stallMs);
    reply_ = network_.get(request);
    deadline_->start(deadlineMs);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &Transfer::onMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &Transfer::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &Transfer::onFinished);
}

void Transfer::onMetaData() {
    if (!reply_) return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid()) return;
    announced_ = length.toLongLong();
    if (announced_ > maxBytes_) end(Outcome::TooLong);
    else emit progress();
}

void Transfer::onReadyRead() {
    if (!reply_ || !reply_->isOpen()) return;
    const QByteArray piece = reply_->readAll();
    if (piece.isEmpty()) return;
    received_ += piece.size();
    if (received_ > maxBytes_) {
        end(Outcome::TooLong);
        return;
    }
    if (file_) {
        if (file_->write(piece) != piece.size()) {
            end(Outcome::Failed);
            return;
        }
    } else {
        data_.append(piece);
    }
    emit progress();
}

void Transfer::onFinished() {
    if (!reply_) return;
    const quint64 generation = generation_;
    onReadyRead();
    if (generation != generation_) return;  // ended by the last piece
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply_->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        end(Outcome::Failed);
        return;
    }
    if (file_) {
        // The run bit is set before the file takes its name, so it never shows without it.
        const QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther;
        const QString path = file_->fileName();
        if (!file_->setPermissions(executable) || !file_->commit()) {
            end(Outcome::Failed);
            return;
        }
        file_.reset();
        if (!(QFile::permissions(path) & QFileDevice::ExeOwner) && !QFile::setPermissions(path, executable)) {
            QFile::remove(path);
            end(Outcome::Failed);
            return;
        }
    }
    end(Outcome::Done);
}

void Transfer::end(Outcome outcome) {
    drop();
    emit finished(outcome);
}

void Transfer::drop() {
    ++generation_;
    deadline_->stop();
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (file_) {
        file_->cancelWriting();
        file_.reset();  // an uncommitted save file removes what it wrote
    }
}

void Transfer::cancel() { drop(); }

}  // namespace zorvan::updater
