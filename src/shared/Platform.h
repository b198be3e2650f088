#pragma once
#include <QSize>
#include <QString>
#include <QStringList>

#include "shared/Sounds.h"

class QObject;

namespace zorvan {

// What the programs ask of the desktop, one small interface each, over QtCore types only so that
// every program can link them. The QtCore implementations that need no display are in
// CoreServices.h; the game plugs in its widget ones (game/QtPlatform.h); tests plug in doubles
// that record and answer.

class ForegroundWindow {
public:
    virtual ~ForegroundWindow() = default;
    // The given window (a widget) is the one the user works in (focus moves only then).
    virtual bool isInFront(const QObject* window) const = 0;
};

class PointerMover {
public:
    virtual ~PointerMover() = default;
    // Moves the real mouse pointer to a screen position in pixels.
    virtual void moveTo(int xPixels, int yPixels) = 0;
};

class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual QSize sizeInPixels() const = 0;
    virtual double twipsPerPixelX() const = 0;
    virtual double twipsPerPixelY() const = 0;
};

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Starts one of our programs ("Dirvela", "Bot", ...) from the program folder, with the
    // platform's executable suffix, detached. False when it is missing or cannot start.
    virtual bool start(const QString& programFolder, const QString& program,
                       const QStringList& arguments, bool minimised) = 0;
};

class ProcessKiller {
public:
    virtual ~ProcessKiller() = default;
    // Ends the side programs of the program folder whose name contains the given one.
    virtual void kill(const QString& programFolder, const QString& name) = 0;
};

class MachineNames {
public:
    virtual ~MachineNames() = default;
    virtual QString computerName() const = 0;
    virtual QString userName() const = 0;
};

class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // Claims the program folder for this copy for as long as the claim object lives. False when
    // another running copy of the game holds the same folder.
    virtual bool claim(const QString& programFolder) = 0;
};

class MessageBoxes {
public:
    enum class Icon { Critical, Warning, Information };
    enum class Answer { Ok, Yes, No };
    virtual ~MessageBoxes() = default;
    // A modal box; with yesNo it asks and answers Yes or No, otherwise it answers Ok.
    virtual Answer show(Icon icon, const QString& title, const QString& text, bool yesNo = false) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

// The battle music: one track at a time, opened from a file, played without waiting for it.
// Failures are silent: a file that cannot be opened or played leaves nothing loaded.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    // Opens the file in place of whatever was open, stopped at its start.
    virtual void open(const QString& file) = 0;
    // A track is open and has not failed.
    virtual bool loaded() const = 0;
    // The open track is playing; false once it has played to its end.
    virtual bool playing() const = 0;
    // Plays from where the track stands; nothing when none is loaded.
    virtual void play() = 0;
    // Stops and rewinds to the start.
    virtual void stop() = 0;
    // Releases the track.
    virtual void close() = 0;
};

// The sound effects. Nothing of the sound back end is loaded until load(), so a player who keeps
// the sound off never pays for it. Without a sound device every play is silence.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Makes every effect of the folder ("#res") ready to start at once (loads the back end the
    // first time). A missing or unreadable file is a silent effect.
    virtual void load(const QString& folder) = 0;
    // Stops and releases the effects; plays are ignored until the next load.
    virtual void unload() = 0;
    virtual bool loaded() const = 0;
    // Starts the effect over whatever plays (the music too) without waiting; nothing when not loaded.
    virtual void play(Sound sound) = 0;
};

class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    // Ends the program at once: every window and socket closes, nothing else runs.
    virtual void endNow() = 0;
};

// The services of one running game. Pointers are not owned: the program's QtPlatform or a test's
// double owns them and outlives the game.
struct Platform {
    ForegroundWindow* foreground = nullptr;
    PointerMover* pointer = nullptr;
    ScreenMetrics* screen = nullptr;
    ProgramLauncher* launcher = nullptr;
    ProcessKiller* killer = nullptr;
    MachineNames* names = nullptr;
    SingleInstance* instance = nullptr;
    MessageBoxes* boxes = nullptr;
    Clipboard* clipboard = nullptr;
    MusicPlayer* music = nullptr;
    ProgramEnd* end = nullptr;
    SoundPlayer* sounds = nullptr;
};

}  // namespace zorvan
