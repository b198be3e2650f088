#pragma once
#include "shared/Platform.h"
#include "updater/Transfer.h"
#include "updater/UpdateList.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>

namespace zorvan::updater {

// What the Updater asks of the desktop; not owned.
struct UpdaterServices {
    MessageBoxes* boxes = nullptr;
    Clipboard* clipboard = nullptr;
    ProcessKiller* killer = nullptr;
    SingleInstance* instance = nullptr;
};

struct UpdaterOptions {
    QString folder;          // the program folder: the executables and the work files
    QUrl listUrl;            // the update list
    QByteArray publicKey;    // the 32-byte Ed25519 key every download must be signed with
    int stallMs = 15000;     // a transfer with no byte for this long fails
    int listDeadlineMs = 30000;  // the list, and each signature, must be in whole within this
    int fileSlackMs = 30000;     // an executable: its listed size at 64 KiB/s, plus this
};

// The update program's logic, without its window: checks the published list and its signature,
// offers the update, downloads and verifies the three executables with their signatures, and
// only then stops the running programs and swaps the new ones in. The window
// pulls what it shows from here on changed(); ended() says the program has nothing more to do.
class Updater : public QObject {
    Q_OBJECT
public:
    // Reporting: a download failed; the window is hidden and the error is on its way.
    enum class Stage { Checking, Downloading, Swapping, Reporting, Ended };

    Updater(UpdaterServices services, UpdaterOptions options, QObject* parent = nullptr);
    ~Updater() override;

    // Runs from the game's version on the command line; all later work happens in the event loop.
    void start(const QString& commandLine);
    // `cmdCancelar`: stops the download and removes the partial files.
    void cancel();

    Stage stage() const { return stage_; }
    bool windowShown() const { return stage_ == Stage::Downloading; }
    QString lblUpdate() const { return lblUpdate_; }
    // Bytes of the current file so far, and its length.
    qint64 progressValue() const { return progressValue_; }
    qint64 progressMaximum() const { return progressMaximum_; }

    // The programs the Updater replaces, in download order.
    static QStringList programs();
    // Finishes or undoes a swap a stopped run left behind (runs at every start).
    static void recover(const QString& folder);

signals:
    void changed();
    void ended();

private:
    void listArrived(Transfer::Outcome outcome);
    void listSignatureArrived(Transfer::Outcome outcome);
    void downloadNext();
    void fileArrived(Transfer::Outcome outcome);
    void signatureArrived(Transfer::Outcome outcome);
    void swapIn();
    void fail();
    void finish();
    void removeDownloads();
    void message(MessageBoxes::Icon icon, const QString& text);
    QString downloadPath(int index) const;
    int fileDeadlineMs(qint64 size) const;

    UpdaterServices services_;
    UpdaterOptions options_;
    QNetworkAccessManager network_;
    Transfer* transfer_;
    Stage stage_ = Stage::Checking;
    QString commandLine_;
    QByteArray listBytes_;  // as fetched: what the list's signature covers
    QStringList list_;
    std::array<Download, kReleaseFiles> downloads_{};
    std::array<QByteArray, kReleaseFiles> digests_{};  // of each download, as verified
    int current_ = 0;
    bool fetchingFile_ = false;  // the transfer carries an executable (not the list or a signature)
    QString lblUpdate_;
    qint64 progressValue_ = 0;
    qint64 progressMaximum_ = 0;
};

}  // namespace zorvan::updater
