#include "game/QtMusic.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace zorvan {

namespace {
// Qt 6.4's GStreamer player uses the decoder elements it makes without checking them: where
// GStreamer lacks its playback plugin, making a player crashes. GStreamer is asked first. Where
// its library is not there, Qt's GStreamer back end is not the one playing.
bool gstreamerCanDecode() {
    const QByteArray backEnd = qgetenv("QT_MEDIA_BACKEND");
    if (!backEnd.isEmpty() && backEnd != "gstreamer") return true;
    QLibrary gst(QStringLiteral("gstreamer-1.0"), 0);
    if (!gst.load()) return true;
    using Init = int (*)(int*, char***, void**);
    using Find = void* (*)(const char*);
    using Unref = void (*)(void*);
    const auto init = reinterpret_cast<Init>(gst.resolve("gst_init_check"));
    const auto find = reinterpret_cast<Find>(gst.resolve("gst_element_factory_find"));
    const auto unref = reinterpret_cast<Unref>(gst.resolve("gst_object_unref"));
    if (!init || !find || !unref || !init(nullptr, nullptr, nullptr)) return false;
    for (const char* element : {"decodebin", "uridecodebin"}) {
        void* factory = find(element);
        if (!factory) return false;
        unref(factory);
    }
    return true;
}
}  // namespace

QtMusic::QtMusic() = default;

QtMusic::~QtMusic() { dropPlayer(); }

// The first player probes the sound system. Without a sound server Qt's PulseAudio service
// says so in a warning of the default category; the game writes no diagnostics, so the default
// category is held quiet for that one construction.
bool QtMusic::makePlayer() {
    if (player_) return true;
    if (!canDecode_) canDecode_ = gstreamerCanDecode();
    if (!*canDecode_) return false;
    if (!output_) {
        QLoggingCategory* general = QLoggingCategory::defaultCategory();
        const bool warns = general && general->isWarningEnabled();
        if (general) general->setEnabled(QtWarningMsg, false);
        output_ = std::make_unique<QAudioOutput>();
        if (general) general->setEnabled(QtWarningMsg, warns);
    }
    auto player = std::make_unique<QMediaPlayer>();
    if (!player->isAvailable()) return false;  // no media back end: silence
    player->setAudioOutput(output_.get());
    // A failed player is silent from now on and let go at the next turn of the event loop (not
    // inside its own signal), which also closes its file.
    QObject::connect(player.get(), &QMediaPlayer::errorOccurred, &context_,
                     [this](QMediaPlayer::Error error, const QString&) {
                         if (error == QMediaPlayer::NoError) return;
                         failed_ = true;
                         QTimer::singleShot(0, &context_, [this] {
                             if (failed_) dropPlayer();
                         });
                     });
    player_ = std::move(player);
    failed_ = false;
    return true;
}

void QtMusic::dropPlayer() {
    player_.reset();
    open_ = false;
    file_.clear();
    failed_ = false;
}

void QtMusic::open(const QString& file) {
    if (failed_) dropPlayer();
    open_ = false;
    file_.clear();
    // A missing or unreadable file opens nothing, at once; a file the back end cannot play
    // reports its error once it is played.
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable() || noBackEnd_) {
        if (player_) player_->setSource(QUrl());
        return;
    }
    file_ = info.absoluteFilePath();
    open_ = true;
    // A player made by an earlier play takes the track now; otherwise the first play makes one.
    if (player_) player_->setSource(QUrl::fromLocalFile(file_));
}

bool QtMusic::loaded() const { return open_ && !failed_; }

bool QtMusic::playing() const {
    return loaded() && player_ && player_->playbackState() == QMediaPlayer::PlayingState &&
           player_->mediaStatus() != QMediaPlayer::EndOfMedia;
}

void QtMusic::play() {
    if (!loaded()) return;
    if (!player_) {
        if (!makePlayer()) {
            // No back end: silence now, and no track is ever open again.
            noBackEnd_ = true;
            open_ = false;
            file_.clear();
            return;
        }
        player_->setSource(QUrl::fromLocalFile(file_));
    }
    player_->play();
}

void QtMusic::stop() {
    // A track never played stands at its start already.
    if (!loaded() || !player_) return;
    player_->stop();
    if (player_->position() != 0) player_->setPosition(0);
}

void QtMusic::close() {
    if (failed_) {
        dropPlayer();
        return;
    }
    if (player_ && open_) player_->setSource(QUrl());
    open_ = false;
    file_.clear();
}

}  // namespace zorvan
