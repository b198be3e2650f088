/*
 * Drives one update run as a chain of handlers on a single Transfer. start fetches the list,
 * listArrived its signature, and listSignatureArrived asks the player and checks the version;
 * downloadNext, fileArrived and signatureArrived then loop over the three executables before
 * swapIn replaces them. Each step connects finished with Qt::SingleShotConnection just before
 * starting its transfer, so one handler answers each transfer. The window reads stage_ and the
 * progress fields on changed(), and a run ends in finish, which emits ended only once.
 */
#include "updater/Updater.h"

#include "shared/Processes.h"
#include "updater/Signature.h"
#include "updater/Swap.h"
#include "updater/Texts.h"
#include "updater/Transfer.h"

#include <QDir>
#include <QFile>

namespace zorvan::updater {
namespace {
// A list file that earlier runs may have stored; start deletes it.
constexpr char kListFile[] = "updater.dat";
// A file may take as long as its listed size needs at this rate, plus the slack of the options.
constexpr qint64 kSlowestBytesPerSecond = 64 * 1024;
}

Updater::Updater(UpdaterServices services, UpdaterOptions options, QObject* parent)
    : QObject(parent), services_(services), options_(std::move(options)),
      transfer_(new Transfer(network_, this)), lblUpdate_(texts::kBuscando.toString()) {
    // List and signature transfers emit progress too, but only an executable's download moves the
    // bar; the maximum starts at the listed size and follows the server's length once announced.
    connect(transfer_, &Transfer::progress, this, [this] {
        if (!fetchingFile_) return;
        progressValue_ = transfer_->received();
        if (transfer_->announced() >= 0) progressMaximum_ = transfer_->announced();
        emit changed();
    });
}

Updater::~Updater() = default;

QStringList Updater::programs() { return releasePrograms(); }

void Updater::recover(const QString& folder) { Swap::recover(folder, programs()); }

int Updater::fileDeadlineMs(qint64 size) const {
    // A 6 MiB file (6291456 bytes) gives 96000 ms plus the default 30000 ms slack, 126000 ms;
    // sizes are capped at kMaxDownloadBytes, so the result (at most 4096000 ms plus slack) fits in
    // int.
    return static_cast<int>(size * 1000 / kSlowestBytesPerSecond) + options_.fileSlackMs;
}

void Updater::start(const QString& commandLine) {
    // Another Updater holds the folder, so this one ends without touching it and leaves recovery
    // to that one.
    if (services_.instance && !services_.instance->claim(options_.folder)) return finish();
    // Runs before the command-line check, so even a start without a version repairs an interrupted
    // swap.
    recover(options_.folder);
    if (commandLine.isEmpty()) return finish();
    commandLine_ = commandLine;

    // Work files of an earlier run; the list itself is read from memory and never stored.
    QFile::remove(QDir(options_.folder).filePath(QLatin1String(kListFile)));
    removeDownloads();

    // The connection drops itself after one call, so this handler answers only the list's transfer
    // and the next step can connect its own.
    connect(transfer_, &Transfer::finished, this, &Updater::listArrived, Qt::SingleShotConnection);
    transfer_->toMemory(options_.listUrl, list::kMaxBytes, options_.stallMs, options_.listDeadlineMs);
}

void Updater::listArrived(Transfer::Outcome outcome) {
    if (outcome != Transfer::Outcome::Done) return finish();
    listBytes_ = transfer_->data();
    list_ = ListaActualizacion(listBytes_);
    if (list_.size() != list::kFieldCount) return finish();
    // Exact text comparison: any other version string, higher or lower, goes on to the signature
    // check.
    if (list_[0] == commandLine_) return finish();  // up to date

    // Nothing of the list is shown or used before its signature, served beside it, holds.
    QUrl signatureUrl = options_.listUrl;
    // Appending to the path keeps the scheme, host and query of the list's address.
    signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
    connect(transfer_, &Transfer::finished, this, &Updater::listSignatureArrived, Qt::SingleShotConnection);
    transfer_->toMemory(signatureUrl, signature::kSignatureBytes, options_.stallMs, options_.listDeadlineMs);
}

void Updater::listSignatureArrived(Transfer::Outcome outcome) {
    // The signature is checked against listBytes_, the bytes as fetched, not the decoded fields.
    if (outcome != Transfer::Outcome::Done || !verifyList(options_.publicKey, transfer_->data(), listBytes_))
        return finish();

    // Without message boxes there is no one to ask, so the run ends; only a Yes answer goes on.
    if (!services_.boxes || services_.boxes->show(MessageBoxes::Icon::Information, texts::kTitle.toString(),
                                                  texts::kOferta.toString(), true) != MessageBoxes::Answer::Yes)
        return finish();

    // A version below the installed one is never installed: an old list, signed and replayed,
    // would otherwise step the game back one release at a time.
    if (needsFullDownload(list_) || leadingNumber(list_[0]) < leadingNumber(commandLine_)) {
        // The link is shown as well: on this desktop the clipboard's content leaves with the
        // program that put it there.
        if (services_.clipboard) services_.clipboard->setText(list_[1]);
        message(MessageBoxes::Icon::Information, texts::kVolverABajar.toString() + QStringLiteral("\n\n") + list_[1]);
        return finish();
    }

    // URLs and sizes are checked only here, after the player agreed, so a list failing them
    // reports an error instead of ending silently.
    const std::optional<std::array<Download, kReleaseFiles>> downloads = downloadsOf(list_);
    if (!downloads) {
        message(MessageBoxes::Icon::Critical, texts::kError.toString());
        return finish();
    }
    downloads_ = *downloads;
    // The running programs are stopped only once every new file is in and verified.
    current_ = 0;
    downloadNext();
}

QString Updater::downloadPath(int index) const {
    // For "Zorvan" this is executableName("Zorvan-2") inside the folder, the same name
    // removeDownloads deletes.
    return QDir(options_.folder).filePath(executableName(downloads_[index].program + QStringLiteral("-2")));
}

void Updater::downloadNext() {
    stage_ = Stage::Downloading;
    lblUpdate_ = texts::kActualizando.toString().arg(current_ + 1);
    progressValue_ = 0;
    progressMaximum_ = downloads_[current_].size;  // until the server says the length
    emit changed();
    fetchingFile_ = true;
    connect(transfer_, &Transfer::finished, this, &Updater::fileArrived, Qt::SingleShotConnection);
    // The listed size is both the byte limit and the basis of the deadline, so a server sending
    // more ends as TooLong.
    transfer_->toFile(downloads_[current_].url, downloadPath(current_), downloads_[current_].size, options_.stallMs,
                      fileDeadlineMs(downloads_[current_].size));
}

void Updater::fileArrived(Transfer::Outcome outcome) {
    fetchingFile_ = false;
    // The count must equal the listed size exactly, so a body the server ended early but cleanly
    // still fails.
    if (outcome != Transfer::Outcome::Done || transfer_->received() != downloads_[current_].size || !QFile::exists(downloadPath(current_))) return fail();
    // Each executable's signature is served beside it.
    const QUrl signatureUrl(list_[releaseFiles()[current_].urlField] + QStringLiteral(".sig"), QUrl::StrictMode);
    connect(transfer_, &Transfer::finished, this, &Updater::signatureArrived, Qt::SingleShotConnection);
    // The signature is bounded by kSignatureBytes, so it gets the list's deadline rather than one
    // derived from the file's size.
    transfer_->toMemory(signatureUrl, signature::kSignatureBytes, options_.stallMs, options_.listDeadlineMs);
}

void Updater::signatureArrived(Transfer::Outcome outcome) {
    const Download& d = downloads_[current_];
    if (outcome != Transfer::Outcome::Done) return fail();
    const std::optional<QByteArray> digest =
        verifyReleaseFile(options_.publicKey, transfer_->data(), list_[0], d.program, downloadPath(current_), d.size);
    // The digest of the verified bytes is kept for Swap::run, which refuses a file that no longer
    // matches it.
    if (!digest) return fail();
    digests_[current_] = *digest;
    // Downloads run one after another; swapIn starts only after the third is verified.
    if (++current_ < kReleaseFiles) return downloadNext();
    swapIn();
}

void Updater::swapIn() {
    stage_ = Stage::Swapping;
    emit changed();
    // The running programs are stopped only now, with all three verified downloads in place.
    if (services_.killer)
        for (const QString& program : programs()) services_.killer->kill(options_.folder, executableName(program));
    Swap swap(options_.folder);
    const bool done = swap.run(programs(), QByteArrayList(digests_.begin(), digests_.end()));
    // Deletes whatever still stands under a "-2" name, whether the swap succeeded or not.
    removeDownloads();
    if (done) message(MessageBoxes::Icon::Information, texts::kCompletada.toString());
    else message(MessageBoxes::Icon::Critical, texts::kError.toString());
    finish();
}

void Updater::fail() {
    fetchingFile_ = false;
    transfer_->cancel();
    stage_ = Stage::Reporting;
    emit changed();
    removeDownloads();
    message(MessageBoxes::Icon::Critical, texts::kError.toString());
    finish();
}

void Updater::cancel() {
    // Already ended: nothing to undo, and finish must not emit again.
    if (stage_ == Stage::Ended) return;
    fetchingFile_ = false;
    transfer_->cancel();
    // Removes the pending handler's single-shot connection, which would otherwise stay and fire on
    // a later transfer.
    disconnect(transfer_, &Transfer::finished, this, nullptr);
    removeDownloads();
    finish();
}

void Updater::finish() {
    // Guards against a second ended() when more than one path reaches here.
    if (stage_ == Stage::Ended) return;
    stage_ = Stage::Ended;
    emit changed();
    emit ended();
}

void Updater::removeDownloads() {
    for (const QString& program : programs())
        QFile::remove(QDir(options_.folder).filePath(executableName(program + QStringLiteral("-2"))));
}

void Updater::message(MessageBoxes::Icon icon, const QString& text) {
    // Without message boxes the message is dropped.
    if (services_.boxes) services_.boxes->show(icon, texts::kTitle.toString(), text);
}

}  // namespace zorvan::updater
