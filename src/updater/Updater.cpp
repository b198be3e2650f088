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
constexpr char kListFile[] = "updater.dat";
}

Updater::Updater(UpdaterServices services, UpdaterOptions options, QObject* parent)
    : QObject(parent), services_(services), options_(std::move(options)),
      transfer_(new Transfer(network_, this)), lblUpdate_(texts::kBuscando.toString()) {
    connect(transfer_, &Transfer::progress, this, [this] {
        if (!fetchingFile_) return;
        progressValue_ = transfer_->received();
        if (transfer_->announced() >= 0) progressMaximum_ = transfer_->announced();
        emit changed();
    });
}

Updater::~Updater() = default;

QStringList Updater::programs() {
    QStringList names;
    for (const ReleaseFile& file : releaseFiles()) names.append(file.program);
    return names;
}

void Updater::recover(const QString& folder) { Swap::recover(folder, programs()); }

void Updater::start(const QString& commandLine) {
    if (services_.instance && !services_.instance->claim(options_.folder)) return finish();
    recover(options_.folder);
    if (commandLine.isEmpty()) return finish();
    commandLine_ = commandLine;
    versionMinima_ = VersionMinima(commandLine);

    // Work files of an earlier run; the list itself is read from memory and never stored.
    QFile::remove(QDir(options_.folder).filePath(QLatin1String(kListFile)));
    removeDownloads();

    connect(transfer_, &Transfer::finished, this, &Updater::listArrived, Qt::SingleShotConnection);
    transfer_->toMemory(options_.listUrl, list::kMaxBytes, options_.stallMs);
}

void Updater::listArrived(Transfer::Outcome outcome) {
    if (outcome != Transfer::Outcome::Done) return finish();
    lista_ = ListaActualizacion(transfer_->data());
    if (lista_.size() != list::kFieldCount) return finish();
    if (lista_[0] == commandLine_) return finish();  // up to date

    if (!services_.boxes || services_.boxes->show(MessageBoxes::Icon::Information, texts::kTitle.toString(),
                                                  texts::kOferta.toString(), true) != MessageBoxes::Answer::Yes)
        return finish();

    if (needsFullDownload(lista_) || leadingNumber(lista_[0]) < versionMinima_) {
        // The link is shown as well: on this desktop the clipboard's content leaves with the
        // program that put it there.
        if (services_.clipboard) services_.clipboard->setText(lista_[1]);
        message(MessageBoxes::Icon::Information, texts::kVolverABajar.toString() + QStringLiteral("\n\n") + lista_[1]);
        return finish();
    }

    const std::optional<std::array<Download, kReleaseFiles>> downloads = downloadsOf(lista_);
    if (!downloads) {
        message(MessageBoxes::Icon::Critical, texts::kError.toString());
        return finish();
    }
    downloads_ = *downloads;

    if (services_.killer)
        for (const QString& program : programs()) services_.killer->kill(options_.folder, executableName(program));
    current_ = 0;
    downloadNext();
}

QString Updater::downloadPath(int index) const {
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
    transfer_->toFile(downloads_[current_].url, downloadPath(current_), downloads_[current_].size, options_.stallMs);
}

void Updater::fileArrived(Transfer::Outcome outcome) {
    fetchingFile_ = false;
    if (outcome != Transfer::Outcome::Done || transfer_->received() != downloads_[current_].size || !QFile::exists(downloadPath(current_))) return fail();
    // Each executable's signature is served beside it.
    const QUrl signatureUrl(lista_[releaseFiles()[current_].urlField] + QStringLiteral(".sig"), QUrl::StrictMode);
    connect(transfer_, &Transfer::finished, this, &Updater::signatureArrived, Qt::SingleShotConnection);
    transfer_->toMemory(signatureUrl, signature::kSignatureBytes, options_.stallMs);
}

void Updater::signatureArrived(Transfer::Outcome outcome) {
    const Download& d = downloads_[current_];
    if (outcome != Transfer::Outcome::Done ||
        !verifyReleaseFile(options_.publicKey, transfer_->data(), lista_[0], d.program, downloadPath(current_), d.size))
        return fail();
    if (++current_ < kReleaseFiles) return downloadNext();
    swapIn();
}

void Updater::swapIn() {
    stage_ = Stage::Swapping;
    emit changed();
    Swap swap(options_.folder);
    const bool done = swap.run(programs());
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
    if (stage_ == Stage::Ended) return;
    fetchingFile_ = false;
    transfer_->cancel();
    disconnect(transfer_, &Transfer::finished, this, nullptr);
    removeDownloads();
    finish();
}

void Updater::finish() {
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
    if (services_.boxes) services_.boxes->show(icon, texts::kTitle.toString(), text);
}

}  // namespace zorvan::updater
