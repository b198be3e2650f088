#pragma once
#include "shared/Platform.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QAudioOutput;
class QMediaPlayer;

namespace zorvan {

// The battle music over Qt Multimedia. Nothing here waits on the media service: the player's
// state is read as it stands, and errors arrive later from its message bus (up to a quarter of a
// second later on Qt's own event loop). A player that reported an error is only ever destroyed:
// GStreamer holds every state change of a failed pipeline for up to a second.
// The media back end (tens of megabytes of libraries and plugins) is loaded by the first play,
// not by an open: a match with the music off never loads it.
class QtMusic final : public MusicPlayer {
public:
    QtMusic();
    ~QtMusic() override;
    QtMusic(const QtMusic&) = delete;
    QtMusic& operator=(const QtMusic&) = delete;

    void open(const QString& file) override;
    bool loaded() const override;
    bool playing() const override;
    void play() override;
    void stop() override;
    void close() override;

private:
    bool makePlayer();
    void dropPlayer();

    // The output outlives the player that plays into it. Without an output, GStreamer stops the
    // track with a data stream error, so every player gets one.
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
    std::optional<bool> canDecode_;  // the media back end can make a player: asked once
    bool noBackEnd_ = false;  // no player could be made: every track is silence
    QString file_;         // the open track, given to the player when it is first played
    bool open_ = false;    // a track was opened and not closed
    bool failed_ = false;  // the player reported an error: silence until the next open
    QObject context_;      // receives the player's errors; its pending calls end with this object
};

}  // namespace zorvan
