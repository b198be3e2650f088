/*
 * Stands in for every desktop service the lobby uses, as one object that records each call and
 * answers from fields a test sets beforehand. services() hands this same object in as all eleven
 * services of a Platform, so launches, kills, message boxes, clipboard text and music commands all
 * land in its public members for the test to read afterwards. The music player keeps a small
 * state: open() loads only while musicOpens is set and always stops playback, play() plays only a
 * loaded track, and close() clears both.
 */
#pragma once
#include "shared/Platform.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace zorvan::testing {

// Every desktop service as a recorder that tests set and read.
class FakePlatform final : public ForegroundWindow, public PointerMover, public ScreenMetrics,
                           public ProgramLauncher, public ProcessKiller, public MachineNames,
                           public SingleInstance, public MessageBoxes, public Clipboard,
                           public MusicPlayer, public ProgramEnd {
public:
    // One shown message box; show() appends one per call whatever its text.
    struct Box {
        Icon icon;
        QString title;
        QString text;
    };
    // One start() call; its first argument is not kept.
    struct Launch {
        QString program;
        QStringList arguments;
        bool minimised;
    };

    bool front = false;
    QSize screen{1024, 768};
    bool claimGranted = true;
    // Returned by every show(), so a test sets it before the box is asked for.
    Answer answer = Answer::Ok;
    QList<Box> boxes;
    QList<Launch> launches;
    QStringList killed;
    QString clipboard;
    // The music player: every command in order ("open <file>", "play", "stop", "close"), and
    // its state, which a test may change (a track that ended stops playing by itself).
    QStringList music;
    bool musicOpens = true;  // open() loads the file
    bool musicLoaded = false;
    bool musicPlaying = false;
    int ends = 0;

    Platform services() {
        return Platform{this, this, this, this, this, this, this, this, this, this, this};
    }

    bool isInFront(const QObject*) const override { return front; }
    void moveTo(int, int) override {}
    QSize sizeInPixels() const override { return screen; }
    // Fixed at 15 twips per pixel, so the default 1024-pixel width reads as 15360 twips.
    double twipsPerPixelX() const override { return 15; }
    double twipsPerPixelY() const override { return 15; }
    // Never fails: every start is recorded and reported as launched.
    bool start(const QString&, const QString& program, const QStringList& arguments, bool minimised) override {
        launches.append({program, arguments, minimised});
        return true;
    }
    void kill(const QString&, const QString& name) override { killed.append(name); }
    QString computerName() const override { return QStringLiteral("pc"); }
    QString userName() const override { return QStringLiteral("user"); }
    bool claim(const QString&) override { return claimGranted; }
    Answer show(Icon icon, const QString& title, const QString& text, bool) override {
        boxes.append({icon, title, text});
        return answer;
    }
    QString text() const override { return clipboard; }
    void setText(const QString& text) override { clipboard = text; }
    void open(const QString& file) override {
        music << QStringLiteral("open ") + file;
        musicLoaded = musicOpens;
        musicPlaying = false;
    }
    bool loaded() const override { return musicLoaded; }
    // Needs a loaded track too, so musicPlaying left set after close() still reads as not playing.
    bool playing() const override { return musicLoaded && musicPlaying; }
    void play() override {
        music << QStringLiteral("play");
        musicPlaying = musicLoaded;
    }
    void stop() override {
        music << QStringLiteral("stop");
        musicPlaying = false;
    }
    void close() override {
        music << QStringLiteral("close");
        musicLoaded = musicPlaying = false;
    }
    // Only counts the request; nothing stops, so tests read ends.
    void endNow() override { ++ends; }
};

}  // namespace zorvan::testing
